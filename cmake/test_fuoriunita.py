#!/usr/bin/env python3
"""Tests of the unity batches of a target's sources, on small source trees written for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fuoriunita  # noqa: E402

EDIZIONE = "anno = 2025\nprecedente = 2024\nsigla = KQW\n"

# (case, files of the tree, the batches of tests/a: each the names of its sources; None for a source
# compiled alone)
CASI = [
    ("names of their own alike apart, different ones together",
     {"tests/a/test_x.cpp": "namespace {\nint leggi(int N) { return N; }\n}",
      "tests/a/test_y.cpp": "static int leggi(int N) { return 2 * N; }",
      "tests/a/test_z.cpp": "namespace {\nint scrivi(int N) { return N; }\n}"},
     [["test_x", "test_z"], ["test_y"]]),
    ("a name of its own that a header another source includes declares",
     {"tests/a/prova.h": "struct TRiga { int N; };",
      "tests/a/test_x.cpp": '#include "prova.h"\nvoid Usa(TRiga &R) { }',
      "tests/a/test_y.cpp": "namespace {\nstruct TRiga { };\n}"},
     [["test_x"], ["test_y"]]),
    ("sources with the very same directives share the batch they close",
     {"tests/a/test_v.cpp": "namespace {\nint Uno = 1;\n}",
      "tests/a/test_w.cpp": "using namespace campi;\nusing namespace ::std;\nint Due() { return 2; }",
      "tests/a/test_x.cpp": "using namespace campi;\nint Tre() { return 3; }",
      "tests/a/test_y.cpp": "int Quattro() { return 4; }",
      "tests/a/test_z.cpp": "using namespace campi;\nusing namespace altri;\nint Cinque() { return 5; }"},
     [["test_v", "test_w", "test_x"], ["test_y", "test_z"]]),
    ("a directive inside a namespace is not the one outside it",
     {"tests/a/test_x.cpp": "namespace prove {\nusing namespace campi;\n}",
      "tests/a/test_y.cpp": "using namespace campi;",
      "tests/a/test_z.cpp": "namespace prove {\nusing namespace campi;\nint Sei() { return 6; }\n}"},
     [["test_x", "test_z"], ["test_y"]]),
    ("enums without a name declare only their enumerators",
     {"tests/a/test_x.cpp": "namespace {\nenum : int { Primo = 1 };\n}",
      "tests/a/test_y.cpp": "namespace {\nenum : int { Secondo = 2 };\n}"},
     [["test_x", "test_y"]]),
    ("a source with main() alone",
     {"tests/a/test_x.cpp": "int main() { return 0; }", "tests/a/test_y.cpp": "int Sette() { return 7; }"},
     [["test_y"], None]),
]


class LottiDiUnita(unittest.TestCase):
    def test_casi(self):
        for caso, file, attesi in CASI:
            with self.subTest(caso), tempfile.TemporaryDirectory() as radice:
                file = dict(file, **{"tools/definizioni/edizione.txt": EDIZIONE})
                for percorso, testo in file.items():
                    completo = os.path.join(radice, percorso)
                    os.makedirs(os.path.dirname(completo), exist_ok=True)
                    with open(completo, "w", encoding="utf-8") as f:
                        f.write(testo + "\n")
                lotti, da_soli = {}, 0
                for sorgente, lotto in fuoriunita.lotti_del_albero(radice):
                    nome = os.path.splitext(os.path.basename(sorgente))[0]
                    if lotto is None:
                        da_soli += 1
                    else:
                        lotti.setdefault(lotto, []).append(nome)
                self.assertEqual(sorted(lotti.values()), sorted(a for a in attesi if a is not None))
                self.assertEqual(da_soli, attesi.count(None))


if __name__ == "__main__":
    unittest.main()
