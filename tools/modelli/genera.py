#!/usr/bin/env python3
"""Generates the form templates (PDF) and their field maps (.ini) of data/, and the layouts (.DPD)
of the pages printed from the telematic records, from the sources of this folder and the section
definitions of tools/definizioni:

- the pages of the return's sections (quadri/quadri.txt): laid out as the model is, a line per form
  line with its number and wording at the left and its columns, numbered, at the right; the codes
  are those of the section's field map, wordings and lengths those of the definitions;
- the cover page (kqw-2025-copertina.txt): its parts and lines as the source lists them, every
  field of the cover page's mask among them, captions from the mask;
- our own one-page layouts (statement, instalment summary, commitment letter): pages with printed
  texts and boxes where the source places them; a caption "@N#P" or "@N:column" is the description
  of that column of table N in the definitions.

Each box is a text form field named as its key in the map, "name=Left;Top;Width;Height;" (points
from the top-left corner, decimal comma) in the page's section, boxes in reading order. An official
template can replace a generated one later, with its own map, without changes to the program.

    python3 tools/modelli/genera.py            # rewrites data/<modello>.pdf, .ini and .dpd
    python3 tools/modelli/genera.py --verifica # fails when data/ differs from the sources
"""
import pathlib
import re
import sys

QUI = pathlib.Path(__file__).resolve().parent
DATI = QUI.parent.parent / "data"
sys.path.insert(0, str(QUI.parent / "definizioni"))
sys.path.append(str(QUI))
import edizione  # noqa: E402
import genera as definizioni  # noqa: E402
import registro  # noqa: E402
import riporto  # noqa: E402
import impagina  # noqa: E402
from impagina import Casella, Impaginazione, Pagina, Rigo, Titolo  # noqa: E402

# The short line at the foot of every page of the return: what the pages are, in plain words.
NOTA_PAGINA = ("Riepilogo dei dati della dichiarazione disposto come il modello: non è il modello approvato "
               "dall'Agenzia delle Entrate.")


# --- the definitions

class Definizioni:
    """What the pages take from the section definitions: wordings, lengths, mask captions."""

    def __init__(self):
        self.tabelle, self.quadri = definizioni.leggi_sorgenti()
        # le pagine sono dell'edizione del descrittore, con l'anno precedente che essa legge
        definizioni.leggi_precedenti(self.quadri)
        self.per_numero = {}
        for t in list(self.quadri.values()) + list(self.tabelle.values()):
            if "numero" in t.meta:
                self.per_numero[int(t.meta["numero"])] = t
        self.per_codice = {}  # tel code -> column
        self.per_tabella = {}  # table number -> tel code -> column
        for q in self.quadri.values():
            for c in q.colonne_complete():
                for codice, _, _ in c.codici():
                    self.per_codice.setdefault(codice, c)
                    self.per_tabella.setdefault(int(q.meta["numero"]), {})[codice] = c
        self.modelli = {}     # (table, section, line or None, column) -> wording, from "RP col. 1 – Wording" of the masks
        self.etichette = {}   # table number -> column name -> caption of its mask field
        self.campi_maschera = {}  # table number -> [column name] of the fields the mask labels
        for q in self.quadri.values():
            self._leggi_maschera(q)

    def _leggi_maschera(self, q):
        numero = int(q.meta["numero"])
        per_idmask = {c.idmask: c for c in q.colonne_complete() if c.idmask}
        per_nome = {c.nome: c for c in q.colonne_complete()}
        etichette, campi = {}, []
        sigla = q.meta.get("sigla", "")[:2]
        for _, riga in q.righe_maschera:
            testo = riga.strip()
            if not testo or testo.startswith("[") or "=" in testo or testo == "###" or testo.startswith("~"):
                continue
            pezzi = re.split(r"\{([^{}]*)\}", testo)
            rigo, precedente = None, ""
            for i in range(1, len(pezzi), 2):
                prima = pezzi[i - 1].strip()
                rif = pezzi[i].strip()
                col = per_nome.get(rif) or (per_idmask.get(int(rif)) if rif.isdigit() else None)
                m = re.match(r"^(?:([A-Z]{2})(\d*)\s+)?col\.\s*([0-9A-Z]+)\s*[–-]\s*(.+)$", prima)
                if m:
                    if m.group(1):
                        rigo = int(m.group(2)) if m.group(2) else None
                        if m.group(1) != sigla:
                            m = None
                    if m:
                        self.modelli.setdefault((numero, sigla, rigo, m.group(3).lstrip("0")), m.group(4).strip())
                if col is None:
                    continue  # a field of the mask only
                # a field right after another one shares its caption
                precedente = prima or precedente
                etichette.setdefault(col.nome, precedente)
                campi.append(col.nome)
        self.etichette[numero] = etichette
        self.campi_maschera[numero] = campi

    def tabella(self, numero):
        """A table by number, or by the name of its source ("au-altro")."""
        if isinstance(numero, str):
            if numero not in self.tabelle:
                sys.exit(f"tabella {numero} non definita in tools/definizioni")
            return self.tabelle[numero]
        if numero not in self.per_numero:
            sys.exit(f"tabella {numero} non definita in tools/definizioni")
        return self.per_numero[numero]

    def colonna(self, numero, riferimento):
        """A column of table numero by name or by position ("#4", from 1)."""
        colonne = self.tabella(numero).colonne_complete()
        if riferimento.startswith("#"):
            p = int(riferimento[1:])
            if not 1 <= p <= len(colonne):
                sys.exit(f"la tabella {numero} non ha la colonna {p}")
            return colonne[p - 1]
        for c in colonne:
            if c.nome == riferimento:
                return c
        sys.exit(f"la tabella {numero} non ha la colonna {riferimento}")

    def didascalia(self, numero, riferimento, maschera=True):
        """The caption of a column: the text beside its mask field (when maschera), else its description."""
        c = self.colonna(numero, riferimento)
        return (self.etichette.get(numero, {}).get(c.nome) if maschera else None) or c.etichetta or c.descr

    def titolo_quadro(self, codice, predefinito):
        for q in sorted(self.quadri.values(), key=lambda q: int(q.meta["numero"])):
            if q.meta.get("sigla", "").split()[0] == codice and q.meta.get("titolo"):
                return q.meta["titolo"]
        return predefinito


def testo_del_rigo(descrizione):
    """The wording of a column's description without the line and column it starts with ("RF4 col. 2 –",
    "Rigo RX1:", "RO col. 7 –"): a caption never repeats its own code."""
    t = re.sub(r"^\s*(?:Rigo\s+)?[A-Z]{2}(?:\s?\d+[A-Z]?\b\s*(?:col(?:\.|onna)\s*[0-9A-Z]+\b)?|\s+col(?:\.|onna)\s*[0-9A-Z]+\b)"
               r"\s*[:–-]?\s*", "", descrizione)
    if re.fullmatch(r"(?:col(?:\.|onna)\s*[0-9A-Z]+)?", t.strip()):
        return ""
    return t.strip()


# --- the sources of this folder

def leggi(sorgente, defs):
    """A layout of boxes and texts placed where the source says (statement, summary, letter)."""
    modello, pagine = None, []
    for numero, riga in enumerate(edizione.componi(sorgente.read_text(encoding="utf-8")).splitlines(), 1):
        riga = riga.strip()
        if not riga or riga.startswith("#"):
            continue
        testa, _, etichetta = riga.partition("|")
        etichetta = etichetta.strip()
        parti = testa.split()
        tipo = parti[0]
        if tipo == "modello":
            modello = parti[1]
        elif tipo == "pagina":
            p = Pagina()
            p.misura = (float(parti[1]), float(parti[2]))
            pagine.append(p)
        elif tipo == "testo":
            x, y, dim = (float(v) for v in parti[1:4])
            pagine[-1].testo(x, y, dim, etichetta)
        elif tipo == "griglia":
            # SIGLA TOP PASSO: the lines of the section's page with their wording at the left and a
            # box per column the form has, under the columns' wording
            griglia(pagine[-1], parti[1], float(parti[2]), float(parti[3]))
        elif tipo in ("campo", "voce"):
            # a box: name left top width height | caption ("@N#P", "@N:column": from the definitions),
            # the caption above it; "voce": name left top width height captionwidth | caption, the
            # caption at its left on up to two lines
            nome, (l, t, w, h) = parti[1], (float(v) for v in parti[2:6])
            m = re.fullmatch(r"@(\d+)([#:])(\S+)", etichetta)
            if m:
                etichetta = defs.didascalia(int(m.group(1)), ("#" if m.group(2) == "#" else "") + m.group(3), False)
            p = pagine[-1]
            if not etichetta:
                pass  # the box's own text is beside it
            elif tipo == "campo":
                didascalia = impagina.al_piu(impagina.a_capo(etichetta, w, 6), 1, w, 6)[0]
                p.testo(l, t - 7.5, 6, didascalia, grigio=0.3)
            else:
                cw = float(parti[6])
                linee = impagina.al_piu(impagina.a_capo(etichetta, cw, 6), 2, cw, 6)
                alto = t + (h - len(linee) * 7) / 2
                for i, linea in enumerate(linee):
                    p.testo(l - cw - 2, alto + i * 7, 6, linea, grigio=0.3)
            p.riquadri.append((l, t, w, h))
            p.campi.append((nome, l, t, w, h, etichetta))
        else:
            sys.exit(f"{sorgente.name}:{numero}: riga non riconosciuta")
    if not modello or not pagine:
        sys.exit(f"{sorgente.name}: modello o pagina mancante")
    for p in pagine:
        p.campi.sort(key=lambda b: (b[2], b[1]))
    return modello, pagine


def griglia(p, sigla, top, passo):
    """The lines of section sigla's page as a table: the line's number and wording, then a box per
    column named as its code; columns the line has not are left blank."""
    q = next((q for q in leggi_quadri() if q["codice"] == sigla), None)
    if q is None:
        sys.exit(f"griglia: nessuna pagina {sigla}")
    righi = {}
    for codice, _ in q["codici"]:
        if codice[5:].isdigit():
            righi.setdefault(codice[:5], []).append(int(codice[5:]))
    colonne = sorted({c for cs in righi.values() for c in cs})
    x0, larghezza, spazio = 195.0, 70.0, 4.0
    for i, c in enumerate(colonne):
        dicitura = next((t for k, t in q["diciture"].items() if int(k[5:]) == c), f"Colonna {c}")
        for n, linea in enumerate(impagina.al_piu(impagina.a_capo(dicitura, larghezza, 6), 3, larghezza, 6)):
            p.testo(x0 + i * (larghezza + spazio), top + n * 7, 6, linea, grigio=0.3)
    y = top + 24
    for prefisso, cs in sorted(righi.items()):
        testo = f"{sigla}{int(prefisso[2:])} " + q["righi"].get(prefisso, "")
        linee = impagina.al_piu(impagina.a_capo(testo.strip(), x0 - 44, 6), 2, x0 - 44, 6)
        for n, linea in enumerate(linee):
            p.testo(40, y + (12 - len(linee) * 7) / 2 + n * 7, 6, linea)
        for c in cs:
            l = x0 + colonne.index(c) * (larghezza + spazio)
            nome = f"{prefisso}{c:03d}"
            p.riquadri.append((l, y, larghezza, 12))
            p.campi.append((nome, l, y, larghezza, 12, ""))
        y += passo


# --- the pages of the return

NUMERI = {"NU", "NP", "N", "$", "PC", "Q", "QU", "VP", "VN", "NV", "O", "FZ"} | {"N%d" % i for i in range(1, 12)}
IMPORTI = {"NU", "NP", "O", "FZ"}  # amounts, or counts the definitions tell apart
QUANTITA = {"$", "Q", "QU", "VP", "VN", "NV"}  # numbers with their decimals
# The print format of the layout (".DPD") by kind of box: 8 amount in whole euros, 4 check box,
# 5 date, 1 text, 9 code (its leading zeros kept), 0 any other number (leading zeros removed,
# right-aligned).
TIPI_CAMPO = {"importo": 8, "casella": 4, "data": 5, "testo": 1, "codice": 9}


def tipo_casella(formato, colonna=None, testo=""):
    """The kind of a box (impagina.Casella) from the field's telematic format and, for the numbers
    the format leaves open (NP, NU: an amount, or a count of days, months, items), from the
    definitions: the input kind of the column's mask field and its wording."""
    if formato == "CB":
        return "casella"
    if formato in ("D", "DT"):
        return "data"
    if formato == "DA":
        return "anno"
    if formato == "PC":
        return "percentuale"
    if formato in IMPORTI:
        parole = (testo or "").lower()
        tipo_input = colonna.tinput if colonna is not None else 0
        if tipo_input == 15 or re.search(r"\bmesi\b", parole):
            return "mesi"
        if re.search(r"\bgiorni\b", parole):
            return "giorni"
        if re.match(r"anno\b", parole):
            return "anno"
        if tipo_input == 6 or re.match(r"percentuale\b", parole):
            return "percentuale"
        if tipo_input in (9, 10) or re.match(r"(n\.|mod\. ?n\.)(\s|$)", parole) or re.search(r"\bnumero\b", parole):
            return "numero"
        return "importo"
    if formato in QUANTITA:
        return "numero"
    if formato in NUMERI:
        return "codice"
    return "testo"


def tipo_campo(tipo):
    """The layout's print format of a kind of box."""
    return TIPI_CAMPO.get(tipo, 0)


def caratteri(formato, colonna):
    """The length of a field's value by its format, or by its column for a text."""
    m = re.fullmatch(r"N(\d+)", formato)
    if m:
        return int(m.group(1))
    fissi = {"CF": 16, "CN": 11, "PN": 2, "PR": 2, "DA": 4, "PC": 7, "$": 7, "QU": 10, "N": 10}
    if formato in fissi:
        return fissi[formato]
    if colonna is not None and colonna.tipo in ("A", "M") and colonna.lung:
        return colonna.lung
    return 30


def leggi_quadri():
    """The pages of the return: those the section sources register (code, layout, template, title and
    the field maps their steps of the supply file use), with what quadri/quadri.txt adds to them
    ("campi"), and quadri.txt's own pages ("quadro")."""
    _, sorgenti = definizioni.leggi_sorgenti()

    def pagina(codice, layout, template, titolo):
        return {"codice": codice, "layout": layout, "template": template, "titolo": titolo,
                "codici": [], "posizioni": [], "calcoli": [], "colonne": [], "etichette": {},
                "diciture": {}, "caratteri": {}, "righi": {}, "parti": {}, "tipi": {}}

    def aggiungi_mappa(q, nome):
        for linea in (DATI / nome).read_text(encoding="ascii").splitlines():
            campi = linea.split("|")
            if len(campi) >= 3 and campi[0].strip():
                q["codici"].append((campi[0], campi[2].strip()))

    quadri, registrate = [], {}
    for r, mappe in registro.pagine_stampa(registro.leggi(sorgenti)):
        p = r.stampa
        q = pagina(p["codice"], p["layout"], p["template"], p["titolo"])
        for nome in mappe:
            aggiungi_mappa(q, nome)
        quadri.append(q)
        registrate[q["codice"]] = q
    sorgente = QUI / "quadri" / "quadri.txt"
    q = None
    for numero, riga in enumerate(edizione.componi(sorgente.read_text(encoding="utf-8")).splitlines(), 1):
        riga = riga.strip()
        if not riga or riga.startswith("#"):
            continue
        testa, _, titolo = riga.partition("|")
        parti = testa.split()
        tipo = parti[0]
        if tipo == "quadro":
            if parti[1] in registrate or any(x["codice"] == parti[1] for x in quadri):
                sys.exit(f"quadri.txt:{numero}: la pagina {parti[1]} c'è già (un quadro la registra: campi {parti[1]})")
            q = pagina(parti[1], parti[2], parti[3], titolo.strip())
            quadri.append(q)
            continue
        if tipo == "campi":
            if parti[1] not in registrate:
                sys.exit(f"quadri.txt:{numero}: nessun quadro registra la pagina {parti[1]}")
            q = registrate[parti[1]]
            continue
        if q is None:
            sys.exit(f"quadri.txt:{numero}: riga prima del primo quadro")
        if tipo == "mappa":
            aggiungi_mappa(q, parti[1])
        elif tipo == "righe":
            # "| N": the wordings are those of table N (its codes by column, its mask's "col. n – ...")
            for rigo in range(int(parti[2]), int(parti[3]) + 1):
                for colonna in parti[4:]:
                    c, _, formato = colonna.partition(":")
                    q["codici"].append((f"{parti[1]}{rigo:03d}{c}", formato))
                    if titolo.strip():
                        q["etichette"][f"{parti[1]}{rigo:03d}{c}"] = int(titolo)
        elif tipo == "codice":
            q["codici"].append((parti[1], parti[2] if len(parti) > 2 else ""))
            if titolo.strip():
                q["etichette"][parti[1]] = int(titolo)
        elif tipo == "posizione":
            q["posizioni"].append((parti[1], int(parti[2]), int(parti[3]), int(parti[4])))
        elif tipo == "calcolo":
            q["calcoli"].append((parti[1], parti[2]))
        elif tipo == "colonna":
            # a box filled with a column of a table: name source column type
            q["colonne"].append((parti[1], parti[2], parti[3], int(parti[4])))
        elif tipo == "dicitura":
            # the form's wording of a column the definitions do not word: SIGLA DA[-A] COLONNA
            # [CARATTERI], the characters of a text the definitions do not measure
            da, _, a = parti[2].partition("-")
            for rigo in range(int(da), int(a or da) + 1):
                q["diciture"][f"{parti[1]}{rigo:03d}{parti[3]}"] = titolo.strip()
                if len(parti) > 4:
                    q["caratteri"][f"{parti[1]}{rigo:03d}{parti[3]}"] = int(parti[4])
        elif tipo == "rigo":
            # the form's wording of a line: SIGLA NUMERO
            q["righi"][f"{parti[1]}{int(parti[2]):03d}"] = titolo.strip()
        elif tipo == "parte":
            # the heading of the part of the form that begins at a line: SIGLA NUMERO
            q["parti"][f"{parti[1]}{int(parti[2]):03d}"] = titolo.strip()
        elif tipo == "titolo":
            q["titolo"] = titolo.strip()
        else:
            sys.exit(f"quadri.txt:{numero}: riga non riconosciuta")
    for q in quadri:
        visti = set()
        for codice, _ in q["codici"]:
            if len(codice) != 8 or codice in visti:
                sys.exit(f"quadri.txt: codice {codice!r} del quadro {q['codice']} non valido o ripetuto")
            visti.add(codice)
        q["codici"].sort()
    return quadri


def colonna_del_codice(q, codice, defs):
    """The column of the definitions a code of the page files, or None: by its code, by the code of
    the line the field map numbers when it writes its rows ("000"), or by the same column of
    another line of the table the page names for it."""
    tabella = q["etichette"].get(codice)
    codici_tabella = defs.per_tabella.get(tabella, {}) if tabella is not None else defs.per_codice
    colonna = codici_tabella.get(codice) or codici_tabella.get(codice[:2] + "000" + codice[5:])
    if colonna is None and tabella is not None:
        simili = [c for k, c in codici_tabella.items() if k[:2] == codice[:2] and k[5:] == codice[5:]]
        colonna = simili[0] if simili else None
    return colonna


def righi_quadro(q, defs):
    """The parts and form lines of a section: its codes by line, each column a box of its kind
    (kinds also kept in q["tipi"] for the layout)."""
    per_rigo = {}
    for codice, formato in q["codici"]:
        per_rigo.setdefault(codice[:5], []).append((codice, formato))
    elementi = []
    for prefisso, codici in per_rigo.items():
        sigla, numero_rigo = prefisso[:2], prefisso[2:]
        rigo = int(numero_rigo) if numero_rigo.isdigit() else None
        if prefisso in q["parti"]:
            elementi.append(Titolo(q["parti"][prefisso]))
        caselle, testi = [], []
        for codice, formato in codici:
            numero_colonna = codice[5:].lstrip("0") or "0"
            tabella = q["etichette"].get(codice)
            colonna = colonna_del_codice(q, codice, defs)
            if codice in q["diciture"]:
                testo = q["diciture"][codice]
            elif colonna is not None:
                testo = testo_del_rigo(colonna.etichetta or colonna.descr)
            elif tabella is not None:
                testo = defs.modelli.get((tabella, sigla, rigo, numero_colonna)) or defs.modelli.get(
                    (tabella, sigla, None, numero_colonna), "")
            else:
                testo = ""
            testi.append(testo)
            tipo = tipo_casella(formato, colonna, testo)
            q["tipi"][codice] = tipo
            lunghezza = q["caratteri"].get(codice) or caratteri(formato, colonna)
            if tipo == "numero" and formato in IMPORTI:
                lunghezza = min(lunghezza, 10)  # a count of an amount's field: ten digits at most
            # column 0 is no column of the form: its box is captioned by its wording alone
            numero = "" if numero_colonna == "0" else numero_colonna
            caselle.append(Casella(codice, " ".join(t for t in (numero, testo) if t), tipo, lunghezza))
        testo_rigo = q["righi"].get(prefisso)
        if testo_rigo is None and len(caselle) == 1 and codici[0][0].endswith("001"):
            # one column: its wording is the line's
            testo_rigo = testi[0] or None
            caselle[0].didascalia = ""
        elif testo_rigo and len(caselle) == 1 and not testi[0]:
            caselle[0].didascalia = ""
        elif testo_rigo is None and len(caselle) > 2:
            # columns that all end with the same words ("Codice (altre variazioni in aumento)"): the
            # words are the line's, the columns keep what tells them apart
            # (a total at the end says its own words)
            finali = [re.search(r"\s*\(([^()]+)\)$", t) for t in testi]
            comune = {f.group(1) for f in finali if f}
            if len(comune) == 1 and all(finali[:-1]):
                parole = comune.pop()
                testo_rigo = parole[0].upper() + parole[1:]
                for c, t, f in zip(caselle, testi, finali):
                    if f:
                        c.didascalia = c.didascalia[:len(c.didascalia) - len(t)] + t[:f.start()]
        # the header of the section (line 0) has no line number on the form
        numero = None if rigo == 0 else sigla + (str(rigo) if rigo is not None else numero_rigo)
        elementi.append(Rigo(numero, testo_rigo, caselle))
    verifica_didascalie(q["codice"], elementi)
    verifica_tipi(q["codice"], elementi, dict(q["codici"]))
    return elementi


# What a box's caption may not be: a number, a code (its own or another), an internal name.
DIDASCALIA_INTERNA = [
    re.compile(r"^(?:\d+[A-Z]?|[A-Z]\d\d|[A-Z]{2}\d+[0-9A-Z]*|col(?:\.|onna)\s*[0-9A-Z]+|[a-z][a-z0-9]*_[a-z0-9_]*|key\d+)$"),
    re.compile(r"\brecord [A-Z]\b|\bposizion[ei] \d|\bcasella (?:di sola lettura|del record)|^sezione \d+$|"
               r"^campo \d+$", re.IGNORECASE),
    # a word every amount could carry says nothing of this one
    re.compile(r"^(?:importo|valore|dato|campo nascosto)$", re.IGNORECASE),
]
GENERICA = re.compile(r"importo|valore", re.IGNORECASE)


def didascalia_valida(didascalia, rigo=None):
    """True when a caption says in words what the box holds (a leading column number aside); a
    word every amount could carry ("Importo") says it only under the wording of its line."""
    testo = re.sub(r"^\d+[A-Z]?\s+", "", didascalia.strip()) if re.match(r"^\d+[A-Z]?\s+\S", didascalia.strip()) else didascalia.strip()
    if rigo and didascalia_valida(rigo) and GENERICA.fullmatch(testo):
        return True
    return bool(testo) and not any(r.search(testo) for r in DIDASCALIA_INTERNA)


def verifica_didascalie(pagina, elementi):
    """Stops on a box whose caption is empty, only a number, a code, an internal name or a bare
    "Importo" (a box alone on its line takes the line's wording, which must then say it)."""
    senza = [f"{e.numero or ''} ({e.testo!r})" for e in elementi if isinstance(e, Rigo)
             if e.testo is not None and not didascalia_valida(e.testo)]
    senza += [f"{c.nome} ({c.didascalia!r})" for e in elementi if isinstance(e, Rigo) for c in e.caselle
              if c.tipo != "firma" and not (not c.didascalia and e.testo and len(e.caselle) == 1)
              and not didascalia_valida(c.didascalia, e.testo)]
    if senza:
        sys.exit(f"{pagina}: caselle senza la dicitura del modello: " + ", ".join(senza))


# Words of a box that is a count, days or months, never an amount.
NON_IMPORTO = re.compile(r"\b(?:numero|giorni|mesi)\b|^(?:\d+[A-Z]?\s+)?n\.\s", re.IGNORECASE)


def verifica_tipi(pagina, elementi, formati):
    """Stops on a box that would print its value in a kind it is not: a count, days or months
    printed as an amount (",00"), a code that would lose its leading zeros."""
    sbagliate = []
    for e in elementi:
        if not isinstance(e, Rigo):
            continue
        for c in e.caselle:
            parole = c.didascalia or (e.testo if len(e.caselle) == 1 else "") or ""
            if c.tipo == "importo" and NON_IMPORTO.search(parole):
                sbagliate.append(f"{c.nome} ({parole!r} stampato come importo)")
            formato = formati.get(c.nome, "")
            if re.fullmatch(r"N\d+", formato) and tipo_campo(c.tipo) == 0:
                sbagliate.append(f"{c.nome} (codice {formato} stampato senza gli zeri iniziali)")
    if sbagliate:
        sys.exit(f"{pagina}: caselle di un tipo sbagliato: " + ", ".join(sbagliate))


TESTA_QUADRO = [("CF", "Codice fiscale", 380.0, 110.0), ("NMOD", "Mod. N.", 500.0, 60.0)]


def titolo_pagina(titolo):
    """A section's title in one style: "QUADRO XX - Wording"."""
    return re.sub(r"^quadro\s+([A-Z]{2})\s*[-–]\s*", lambda m: f"QUADRO {m.group(1)} - ", titolo.strip(), flags=re.IGNORECASE)


def pagine_quadro(q, defs):
    """The pages of a section's template: its parts and lines in code order under the title."""
    impaginazione = Impaginazione(titolo_pagina(q["titolo"]), TESTA_QUADRO, nota=NOTA_PAGINA)
    impaginazione.aggiungi(righi_quadro(q, defs))
    pagine = impaginazione.fine()
    impagina.verifica_area(q["codice"], pagine)
    return pagine


# The kind of box of a print format of the layout (the cover page's sources name the format).
TIPO_DA_CAMPO = {0: "numero", 1: "testo", 4: "casella", 5: "data", 7: "data", 8: "importo"}


def leggi_copertina(sorgente, defs, fonti):
    """The cover page: its parts ("sezione") and lines ("riga" and box names) as the source lists
    them; the caption of a box is the form's wording the source gives ("didascalia"), else the text
    beside its field on the cover page's mask (au_ and fi_ boxes: the description of the registry's
    column); a box the program keeps no value for is filled by hand ("amano"), a signature is a
    space to sign ("firma"); every labelled field of the mask is on the page but those the source
    leaves out ("nascosti", "fuori"). fonti: box name -> (print format, length) from the section's
    sources."""
    modello, titolo, nota, testa, maschera, elementi, nascosti = None, "", None, [], None, [], set()
    didascalie, amano, firme = {}, {}, {}
    for numero, riga in enumerate(edizione.componi(sorgente.read_text(encoding="utf-8")).splitlines(), 1):
        riga = riga.strip()
        if not riga or riga.startswith("#"):
            continue
        tipo, _, resto = riga.partition(" ")
        resto = resto.strip()
        testa_riga, _, testo = resto.partition("|")
        parti, testo = testa_riga.split(), testo.strip()
        if tipo == "modello":
            modello = resto
        elif tipo == "titolo":
            titolo = resto
        elif tipo == "nota":
            nota = resto
        elif tipo == "testa":
            testa.append((parti[0], testo, 380.0, 110.0))
        elif tipo == "maschera":
            maschera = int(resto)
        elif tipo in ("nascosti", "fuori"):
            nascosti |= set(parti)
        elif tipo == "didascalia":
            didascalie[parti[0]] = testo
        elif tipo == "amano":
            # NOME TIPO CARATTERI | caption: a box of the form the program keeps no value for
            amano[parti[0]] = (parti[1], int(parti[2]), testo)
        elif tipo == "firma":
            # NOME LARGHEZZA ALTEZZA | caption
            firme[parti[0]] = (float(parti[1]), float(parti[2]), testo)
        elif tipo == "sezione":
            elementi.append(Titolo(resto))
        elif tipo == "riga":
            caselle = []
            for nome in parti:
                if nome in firme:
                    larghezza, altezza, didascalia = firme[nome]
                    caselle.append(Casella(nome, didascalia, "firma", 0, altezza, larghezza))
                elif nome in amano:
                    tipo_casella_, lunghezza, didascalia = amano[nome]
                    caselle.append(Casella(nome, didascalia, tipo_casella_, lunghezza))
                elif nome in fonti:
                    formato, lunghezza = fonti[nome]
                    didascalia = didascalie.get(nome) or didascalia_copertina(nome, maschera, defs)
                    caselle.append(Casella(nome, didascalia, TIPO_DA_CAMPO.get(formato, "testo"), lunghezza))
                else:
                    sys.exit(f"{sorgente.name}:{numero}: la casella {nome} non ha un valore in quadri.txt")
            elementi.append(Rigo(None, None, caselle))
        else:
            sys.exit(f"{sorgente.name}:{numero}: riga non riconosciuta")
    posti = {c.nome for e in elementi if isinstance(e, Rigo) for c in e.caselle}
    mancanti = [c for c in defs.campi_maschera.get(maschera, []) if c not in posti and c not in nascosti]
    if mancanti:
        sys.exit(f"{sorgente.name}: campi della maschera senza casella: {' '.join(mancanti)}")
    verifica_didascalie(modello, elementi)
    impaginazione = Impaginazione(titolo, testa, nota, nota=NOTA_PAGINA)
    impaginazione.aggiungi(elementi)
    pagine = impaginazione.fine()
    impagina.verifica_area(modello, pagine)
    return modello, pagine


# The prefixes of the boxes of the registry: the table whose column names the box.
REGISTRO = {"au_": 0, "fi_": 0, "aa_": "au-altro"}


def didascalia_copertina(nome, maschera, defs):
    if nome[:3] in REGISTRO:
        return defs.didascalia(REGISTRO[nome[:3]], nome[3:])
    return defs.didascalia(maschera, nome)


def layout_dpd(q):
    """The layout of a section: the computed boxes, then record B's boxes, the columns read from
    tables, then one entry per code, printed as its kind of box (q["tipi"], from the pages)."""
    righe = []

    def voce(nome, **chiavi):
        righe.append(f"[{nome}]")
        righe.extend(f"{k}={v}" for k, v in chiavi.items())
        righe.append("")

    if q["template"] == "=" or q["calcoli"]:
        for nome, casella in q["calcoli"]:
            voce(nome, **{"Tipo Record": 2, "Nome Campo PDF": casella, "Tipo Campo": 1, "Test": "N"})
    else:
        voce("CF", **{"Tipo Record": 2, "Nome Campo PDF": "CF", "Tipo Campo": 1, "Test": "N"})
        voce("NMOD", **{"Tipo Record": 2, "Nome Campo PDF": "NMOD", "Tipo Campo": 1, "Test": "N"})
    for casella, inizio, lunghezza, tipo in q["posizioni"]:
        voce(casella, **{"Tipo Record": 1, "Pos Tipo": "B", "Pos Start": inizio, "Pos Len": lunghezza,
                         "Tipo Campo": tipo, "Nome Campo PDF": casella})
    for casella, fonte, colonna, tipo in q["colonne"]:
        voce(casella, **{"Tipo Record": 3, "Pos Tipo": fonte, "Colonna": colonna, "Tipo Campo": tipo,
                         "Nome Campo PDF": casella})
    for codice, formato in q["codici"]:
        tipo = q["tipi"].get(codice) or tipo_casella(formato)
        voce(codice, **{"Tipo Record": 0, "Pos Tipo": "C", "Tipo Campo": tipo_campo(tipo), "Nome Campo PDF": codice})
    return "\r\n".join(righe).encode("utf-8")


def fonti_copertina(q, defs):
    """Box name -> (print format, length) of the cover page's sources."""
    fonti = {}
    for _, casella in q["calcoli"]:
        fonti[casella] = (1, 16)
    for casella, _, lunghezza, tipo in q["posizioni"]:
        fonti[casella] = (tipo, lunghezza)
    for casella, fonte, colonna, tipo in q["colonne"]:
        c = defs.colonna(0 if fonte in ("AU", "FI") else 3, colonna)
        fonti[casella] = (tipo, c.lung or 6)
    return fonti


def sorgente_layout(layout):
    """La sorgente di un layout che porta l'edizione nel nome ("kqw-2025-copertina"): copertina.txt."""
    return QUI / (re.sub(r"(?i)^(%s-)?%s-" % (re.escape(edizione.SIGLA), edizione.ANNO), "", layout) + ".txt")


def file_quadri(defs):
    """Every file the sections' print needs: (name in data/, bytes)."""
    for q in leggi_quadri():
        if q["template"] == "=":
            modello, pagine = leggi_copertina(sorgente_layout(q["layout"]), defs, fonti_copertina(q, defs))
            yield modello + ".pdf", pdf(pagine, numerati=True)
            yield modello + ".ini", mappa(pagine)
        else:
            pagine = pagine_quadro(q, defs)
            yield q["template"].lower() + ".pdf", pdf(pagine, numerati=True)
            yield q["template"].lower() + ".ini", mappa(pagine)
        yield q["layout"].lower() + ".dpd", layout_dpd(q)


# --- PDF and map

def n(v):
    t = f"{v:.2f}".rstrip("0").rstrip(".")
    return t if t != "-0" else "0"


def stringa(testo):
    b = testo.encode("cp1252")
    out = bytearray(b"(")
    for c in b:
        if c in b"()\\":
            out += b"\\" + bytes([c])
        elif c < 32 or c > 126:
            out += b"\\%03o" % c
        else:
            out.append(c)
    return bytes(out + b")")


def pdf(pagine, numerati=False):
    """numerati: the form fields of pages after the first take "_p<n>" (a box repeated on every page)."""
    oggetti = []  # bodies, object number = index + 1

    def nuovo(corpo=b""):
        oggetti.append(corpo)
        return len(oggetti)

    catalogo, albero, font, grassetto, acroform = nuovo(), nuovo(), nuovo(), nuovo(), nuovo()
    oggetti[font - 1] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    oggetti[grassetto - 1] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"
    figli, campi = [], []
    for indice, pagina in enumerate(pagine, 1):
        larghezza, altezza = pagina.misura
        comandi = [b"0.55 G 0.5 w"]
        for l, t, w, h in pagina.riquadri:
            comandi.append(b"%s %s %s %s re S" % tuple(n(v).encode() for v in (l, altezza - t - h, w, h)))
        for x1, y1, x2, y2 in pagina.linee:
            comandi.append(b"%s %s m %s %s l S" % tuple(n(v).encode() for v in (x1, altezza - y1, x2, altezza - y2)))
        for x, y, dim, testo, bold, grigio in pagina.testi:
            # the top of the line at y: the baseline four fifths of the size below it
            comandi.append(b"BT /%s %s Tf %s g %s %s Td %s Tj ET" % (
                b"HeBo" if bold else b"Helv", n(dim).encode(), n(grigio).encode(), n(x).encode(),
                n(altezza - y - dim * 0.8).encode(), stringa(testo)))
        flusso = b"\n".join(comandi)
        contenuto = nuovo(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(flusso), flusso))
        numeroPagina = nuovo()
        annotazioni = []
        for nome, l, t, w, h, _ in pagina.campi:
            rett = " ".join(n(v) for v in (l, altezza - t - h, l + w, altezza - t))
            campo = nuovo(b"<< /Type /Annot /Subtype /Widget /FT /Tx /T %s /Rect [%s] /F 4 /P %d 0 R /DA (/Helv 0 Tf 0 g) >>"
                          % (stringa(nome + (f"_p{indice}" if numerati and indice > 1 else "")), rett.encode(), numeroPagina))
            annotazioni.append(campo)
            campi.append(campo)
        oggetti[numeroPagina - 1] = (
            b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %s %s] /Resources << /Font << /Helv %d 0 R /HeBo %d 0 R >> >> "
            b"/Contents %d 0 R /Annots [%s] >>"
            % (albero, n(larghezza).encode(), n(altezza).encode(), font, grassetto, contenuto,
               b" ".join(b"%d 0 R" % a for a in annotazioni)))
        figli.append(numeroPagina)
    oggetti[albero - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % f for f in figli), len(figli))
    oggetti[acroform - 1] = b"<< /Fields [%s] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv %d 0 R >> >> >>" % (
        b" ".join(b"%d 0 R" % c for c in campi), font)
    oggetti[catalogo - 1] = b"<< /Type /Catalog /Pages %d 0 R /AcroForm %d 0 R >>" % (albero, acroform)
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    posizioni = []
    for i, corpo in enumerate(oggetti, 1):
        posizioni.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, corpo)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(oggetti) + 1)
    for p in posizioni:
        out += b"%010d 00000 n \n" % p
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(oggetti) + 1, catalogo, xref)
    return bytes(out)


def mappa(pagine):
    righe = []
    for i, pagina in enumerate(pagine, 1):
        righe.append(f"[Pagina{i}]")
        for nome, l, t, w, h, _ in pagina.campi:
            righe.append(f"{nome}=" + "".join(n(v).replace(".", ",") + ";" for v in (l, t, w, h)))
        righe.append("")
    return "\r\n".join(righe).encode("utf-8")


def superati(generati):
    """I file di data/ che un'esecuzione di prima ha scritto e questa non scrive: i modelli (.pdf con la
    loro mappa .ini) e i layout (.dpd) di un'edizione di prima o di una pagina che non c'e' piu'."""
    nomi = {n.lower() for n in generati}
    for file in sorted(DATI.iterdir()):
        nome = file.name.lower()
        if nome.endswith((".pdf", ".dpd")) and nome not in nomi:
            yield file
            mappa_modello = file.with_suffix(".ini")
            if nome.endswith(".pdf") and mappa_modello.exists():
                yield mappa_modello


def main():
    verifica = "--verifica" in sys.argv
    try:
        defs = Definizioni()
    except (definizioni.ErroreSorgente, riporto.ErroreRiporto) as e:
        sys.exit("errore: %s" % e)
    copertine = {sorgente_layout(q["layout"]).name for q in leggi_quadri() if q["template"] == "="}
    diversi = []
    generati = []
    for sorgente in sorted(QUI.glob("*.txt")):
        if sorgente.name in copertine:
            continue
        modello, pagine = leggi(sorgente, defs)
        generati += [(modello + ".pdf", pdf(pagine)), (modello + ".ini", mappa(pagine))]
    generati += list(file_quadri(defs))
    for nome, dati in generati:
        file = DATI / nome
        if verifica:
            if not file.exists() or file.read_bytes() != dati:
                diversi.append(file.name)
        else:
            file.write_bytes(dati)
    for file in superati([n for n, _ in generati]):
        if verifica:
            diversi.append(file.name + " (non viene da nessuna sorgente)")
        else:
            file.unlink()
    if diversi:
        sys.exit("Da rigenerare con tools/modelli/genera.py: " + ", ".join(diversi))


if __name__ == "__main__":
    main()
