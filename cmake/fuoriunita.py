#!/usr/bin/env python3
"""Groups the sources of each target into unity batches, and names those that cannot share one.

A unity build compiles the sources of a target several to a file, so what each source declares at
namespace scope for itself alone (in an anonymous namespace, `static`, a `const` variable) meets the
other sources' declarations, and a `using namespace` directive reaches the sources after it. This
reads every source of the targets made from folders (src/<subsystem>/core and ui, tests/<subsystem>,
tests/support) and puts them in batches of at most LOTTO sources in which no two sources declare the
same name, one of them for itself alone, and no source declares for itself a name of a header of
the tree another one includes. A `using namespace` directive at namespace scope reaches the sources
after it in the batch: a source with such directives closes its batch, which then takes only sources
whose directives at namespace scope are the very same (they would bring them anyway). It prints one
line a source, relative to the source tree: "<source> <batch>" for a source in a batch, "<source>"
alone for one that defines main(), compiled by itself. It reads, it does not compile: what it
misses, scripts/compila.sh finds from the compiler's errors.

The sources a new edition rewrites or reaches (those that include the edition's descriptor, directly
or through a header of the tree, and those whose text names the edition's files) are batched apart
from the others, so that moving a built tree a year on compiles again only their batches.

Usage: python3 cmake/fuoriunita.py [source tree]
"""
import os
import re
import sys
from collections import defaultdict

LOTTO = 16
ENUMERAZIONE = "(enum)"
PAROLE_CHIAVE = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "operator", "static_assert", "alignas"}


def leggi(percorso):
    """The text of a file of the tree."""
    with open(percorso, encoding="utf-8", errors="replace") as f:
        return f.read()


def pulisci(testo):
    """The text without comments, string and character literals, and preprocessor lines."""
    testo = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', testo)
    uscita = []
    i, n = 0, len(testo)
    while i < n:
        c = testo[i]
        if testo.startswith("//", i):
            j = testo.find("\n", i)
            i = n if j < 0 else j
        elif testo.startswith("/*", i):
            j = testo.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c in "\"'":
            j = i + 1
            while j < n and testo[j] != c:
                j += 2 if testo[j] == "\\" else 1
            uscita.append(c + c)
            i = j + 1
        else:
            uscita.append(c)
            i += 1
    righe = []
    continua = False
    for riga in "".join(uscita).split("\n"):
        preprocessore = continua or riga.lstrip().startswith("#")
        continua = preprocessore and riga.rstrip().endswith("\\")
        righe.append("" if preprocessore else riga)
    return "\n".join(righe)


def nome_dichiarato(istruzione, seguito):
    """The name an instruction at namespace scope declares, or None."""
    s = " ".join(istruzione.split())
    s = re.sub(r"^template\s*<.*?>\s*", "", s)
    if not s or s.startswith(("using ", "typedef ", "friend ", "extern ", "namespace ")):
        m = re.match(r"using (\w+) =", s)
        return m.group(1) if m else None
    m = re.match(r"(?:enum\s+(?:class\s+|struct\s+)?|class\s+|struct\s+|union\s+)(\w+)", s)
    if m:
        # a class only declared ahead (class X;) declares nothing of its own
        return m.group(1) if seguito == "{" else None
    if re.match(r"enum\b", s):
        # an enum without a name ("enum : int {") declares only its enumerators
        return None
    s = re.sub(r"<[^<>]*>", "", re.sub(r"<[^<>]*>", "", s))
    m = re.match(r"(.*?)(\w+)\s*\(", s)
    if m and not re.search(r"[=\[]", m.group(1)):
        nome = m.group(2)
        if "::" in m.group(0)[m.group(0).rfind(" ") + 1:] or nome in PAROLE_CHIAVE or (nome.isupper() and len(nome) > 1):
            return None
        # a function only declared (f(...);) is defined elsewhere: not its own
        return nome if seguito == "{" or "=" in s[m.end():] else None
    # variables, several to an instruction: the name before each "=", "[" or "{" at top level
    nomi = []
    for parte in re.split(r",(?![^(]*\))", s):
        m = re.match(r"(.*?)(\w+)\s*(?:=|\[|\{|$)", parte.strip())
        if m and (m.group(1).strip() or nomi):
            nomi.append(m.group(2))
    return nomi or None


def enumeratori(corpo):
    """The names the body of an enum declares."""
    return [m.group(1) for m in (re.match(r"\s*(\w+)", parte) for parte in corpo.split(",")) if m]


def scorri(pezzi):
    """Walks a text cut at each ";", "{" and "}" (the cuts among the pieces) at namespace scope.
    Yields ("istruzione", text, cut, stack) for each instruction at namespace scope, and
    (ENUMERAZIONE, body, "}", stack) at the end of the body of an enum that is not a class, the
    stack then around the enum. The stack holds, for each open brace, the namespace it opens
    ("(anonimo)" for an anonymous one, "" for extern "C"), ENUMERAZIONE for the body of an enum
    that is not a class, or None for any other block: the walk's own, to read before the next step."""
    pila = []
    istruzione = ""
    for pezzo in pezzi:
        if pezzo not in (";", "{", "}"):
            istruzione += pezzo
            continue
        a_livello = all(p is not None and p != ENUMERAZIONE for p in pila)
        if pezzo == "}":
            if pila and pila[-1] == ENUMERAZIONE and all(p is not None for p in pila[:-1]):
                yield ENUMERAZIONE, istruzione, pezzo, pila[:-1]
            if pila:
                pila.pop()
            istruzione = ""
            continue
        testo_istr = " ".join(istruzione.split())
        if pezzo == "{" and a_livello:
            m = re.match(r"^(?:inline\s+)?namespace\s*([\w:]*)$", testo_istr)
            if m:
                pila.append(m.group(1) or "(anonimo)")
                istruzione = ""
                continue
            if re.match(r'^extern\s*""$', testo_istr):
                pila.append("")
                istruzione = ""
                continue
        if a_livello:
            yield "istruzione", istruzione, pezzo, pila
        if pezzo == "{":
            enumerazione = a_livello and re.match(r"^(typedef\s+)?enum\b(?!\s+(class|struct)\b)", testo_istr)
            pila.append(ENUMERAZIONE if enumerazione else None)
        istruzione = ""


def dichiarazioni(percorso):
    """The names the source declares at namespace scope (each with its namespace), and the
    `using namespace` directives it has there (each as the namespace it is in and the one it names;
    empty when none)."""
    testo = pulisci(leggi(percorso))
    nomi = set()
    usa = set()
    for tipo, istruzione, pezzo, pila in scorri(re.split(r"([;{}])", testo)):
        spazio = "::".join(p for p in pila if p != "(anonimo)")
        if tipo == ENUMERAZIONE:
            # the enumerators of an enum that is not a class are names of its namespace
            for nome in enumeratori(istruzione):
                nomi.add((spazio + "::" + nome, "(anonimo)" in pila))
            continue
        testo_istr = " ".join(istruzione.split())
        m = re.match(r"^using\s+namespace\b(.*)$", testo_istr)
        if m and not re.match(r"^\s*(::)?\s*(std|Qt)\b", m.group(1)):
            usa.add((spazio, m.group(1).replace(" ", "").lstrip(":")))
        nome = nome_dichiarato(istruzione, pezzo)
        # its own: in an anonymous namespace, static, or a constant (internal linkage)
        proprio = "(anonimo)" in pila or bool(re.match(r"^(template\s*<.*?>\s*)?(static|const|constexpr)\b", testo_istr))
        for n in [nome] if isinstance(nome, str) else nome or []:
            nomi.add((spazio + "::" + n, proprio))
    return nomi, frozenset(usa)


DESCRITTORE = "descrittoreedizione.h"


def edizione(radice):
    """The edition's prefix and year, as the descriptor's source gives them."""
    valori = {}
    for riga in leggi(os.path.join(radice, "tools", "definizioni", "edizione.txt")).splitlines():
        if "=" in riga and not riga.lstrip().startswith(";"):
            chiave, valore = riga.split("=", 1)
            valori[chiave.strip()] = valore.strip()
    return valori["sigla"], valori["anno"]


def dell_edizione(radice, sorgenti, inclusioni):
    """The sources that include the descriptor, through any chain of the tree's headers
    (inclusioni_dell_albero), or that name the edition's files ("KQW-2025-...")."""
    sigla, anno = edizione(radice)
    nome_file = re.compile(re.escape(sigla + "-" + anno), re.IGNORECASE)
    # the headers that reach the descriptor, grown from it until no header is added
    portano = {DESCRITTORE}
    while True:
        nuovi = {h for h, incluse in inclusioni.items() if h.endswith(".h") and h not in portano and incluse & portano}
        if not nuovi:
            break
        portano |= nuovi
    return {relativo for relativo in sorgenti
            if inclusioni.get(relativo, set()) & portano
            or nome_file.search(leggi(os.path.join(radice, relativo)))}


def bersaglio(relativo):
    """The target a source is compiled into, when it is made from a folder."""
    parti = relativo.split("/")
    if parti[0] == "src" and len(parti) > 2 and parti[2] in ("core", "ui"):
        return parti[1] + "_" + parti[2]
    if parti[0] == "tests" and len(parti) == 3 and (parti[1] == "support" or parti[2].startswith("test_")):
        return "tests/" + parti[1]
    return None


def inclusioni_dell_albero(radice):
    """For each file name of the tree's headers and sources: the file names it includes with quotes
    (a header is known by its file name; two headers of one name count as one)."""
    inclusioni = defaultdict(set)
    for cartella in ("src", "tests"):
        for base, _, file in os.walk(os.path.join(radice, cartella)):
            for f in file:
                if f.endswith((".h", ".cpp")):
                    testo = leggi(os.path.join(base, f))
                    inclusioni[os.path.relpath(os.path.join(base, f), radice) if f.endswith(".cpp") else f] |= {
                        os.path.basename(i) for i in re.findall(r'^\s*#\s*include\s+"([^"]+)"', testo, re.M)}
    return inclusioni


def lotti_del_albero(radice):
    """Yields (source, batch) for each source of the targets made from folders, relative to the
    tree; the batch is None for a source compiled by itself."""
    gruppi = defaultdict(list)
    for cartella in ("src", "tests"):
        for base, _, file in os.walk(os.path.join(radice, cartella)):
            for f in file:
                if f.endswith(".cpp"):
                    relativo = os.path.relpath(os.path.join(base, f), radice)
                    b = bersaglio(relativo)
                    if b:
                        gruppi[b].append(relativo)
    # the names each of the tree's headers declares
    dei_file = defaultdict(set)
    for cartella in ("src", "tests"):
        for base, _, file in os.walk(os.path.join(radice, cartella)):
            for f in file:
                if f.endswith(".h"):
                    dei_file[f] |= {n for n, _ in dichiarazioni(os.path.join(base, f))[0]}
    inclusioni = inclusioni_dell_albero(radice)

    def nomi_delle_intestazioni(relativo):
        """The names declared by the tree's headers a source includes, directly or not."""
        visti, da_vedere = set(), list(inclusioni.get(relativo, ()))
        while da_vedere:
            h = da_vedere.pop()
            if h not in visti:
                visti.add(h)
                da_vedere.extend(inclusioni.get(h, ()))
        return set().union(*(dei_file.get(h, set()) for h in visti))

    annuali = dell_edizione(radice, [s for sorgenti in gruppi.values() for s in sorgenti], inclusioni)
    for b, sorgenti in sorted(gruppi.items()):
        # for each batch: its sources, the names they declare (all, their own), the names of the
        # headers they include, and the directives that closed it (None while it is open)
        lotti = []
        # the edition's sources first, in batches of their own; each batch keeps the order of the
        # target's sources, in which the build includes them
        for relativo in sorted(sorgenti, key=lambda s: (s not in annuali, s)):
            nomi, usa = dichiarazioni(os.path.join(radice, relativo))
            tutti = {n for n, _ in nomi}
            propri = {n for n, proprio in nomi if proprio}
            intestazioni = nomi_delle_intestazioni(relativo)
            # main() stays in an object of its own: a library's main is taken only where none is given
            if "::main" in tutti:
                yield relativo, None
                continue
            # a name of its own may not meet a name another source of the batch declares, nor one
            # of the headers another source includes; a source with `using namespace` directives
            # closes its batch, which then takes only sources with the very same directives
            for lotto in lotti:
                if ((lotto[4] is None or (usa and lotto[4] == usa)) and len(lotto[0]) < LOTTO
                        and not (propri & lotto[1]) and not (tutti & lotto[2])
                        and not (propri & lotto[3]) and not (intestazioni & lotto[2])
                        and (lotto[0][0] in annuali) == (relativo in annuali)):
                    break
            else:
                lotto = [[], set(), set(), set(), None]
                lotti.append(lotto)
            lotto[0].append(relativo)
            lotto[1].update(tutti)
            lotto[2].update(propri)
            lotto[3].update(intestazioni)
            if usa:
                lotto[4] = usa
        for k, (membri, *_) in enumerate(lotti, 1):
            for relativo in membri:
                yield relativo, b.replace("/", "_") + "_" + str(k)


def main():
    radice = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    for relativo, lotto in lotti_del_albero(radice):
        print(relativo if lotto is None else relativo + " " + lotto)


if __name__ == "__main__":
    main()
