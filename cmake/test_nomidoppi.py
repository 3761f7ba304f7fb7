#!/usr/bin/env python3
"""Tests of the check of global names defined twice, on small source trees written for each case."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nomidoppi  # noqa: E402

# (case, files of the tree, the names reported)
CASI = [
    ("two classes of one name in two libraries",
     {"src/a/core/x.h": "struct TCampo { int A; };", "src/b/core/y.h": "template <class Q, class T>\nstruct TCampo : TBase<Q> {};"},
     ["TCampo"]),
    ("a class declared ahead and defined once",
     {"src/a/core/x.h": "class TFile;\nvoid Leggi(TFile &F);", "src/b/core/y.h": "class TFile final {\npublic:\n    int N = 0;\n};"},
     []),
    ("a class and its specialisation",
     {"src/a/core/x.h": "template <class T> struct TTratto { };", "src/b/core/y.h": "template <> struct TTratto<int> { };"},
     []),
    ("members and nested classes defined outside the class",
     {"src/a/core/x.cpp": "struct TFoo::TDati { int N; };\nTFoo::TFoo() = default;\nvoid TFoo::Bar(int A) { }",
      "src/a/core/y.cpp": "class TFoo::TDati { };\nvoid TFoo::Bar(int A) { }"},
     []),
    ("overloads in two sources",
     {"src/a/core/x.cpp": "QString Testo(const TFoo &Foo) { return {}; }",
      "src/b/core/y.cpp": "QString Testo(const TBar &Bar) { return {}; }"},
     []),
    ("one function in two sources, names and defaults apart",
     {"src/a/core/x.cpp": "bool Apri(const QString &Nome, int Modo = {}) { return true; }",
      "src/b/core/y.cpp": "bool Apri(const QString &File, int M)\n{\n    return false;\n}"},
     ["Apri(const QString &, int)"]),
    ("a declaration with a braced default is no definition",
     {"src/a/core/x.h": "bool Esporta(const TProgresso &Progresso = {});",
      "src/a/core/x.cpp": "bool Esporta(const TProgresso &Progresso) { return true; }"},
     []),
    ("names of one source alone",
     {"src/a/core/x.cpp": "namespace {\nstruct TRiga { };\nint conta(int N) { return N; }\n}\nstatic int doppio(int N) { return 2 * N; }\nconst int Limite = 3;",
      "src/b/core/y.cpp": "namespace {\nstruct TRiga { };\nint conta(int N) { return N; }\n}\nstatic int doppio(int N) { return N; }\nconstexpr int Limite = 4;"},
     []),
    ("constants and enumerators of two headers",
     {"src/a/core/x.h": "inline constexpr int Lunghezza = 1900;\nenum : quint8 { acUno, acDue };",
      "src/b/core/y.h": "inline constexpr int Lunghezza = 1900;\nenum TAmbito : quint8 { acZero, acDue };"},
     ["Lunghezza", "acDue"]),
    ("aliases of two headers",
     {"src/a/core/x.h": "using TLettore = std::function<bool(int)>;", "src/b/core/y.h": "using TLettore = std::function<void()>;"},
     ["TLettore"]),
    ("one name in two namespaces",
     {"src/a/core/x.h": "namespace campi::ra {\nstruct Quadro { };\n}", "src/a/core/y.h": "namespace campi::rb {\nstruct Quadro { };\n}"},
     []),
    ("a test source and a library",
     {"src/a/core/x.h": "struct TRecord { };", "tests/a/test_x.cpp": "struct TRecord { int N; };"},
     ["TRecord"]),
    ("two test programs, and two helper programs",
     {"tests/a/test_x.cpp": "struct TProva { };\nint main() { }", "tests/b/test_y.cpp": "struct TProva { };",
      "tests/a/aiuto_x.cpp": "void Esegui() { }\nint main() { }", "tests/a/aiuto_y.cpp": "void Esegui() { }\nint main() { }"},
     []),
    ("two sources of one test program",
     {"tests/a/test_x.cpp": "void Prepara(int N) { }", "tests/a/test_y.cpp": "void Prepara(int M) { }"},
     ["Prepara(int)"]),
    ("comments, strings and preprocessor lines",
     {"src/a/core/x.h": "// struct TNota { };\n#define X struct TNota {\nconst char *Testo = \"struct TNota { };\";",
      "src/b/core/y.h": "struct TNota { };"},
     []),
]


class NomiDoppi(unittest.TestCase):
    def test_casi(self):
        for caso, file, attesi in CASI:
            with self.subTest(caso), tempfile.TemporaryDirectory() as radice:
                for percorso, testo in file.items():
                    completo = os.path.join(radice, percorso)
                    os.makedirs(os.path.dirname(completo), exist_ok=True)
                    with open(completo, "w", encoding="utf-8") as f:
                        f.write(testo + "\n")
                trovati = nomidoppi.doppi(radice)
                self.assertEqual(sorted(n.lstrip(":") for n in trovati), sorted(attesi), trovati)


if __name__ == "__main__":
    unittest.main()
