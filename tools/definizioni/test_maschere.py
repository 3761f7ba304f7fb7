#!/usr/bin/env python3
"""Prove del generatore delle maschere (maschere.py) su una tabella e maschere scritte qui."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genera  # noqa: E402
import maschere  # noqa: E402

TABELLA = """[tabella]
file = prova.res
tabella = prova
[colonne]
testo A 10 1 101 | Testo
importo N 0 5 102 | Importo
nascosto A 1 0 0 | Senza controllo
casella A 1 23 103 | Casella
"""


class ProvaMaschere(unittest.TestCase):
    def setUp(self):
        self.cartella = tempfile.TemporaryDirectory()
        percorso = os.path.join(self.cartella.name, "prova.txt")
        with open(percorso, "w", encoding="utf-8") as f:
            f.write(TABELLA)
        self.tabelle = {"prova": genera.Tabella(percorso)}

    def tearDown(self):
        self.cartella.cleanup()

    def maschera(self, righe, altre=""):
        percorso = os.path.join(self.cartella.name, "maschera.txt")
        with open(percorso, "w", encoding="utf-8") as f:
            f.write("[maschera]\nfile = PROVA.MSK\ntabella = prova\n[Pagina 1]\nTitolo = Prima\n###\n" + righe + altre)
        return maschere.Maschera(percorso, self.tabelle)

    def test_segnaposto_diventano_marcatori_con_lo_spazio_del_controllo(self):
        m = self.maschera("~Titolo~\nTesto {101} Importo {importo}\n  Casella {103}   dopo\n"
                          "Calcolo {#1}\n", "[#1]\nTipoInput=66\nIdMask=400\n[I101]\nMaxViewChar=3\n")
        righe = m.testo().split("\r\n")
        self.assertEqual(righe[1:4], ["[Pagina 1]", "Titolo=Prima", "###"])
        # 3 caratteri visibili: 27 pixel e il margine; in fondo alla riga nessuno spazio
        self.assertEqual(righe[5], "Testo :" + " " * 12 + " Importo :")
        self.assertTrue(righe[6].startswith("  Casella :" + " " * 14))
        self.assertEqual(righe[7], "Calcolo #1")
        self.assertIn("[#1]", righe)

    def test_campi_fuori_ordine(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"importo \(102\) e' fuori dall'ordine.*testo \(101\)"):
            self.maschera("Importo {102} Testo {101} Casella {103}\n").testo()

    def test_campo_senza_posto(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"senza posto nella maschera: casella \(103\)"):
            self.maschera("Testo {101} Importo {102}\n").testo()

    def test_campo_senza_controllo(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"nascosto non prende un controllo"):
            self.maschera("Testo {101} {nascosto}\n").testo()

    def test_caratteri_dei_marcatori_nel_testo(self):
        for testo in ("Testo: {101} {102} {103}\n", "Nota #1 {101} {102} {103}\n", "a = b {101} {102} {103}\n"):
            with self.assertRaises(maschere.ErroreMaschera, msg=testo):
                self.maschera(testo).testo()

    def test_pagine_numerate_senza_salti(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"senza salti"):
            self.maschera("{101} {102} {103}\n", "[Pagina 3]\n###\n<>\n").testo()


if __name__ == "__main__":
    unittest.main()
