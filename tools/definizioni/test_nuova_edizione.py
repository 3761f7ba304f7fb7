#!/usr/bin/env python3
"""La prossima edizione con un comando: in una copia delle sorgenti e dei file generati, l'edizione
si chiude (chiudi.py), il descrittore va avanti di un anno e ogni generatore e controllo gira; il
risultato ha gli stessi quadri, numeri e mappe, nessun nome generato con l'anno vecchio, nessun file
rimasto dell'edizione di prima, e i controlli leggono i file nuovi."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))
sys.path.insert(0, QUI)
import edizione  # noqa: E402

# Cio' che i generatori leggono e scrivono: le sorgenti, i dati, il programma (le larghezze dei
# caratteri, le voci senza quadro, i file generati, i letterali con l'anno che edizione.py controlla).
COPIATI = ["tools/definizioni", "tools/modelli", "data", "src"]
# Le prove dei generatori e dei controlli, che prendono l'anno dal descrittore.
PROVE = ["tools/definizioni/test_quadri.py", "tools/definizioni/test_riporto.py", "tools/definizioni/test_maschere.py",
         "tools/definizioni/test_edizione.py", "tools/modelli/test_modelli.py"]
GENERATI_PROGRAMMA = ["src/sections/core/campi", "src/app/core/servizi/registroquadri.h",
                      "src/foundation/core/configurazione/descrittoreedizione.h"]


def esegui(radice, *comando, atteso=0):
    r = subprocess.run([sys.executable] + [os.path.join(radice, c) if c.endswith(".py") else c for c in comando],
                       cwd=radice, capture_output=True, text=True)
    if atteso is not None and r.returncode != atteso:
        raise AssertionError("%s: uscita %d\n%s%s" % (" ".join(comando), r.returncode, r.stdout[-3000:], r.stderr[-3000:]))
    return r.stdout + r.stderr


def file_di(cartella):
    return sorted(os.path.relpath(os.path.join(b, f), cartella)
                  for b, _, fs in os.walk(cartella) for f in fs if "__pycache__" not in b)


def leggi(percorso):
    with open(percorso, "rb") as f:
        return f.read()


class NuovaEdizione(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cartella = tempfile.TemporaryDirectory()
        cls.copia = cls.cartella.name
        for p in COPIATI:
            sorgente, destinazione = os.path.join(RADICE, p), os.path.join(cls.copia, p)
            if os.path.isdir(sorgente):
                shutil.copytree(sorgente, destinazione, ignore=shutil.ignore_patterns("__pycache__"))
            else:
                os.makedirs(os.path.dirname(destinazione), exist_ok=True)
                shutil.copy2(sorgente, destinazione)
        e = edizione.EDIZIONE
        cls.vecchio, cls.precedente = e["anno"], e["precedente"]
        cls.nuovo = str(int(e["anno"]) + 1)
        # l'edizione si chiude: le sue tabelle diventano quelle dell'anno precedente
        esegui(cls.copia, "tools/definizioni/chiudi.py")
        # il descrittore un anno avanti, e ogni generatore
        descrittore = os.path.join(cls.copia, "tools", "definizioni", "edizione.txt")
        with open(descrittore, encoding="utf-8") as f:
            testo = f.read()
        testo = re.sub(r"(?m)^anno = .*$", "anno = " + cls.nuovo, testo)
        testo = re.sub(r"(?m)^precedente = .*$", "precedente = " + cls.vecchio, testo)
        testo = re.sub(r"(?m)^fornitura = (.*)\d\d$", lambda m: "fornitura = " + m.group(1) + cls.nuovo[-2:], testo)
        with open(descrittore, "w", encoding="utf-8") as f:
            f.write(testo)
        # i dati dell'edizione scritti a mano (le righe delle tabelle annuali F24, i testi dei codici,
        # le regole di coerenza, nelle sottocartelle di data/) si rinnovano: qui hanno solo il nome nuovo
        for nome in file_di(os.path.join(cls.copia, "data")):
            if (nome.startswith("f24-" + cls.vecchio) or os.sep in nome) and cls.vecchio in nome:
                os.rename(os.path.join(cls.copia, "data", nome),
                          os.path.join(cls.copia, "data", nome.replace(cls.vecchio, cls.nuovo)))
        cls.uscite = {}
        for comando in (["tools/definizioni/edizione.py"], ["tools/definizioni/genera.py"], ["tools/modelli/genera.py"]):
            cls.uscite[comando[0]] = esegui(cls.copia, *comando)

    @classmethod
    def tearDownClass(cls):
        cls.cartella.cleanup()

    def rinominato(self, nome):
        """Il nome che un file dell'edizione di prima prende nella nuova (la classificazione ATECO 2025
        ha un anno suo)."""
        nome = re.sub(r"(?<!ateco)" + self.vecchio, "\0", nome)
        return re.sub(r"(?<!ateco)" + self.precedente, self.vecchio, nome).replace("\0", self.nuovo)

    def test_stessi_file_con_i_nomi_della_nuova_edizione(self):
        # nessun file lasciato e nessuno in piu': ogni file di data/ e' quello di prima con il suo nome nuovo
        prima = {self.rinominato(n) for n in file_di(os.path.join(RADICE, "data"))}
        dopo = set(file_di(os.path.join(self.copia, "data")))
        self.assertEqual(sorted(dopo - prima), [])
        self.assertEqual(sorted(prima - dopo), [])
        # un nome con l'anno che si chiude e' solo di un file dell'anno precedente
        for nome in dopo:
            if re.search(r"(?<!ateco)" + self.vecchio, nome):
                self.assertTrue(any(self.rinominato(n) == nome and self.precedente in n
                                    for n in file_di(os.path.join(RADICE, "data"))), nome)
        self.assertEqual(file_di(os.path.join(RADICE, "src", "sections", "core", "campi")),
                         file_di(os.path.join(self.copia, "src", "sections", "core", "campi")))

    def test_stessi_quadri_numeri_e_mappe(self):
        # le mappe del telematico e le maschere sono le stesse, i file di definizione gli stessi a meno
        # dei nomi che portano l'anno
        for nome in file_di(os.path.join(RADICE, "data")):
            if nome.upper().endswith((".DEF", ".MSK", ".DPD")):
                self.assertEqual(leggi(os.path.join(RADICE, "data", nome)),
                                 leggi(os.path.join(self.copia, "data", self.rinominato(nome))), nome)
        # gli handle dei quadri e il registro (numeri, menu, passi del telematico, pagine, riporti) gli
        # stessi, con i nomi dei file e delle tabelle dell'anno nuovo
        for p in GENERATI_PROGRAMMA[:2]:
            cartella = os.path.join(RADICE, p)
            for nome in file_di(cartella) if os.path.isdir(cartella) else [None]:
                relativo = os.path.join(p, nome) if nome else p
                vecchio, dopo = leggi(os.path.join(RADICE, relativo)), leggi(os.path.join(self.copia, relativo))
                self.assertEqual(vecchio.replace(self.vecchio.encode(), self.nuovo.encode()), dopo, relativo)

    def test_riporto_dall_edizione_chiusa(self):
        # l'anno precedente e' l'edizione che si e' chiusa: le sue tabelle sono quelle dei quadri
        # di quest'anno, e le mappe del riporto le copiano colonna per colonna
        precedente = os.path.join(self.copia, "tools", "definizioni", "precedente")
        self.assertIn("anno = " + self.vecchio, leggi(os.path.join(precedente, "edizione.txt")).decode("utf-8"))
        for nome in os.listdir(os.path.join(self.copia, "data")):
            if nome.upper().endswith(".TRC"):
                righe = leggi(os.path.join(self.copia, "data", nome)).decode("ascii").split()
                self.assertTrue(righe, nome)
                self.assertTrue(all(a == b for a, b in (r.split(">") for r in righe)), nome)

    def test_i_controlli_leggono_i_file_nuovi(self):
        self.assertIn("definizioni coerenti", esegui(self.copia, "tools/definizioni/verifica.py"))
        esegui(self.copia, "tools/modelli/genera.py", "--verifica")
        esegui(self.copia, "tools/definizioni/mappe.py", "--verifica")
        esegui(self.copia, "tools/definizioni/edizione.py", "--verifica")
        # un file nuovo guastato: ogni controllo lo trova e lo nomina
        for file, comando in ((self.rinominato("KQW-%s-SQ.MSK" % self.vecchio), ["tools/definizioni/verifica.py"]),
                              (self.rinominato("KQW-%s-rn.DEF" % self.vecchio), ["tools/definizioni/mappe.py", "--verifica"]),
                              (self.rinominato("kqw-%s-quote.ini" % self.vecchio), ["tools/modelli/genera.py", "--verifica"])):
            with self.subTest(file):
                percorso = os.path.join(self.copia, "data", file)
                originale = leggi(percorso)
                try:
                    with open(percorso, "ab") as f:
                        f.write(b"\r\n")
                    self.assertIn(file, esegui(self.copia, *comando, atteso=1))
                finally:
                    with open(percorso, "wb") as f:
                        f.write(originale)

    def test_le_prove_dei_generatori_nella_nuova_edizione(self):
        for prova in PROVE:
            with self.subTest(prova):
                esegui(self.copia, prova)

    def test_l_anno_precedente_sbagliato_e_rifiutato(self):
        # una cartella precedente/ che non e' dell'anno prima del descrittore ferma i generatori
        descrittore = os.path.join(self.copia, "tools", "definizioni", "edizione.txt")
        testo = leggi(descrittore).decode("utf-8")
        try:
            avanti = testo.replace("anno = " + self.nuovo, "anno = " + str(int(self.nuovo) + 1)) \
                          .replace("precedente = " + self.vecchio, "precedente = " + self.nuovo)
            avanti = re.sub(r"(?m)^fornitura = (.*)\d\d$", lambda m: "fornitura = " + m.group(1) + str(int(self.nuovo) + 1)[-2:], avanti)
            with open(descrittore, "w", encoding="utf-8") as f:
                f.write(avanti)
            for comando in (["tools/definizioni/genera.py"], ["tools/definizioni/verifica.py"], ["tools/modelli/genera.py"]):
                with self.subTest(comando[0]):
                    self.assertIn("precedente/", esegui(self.copia, *comando, atteso=1))
        finally:
            with open(descrittore, "w", encoding="utf-8") as f:
                f.write(testo)


if __name__ == "__main__":
    unittest.main()
