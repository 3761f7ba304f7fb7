#!/usr/bin/env python3
"""Fails when two files of one program define one global name.

The program carries the objects of every library, and each test program links them too: two classes,
inline functions or variables of one name defined in two files are two things the linker takes for
one (it keeps either and says nothing), and a unity batch holding both does not compile. This reads
every header and source of the libraries (src/), of the tests' support and of each test program, and
lists every name at namespace scope, with its namespace, that two of them define: a class, struct,
union or enum with its body, a type alias, a function with its body (by name and parameter types, so
overloads are told apart), a variable. A name for the file alone (in an anonymous namespace, static,
a constant in a source) is not global, and a header is counted whatever it declares, since every
source including it sees it. It reads, it does not compile; it prints nothing and exits 0 when every
name is defined once.

Usage: python3 cmake/nomidoppi.py [source tree]
"""
import os
import re
import sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fuoriunita import ENUMERAZIONE, enumeratori, pulisci, scorri  # noqa: E402

TIPI_BASE = {"int", "char", "long", "short", "unsigned", "signed", "double", "float", "bool", "auto", "void",
             "const", "volatile", "wchar_t", "char16_t", "char32_t", "char8_t"}
PAROLE_CHIAVE = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "static_assert", "alignas",
                 "Q_DECLARE_METATYPE", "Q_DECLARE_FLAGS", "Q_DECLARE_OPERATORS_FOR_FLAGS"}


def dividi_livello(testo, separatore=","):
    """The parts of a text split at the separators outside brackets."""
    parti, profondita, inizio = [], 0, 0
    for i, c in enumerate(testo):
        if c in "(<[{":
            profondita += 1
        elif c in ")>]}":
            profondita -= 1
        elif c == separatore and profondita == 0:
            parti.append(testo[inizio:i])
            inizio = i + 1
    parti.append(testo[inizio:])
    return parti


def tipo_parametro(parametro):
    """A parameter's type, without its name and its default value."""
    parametro = dividi_livello(parametro, "=")[0]
    parole = re.findall(r"\w+|::|\S", parametro)
    if len(parole) > 1 and re.match(r"\w+$", parole[-1]) and parole[-1] not in TIPI_BASE and parole[-2] != "::":
        parole = parole[:-1]
    return " ".join(parole)


def firma(dopo_nome):
    """The parameter types of a function, from the text after its name (which opens with "(")."""
    profondita = 0
    for i, c in enumerate(dopo_nome):
        profondita += c == "("
        profondita -= c == ")"
        if profondita == 0:
            interno = dopo_nome[1:i].strip()
            resto = dopo_nome[i + 1:]
            break
    else:
        return None
    tipi = [tipo_parametro(p) for p in dividi_livello(interno)] if interno and interno != "void" else []
    costante = " const" if re.match(r"\s*const\b", resto) else ""
    return "(" + ", ".join(tipi) + ")" + costante


def nomi_definiti(istruzione, seguito):
    """The names an instruction at namespace scope defines, each with whether it stays in its file
    (static, or a constant not inline)."""
    s = " ".join(istruzione.split())
    s = re.sub(r"^template\s*<.*?>\s*(?=[a-z])", "", s)
    if not s or s.startswith(("friend ", "extern ", "namespace ", "typedef ")):
        return []
    m = re.match(r"using (\w+)\s*=", s)
    if m:
        return [(m.group(1), False)]
    if s.startswith("using "):
        return []
    m = re.match(r"(?:enum\s+(?:class\s+|struct\s+)?|class\s+|struct\s+|union\s+)(?:\w+\s+)*?(\w+)\s*(<)?(?:final\b)?\s*(?::(?!:)|$)", s)
    if m or re.match(r"(enum|class|struct|union)\b", s):
        # a class only declared ahead (class X;) defines nothing; a specialisation (X<int>) is the
        # template's own
        return [(m.group(1), False)] if m and seguito == "{" and not m.group(2) else []
    statico = bool(re.match(r"(?:\[\[\w+\]\]\s*)?static\b", s))
    costante = not re.search(r"\binline\b", s) and bool(re.match(r"(?:static\s+)?(?:const|constexpr)\b", s))
    m = re.match(r"([^=(]*?)((?:operator\s*(?:\(\)|[^\s(]+))|\w+)\s*\(", s)
    if m and "=" not in m.group(1):
        nome = m.group(2)
        if "::" in s[:m.end(2)].split(" ")[-1] or nome in PAROLE_CHIAVE or (nome.isupper() and len(nome) > 1):
            return []
        if not m.group(1).strip():
            return []  # a macro's call
        if seguito != "{":
            return []  # a declaration, or a variable built from arguments (Tipo x(...);)
        f = firma(s[m.end(2):])
        return [(nome + f, statico)] if f else []
    nomi = []
    for parte in dividi_livello(s):
        m = re.match(r"(.*?)(\w+)\s*(?:=|\[|\{|$)", parte.strip())
        if m and (m.group(1).strip() or nomi):
            nomi.append((m.group(2), statico or costante))
    return nomi


def pezzi(testo):
    """The text cut at each ";", "{" and "}" outside parentheses (a default argument "= {}" is no
    block), the cuts included."""
    uscita, profondita, inizio = [], 0, 0
    for i, c in enumerate(testo):
        if c == "(":
            profondita += 1
        elif c == ")":
            profondita = max(0, profondita - 1)
        elif c in ";{}" and profondita == 0:
            uscita += [testo[inizio:i], c]
            inizio = i + 1
    uscita.append(testo[inizio:])
    return uscita


def definizioni(percorso):
    """The names the file defines at namespace scope, each with its namespace, as (name, for the
    file alone)."""
    with open(percorso, encoding="utf-8", errors="replace") as f:
        testo = pulisci(f.read())
    nomi = set()
    for tipo, istruzione, pezzo, pila in scorri(pezzi(testo)):
        spazio = "::".join(p for p in pila if p not in ("(anonimo)", ""))
        anonimo = "(anonimo)" in pila
        if tipo == ENUMERAZIONE:
            # the enumerators of an enum that is not a class are names of its namespace
            for nome in enumeratori(istruzione):
                nomi.add((spazio + "::" + nome, anonimo))
            continue
        for nome, proprio in nomi_definiti(istruzione, pezzo):
            nomi.add((spazio + "::" + nome, proprio or anonimo))
    return nomi


def programma(relativo):
    """The program a file is linked into: "" for the libraries and the tests' support, which every
    program carries; the test folder for a test source; the file itself for a helper program."""
    parti = relativo.split("/")
    if parti[0] == "src" or parti[:2] == ["tests", "support"]:
        return "" if not re.search(r"(^|_)main\.cpp$", parti[-1]) else relativo
    if len(parti) == 3 and (parti[2].startswith("test_") or parti[2].endswith(".h")):
        return parti[1]
    return relativo


def doppi(radice):
    """The names two files of one program define: name -> the files."""
    chi = defaultdict(set)
    for cartella in ("src", "tests"):
        for base, _, file in os.walk(os.path.join(radice, cartella)):
            for f in file:
                if not f.endswith((".h", ".cpp")):
                    continue
                percorso = os.path.join(base, f)
                relativo = os.path.relpath(percorso, radice)
                intestazione = f.endswith(".h")
                for nome, proprio in definizioni(percorso):
                    if (intestazione or not proprio) and nome != "::main()":
                        chi[nome].add(relativo)
    risultato = {}
    for nome, file in chi.items():
        programmi = [programma(f) for f in file]
        comuni = programmi.count("")
        if comuni > 1 or (comuni and len(programmi) > 1) or len(set(programmi)) < len(programmi):
            risultato[nome] = sorted(file)
    return risultato


def main():
    radice = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    trovati = doppi(radice)
    for nome, file in sorted(trovati.items()):
        print(f"{nome.lstrip(':')}: definito in {', '.join(file)}")
    return 1 if trovati else 0


if __name__ == "__main__":
    sys.exit(main())
