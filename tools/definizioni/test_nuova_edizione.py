#!/usr/bin/env python3
"""La prossima edizione con un comando (nuovaedizione.py): in una copia delle sorgenti e dei file
generati l'edizione si chiude, il descrittore va avanti di un anno e ogni generatore e controllo gira; il
risultato ha gli stessi quadri, numeri e mappe, nessun nome generato con l'anno vecchio, nessun file
rimasto dell'edizione di prima, e i controlli leggono i file nuovi."""
import os
import re
import sys
import tempfile
import unittest

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))
sys.path.insert(0, QUI)
import edizione  # noqa: E402
import genera  # noqa: E402
import nuovaedizione  # noqa: E402
import riporto  # noqa: E402
from nuovaedizione import file_di  # noqa: E402

# Le prove dei generatori e dei controlli, che prendono l'anno dal descrittore.
PROVE = ["tools/definizioni/test_quadri.py", "tools/definizioni/test_riporto.py", "tools/definizioni/test_maschere.py",
         "tools/definizioni/test_edizione.py", "tools/modelli/test_modelli.py"]
GENERATI_PROGRAMMA = ["src/sections/core/campi", "src/app/core/servizi/registroquadri.h",
                      "src/app/core/servizi/registroquadri.cpp", "src/foundation/core/configurazione/descrittoreedizione.h"]


def esegui(radice, *comando, atteso=0):
    try:
        return nuovaedizione.esegui(radice, *comando, atteso=atteso)
    except RuntimeError as e:
        raise AssertionError(str(e)) from None


def leggi(percorso):
    with open(percorso, "rb") as f:
        return f.read()


class NuovaEdizione(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cartella = tempfile.TemporaryDirectory()
        cls.copia = cls.cartella.name
        e = edizione.EDIZIONE
        cls.vecchio, cls.precedente = e["anno"], e["precedente"]
        cls.nuovo = str(int(e["anno"]) + 1)
        try:
            cls.uscite = nuovaedizione.prepara(cls.copia)
        except RuntimeError as errore:
            cls.cartella.cleanup()
            raise AssertionError(str(errore)) from None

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
        for p in GENERATI_PROGRAMMA[:3]:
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

    def test_cio_che_non_si_riporta_resta_fuori(self):
        # una colonna che la mappa di quest'anno lascia fuori e che il quadro di quest'anno ha ancora
        # (la verifica del frontespizio) resta fuori anche dalla mappa dell'edizione nuova
        def riportate(radice, trc, tabella):
            vecchie = [c.nome for c in tabella.colonne_complete()]
            righe = leggi(os.path.join(radice, "data", trc)).decode("ascii").split()
            return {vecchie[int(r.split(">")[0]) - 1] for r in righe}
        _, quadri = genera.leggi_sorgenti()
        lasciate = 0
        for file in sorted(os.listdir(os.path.join(QUI, "precedente"))):
            if not file.endswith(".txt") or file == riporto.SEGNO_EDIZIONE:
                continue
            ora = genera.Tabella(os.path.join(QUI, "precedente", file))
            quadro = quadri[ora.meta["riporto"]]
            trc = quadro.meta["trc"]
            fuori = {c.nome for c in ora.colonne_complete()} - riportate(RADICE, trc, ora) - riporto.STATO
            fuori &= {c.nome for c in quadro.colonne_complete()}
            dopo = genera.Tabella(os.path.join(self.copia, "tools", "definizioni", "precedente", self.rinominato(file)))
            self.assertEqual(fuori & riportate(self.copia, self.rinominato(trc), dopo), set(), trc)
            lasciate += len(fuori)
        self.assertGreater(lasciate, 0)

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


class RiportoSulPosto(unittest.TestCase):
    def test_tornano_solo_i_file_cambiati(self):
        # un file uguale tiene la sua data (la compilazione non lo rifa'), uno cambiato o nuovo
        # arriva, uno che la copia non ha piu' se ne va; build/ e .git/ dell'albero restano
        with tempfile.TemporaryDirectory() as d:
            copia, albero = os.path.join(d, "copia"), os.path.join(d, "albero")
            file = {"src/uguale.cpp": (b"a", b"a"), "src/cambiato.cpp": (b"2025", b"2026"), "src/nuovo.txt": (None, b"n"),
                    "src/tolto.txt": (b"t", None), "src/build/oggetto.o": (b"o", None), "src/.git/HEAD": (b"h", None),
                    "CMakeLists.txt": (b"x", b"y")}
            for nome, (prima, dopo) in file.items():
                for radice, dati in ((albero, prima), (copia, dopo)):
                    if dati is not None:
                        os.makedirs(os.path.dirname(os.path.join(radice, nome)), exist_ok=True)
                        with open(os.path.join(radice, nome), "wb") as f:
                            f.write(dati)
            uguale = os.path.join(albero, "src/uguale.cpp")
            os.utime(uguale, (1000, 1000))
            cambiati, tolti = nuovaedizione.riporta(copia, albero, ["src", "CMakeLists.txt"])
            self.assertEqual(sorted(cambiati), ["CMakeLists.txt", "src/cambiato.cpp", "src/nuovo.txt"])
            self.assertEqual(tolti, ["src/tolto.txt"])
            self.assertEqual(os.stat(uguale).st_mtime, 1000)
            self.assertEqual(sorted(file_di(albero)), ["CMakeLists.txt", "src/.git/HEAD", "src/build/oggetto.o", "src/cambiato.cpp",
                                                       "src/nuovo.txt", "src/uguale.cpp"])
            self.assertEqual(leggi(os.path.join(albero, "src/cambiato.cpp")), b"2026")


if __name__ == "__main__":
    unittest.main()
