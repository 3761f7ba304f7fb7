#!/usr/bin/env python3
"""Prove dell'inventario delle regole di coerenza: il file delle regole e l'inventario dell'edizione
passano; una regola dell'inventario tolta, esclusa senza motivo o con un codice che il catalogo non ha,
e una regola esclusa fuori dall'inventario, fermano il controllo nominando il codice; una regola esclusa
per una ragione che non e' di un genere ammesso (come "da provare") lo ferma anch'essa."""
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogo  # noqa: E402
import regole  # noqa: E402


def togli_blocco(testo, intestazione):
    """Il testo senza il blocco [intestazione] (fino al blocco o al commento seguente)."""
    inizio = testo.index("[%s]\n" % intestazione)
    fine = re.compile(r"^[\[;]", re.M).search(testo, inizio + 1)
    return testo[:inizio] + (testo[fine.start():] if fine else "")


class TestInventario(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cat = catalogo.leggi_catalogo()
        if cls.cat is None:
            if os.environ.get("CI") == "true":
                raise AssertionError("catalogo dei campi non trovato in %s" % catalogo.cartella_riferimento())
            raise unittest.SkipTest("catalogo dei campi non trovato (REDDITI_REFERENCE_DIR)")
        with open(regole.FILE_REGOLE, encoding="utf-8") as f:
            cls.regole = f.read()
        with open(regole.FILE_INVENTARIO, encoding="utf-8") as f:
            cls.inventario = f.read()

    def problemi(self, testo_regole, testo_inventario):
        with tempfile.TemporaryDirectory() as d:
            r, i = os.path.join(d, "regole.txt"), os.path.join(d, "inventario.txt")
            with open(r, "w", encoding="utf-8") as f:
                f.write(testo_regole)
            with open(i, "w", encoding="utf-8") as f:
                f.write(testo_inventario)
            return regole.problemi_inventario(self.cat, r, i)

    def test_edizione(self):
        self.assertEqual(regole.problemi_regole(self.cat, catalogo.leggi_eccezioni()), [])

    def test_regole_non_rendicontate(self):
        esclusa = "[TR005002]\ntipo = esclusa\n"
        casi = [
            # (caso, regole, inventario, il codice che il problema nomina, le parole)
            ("esclusa tolta", togli_blocco(self.regole, "TR005002"), self.inventario, "TR005002",
             "non e' tenuta ne' esclusa"),
            ("tenuta tolta", togli_blocco(self.regole, "RF032001"), self.inventario, "RF032001",
             "non e' tenuta ne' esclusa"),
            ("esclusa senza motivo",
             re.sub(r"(\[TR005002\]\ntipo = esclusa\ncatalogo = [^\n]*\n)motivo = [^\n]*\n", r"\1", self.regole),
             self.inventario, "TR005002", "non e' tenuta ne' esclusa"),
            ("codice fuori dal catalogo", self.regole, self.inventario + "RF999999  regola inventata\n", "RF999999",
             "non e' un codice del catalogo"),
            ("esclusa fuori dall'inventario", self.regole,
             re.sub(r"^TR005002 .*\n", "", self.inventario, flags=re.M), "TR005002", "l'inventario non ha"),
        ]
        self.assertIn(esclusa, self.regole)
        for caso, testo_regole, testo_inventario, codice, parole in casi:
            with self.subTest(caso=caso):
                problemi = [p for p in self.problemi(testo_regole, testo_inventario) if codice in p]
                self.assertTrue(problemi and any(parole in p for p in problemi), (caso, problemi))

    def test_generi_del_motivo_di_esclusione(self):
        motivo = re.compile(r"(\[TR005002\]\ntipo = esclusa\ncatalogo = [^\n]*\nmotivo = )[^\n]*")
        self.assertRegex(self.regole, motivo)
        casi = [
            # (motivo, ammesso)
            ("Da provare: la regola si esprime, ma non e' ancora provata.", False),
            ("Non ancora controllata sulle dichiarazioni calcolate.", False),
            ("Testo tagliato", False),
            ("Edizione: il rigo e' del modello 2026.", True),
            ("Testo tagliato: le parole del catalogo sono tagliate.", True),
            ("Non esprimibile: minore fra grandezze di piu' quadri.", True),
            ("Campo non compilato: il programma non scrive il campo.", True),
        ]
        eccezioni = catalogo.leggi_eccezioni()
        for testo, ammesso in casi:
            with self.subTest(motivo=testo):
                with tempfile.TemporaryDirectory() as d:
                    r = os.path.join(d, "regole.txt")
                    with open(r, "w", encoding="utf-8") as f:
                        f.write(motivo.sub(lambda m: m.group(1) + testo, self.regole))
                    problemi = [p for p in regole.problemi_regole(self.cat, eccezioni, r, regole.FILE_INVENTARIO)
                                if "TR005002" in p]
                self.assertEqual(problemi == [], ammesso, problemi)
                if not ammesso:
                    self.assertIn("genere ammesso", problemi[0])

    def test_campo_non_compilato_che_il_programma_scrive(self):
        # RS019004 lo scrive lo scrittore dei campi uno per uno, RS020001 la mappa del quadro RS,
        # RQ008001 (l'imposta che la regola di RX007001 legge) nessuno dei due: una regola esclusa perche'
        # il programma non scriverebbe uno dei primi due ferma il controllo, nominandolo
        scritti = regole.codici_scritti()
        self.assertIn("RS019004", scritti)
        self.assertIn("RS020001", scritti)
        self.assertNotIn("RQ008001", scritti)
        eccezioni = catalogo.leggi_eccezioni()
        for codice, non_scritto, nominato in (("RS019004", "RS019004", True), ("RS020001", "RS020001", True),
                                              ("RX007001", "RQ008001", False)):
            with self.subTest(codice=codice):
                blocco = ("[%s]\ntipo = esclusa\ncatalogo = In breve: prova\nmotivo = Campo non compilato: il programma non "
                          "scrive %s nel file telematico.\n" % (codice, non_scritto))
                testo = re.sub(r"^\[%s\]\n(?:[a-z]+ = [^\n]*\n)*" % codice, blocco, self.regole, count=1, flags=re.M)
                self.assertIn(blocco, testo)
                with tempfile.TemporaryDirectory() as d:
                    r = os.path.join(d, "regole.txt")
                    with open(r, "w", encoding="utf-8") as f:
                        f.write(testo)
                    problemi = [p for p in regole.problemi_regole(self.cat, eccezioni, r, None, scritti)
                                if "campo non compilato" in p]
                self.assertEqual(bool(problemi), nominato, problemi)
                if nominato:
                    self.assertIn("il programma scrive %s nel file" % codice, problemi[0])

    def test_senza_le_regole_escluse(self):
        # il file delle regole con le sole regole tenute: ogni regola esclusa dell'inventario e' nominata
        senza = re.sub(r"^\[[^\]]+\]\ntipo = esclusa\n(?:[a-z]+ = [^\n]*\n)*\n?", "", self.regole, flags=re.M)
        escluse = set(re.findall(r"^\[([A-Z0-9]{8})\]\ntipo = esclusa", self.regole, flags=re.M))
        nominati = {c for p in self.problemi(senza, self.inventario) for c in escluse if c in p}
        self.assertEqual(nominati, escluse)


if __name__ == "__main__":
    unittest.main()
