#!/usr/bin/env python3
"""Prove del descrittore dell'edizione e del controllo degli anni scritti nel codice."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edizione  # noqa: E402

EDIZIONE = """anno = 2031
precedente = 2030
sigla = ABC
fornitura = XYZ31
titolo = Prova
"""


class Edizione(unittest.TestCase):
    def scrivi(self, cartella, nome, testo):
        percorso = os.path.join(cartella, nome)
        os.makedirs(os.path.dirname(percorso), exist_ok=True)
        with open(percorso, "w", encoding="utf-8") as f:
            f.write(testo)
        return percorso

    def test_edizione_incoerente_rifiutata(self):
        casi = [("precedente = 2030", "precedente = 2029", "anno prima"),
                ("fornitura = XYZ31", "fornitura = XYZ30", "ultime cifre"),
                ("anno = 2031", "anno = 31", "non e' un anno"),
                ("titolo = Prova\n", "", "mancano titolo"),
                ("sigla = ABC", "sigla = ABC\nsigla = DEF", "riga non valida")]
        with tempfile.TemporaryDirectory() as d:
            e = edizione.leggi(self.scrivi(d, "e.txt", EDIZIONE))
            self.assertIn("#define EDIZIONE_ANNO \"2031\"", edizione.testo_descrittore(e))
            self.assertIn("inline constexpr int AnnoEdizionePrecedente = 2030;", edizione.testo_descrittore(e))
            for vecchio, nuovo, errore in casi:
                with self.subTest(nuovo):
                    with self.assertRaisesRegex(edizione.ErroreEdizione, errore):
                        edizione.leggi(self.scrivi(d, "e.txt", EDIZIONE.replace(vecchio, nuovo)))

    def test_anno_nel_codice_trovato_fuori_elenco(self):
        with tempfile.TemporaryDirectory() as d:
            self.scrivi(d, "a/uno.cpp", 'const QString t = QStringLiteral("tabella_2031");\n'
                                        'const char *c = "codice 2031";\nint x = 2031;\n')
            self.scrivi(d, "a/due.h", '// "file-2030.txt"\nconst char *n = "ok" EDIZIONE_ANNO;\n')
            self.scrivi(d, "gen/tre.cpp", 'auto m = "MAP-2031";\n')
            self.scrivi(d, "a/note.md", '"2031"\n')
            trovati = edizione.letterali_con_anno(d, ("2031", "2030"))
            relativi = sorted((os.path.basename(p), n, l) for p, n, l in trovati)
            self.assertEqual(relativi, [("due.h", 1, '"file-2030.txt"'), ("tre.cpp", 1, '"MAP-2031"'),
                                        ("uno.cpp", 1, '"tabella_2031"'), ("uno.cpp", 2, '"codice 2031"')])
            base = os.path.relpath(d, edizione.RADICE).replace(os.sep, "/")
            # a line naming a year of its own waits for the edition of that year; one naming the
            # edition's year, or none, and admitting nothing can go
            ammessi = [(base + "/a/uno.cpp", "codice", 1), (base + "/gen/", "*", 2), (base + "/b.cpp", "*", 3),
                       (base + "/c.cpp", "giugno 2029", 4), (base + "/c.cpp", "legge 2031", 5),
                       (base + "/c.cpp", "modello-2032", 6)]
            fuori, inutili = edizione.fuori_elenco(trovati, ammessi, ("2031", "2030"))
            self.assertEqual(sorted(f.split(": ", 1)[1] for f in fuori), ['"file-2030.txt"', '"tabella_2031"'])
            self.assertEqual(inutili, [3, 5])


if __name__ == "__main__":
    unittest.main()
