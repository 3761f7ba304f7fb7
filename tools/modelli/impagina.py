"""The layout of the generated form pages, line by line as the model is: a heading per part, a line
per form line with its number and wording at the left and its columns at the right, each column a
box with its number and wording above it, an amount box with ",00" printed at its right end (a
percentage with "%"), every box as wide as the field's value needs (days, months and years their
few digits). Pages are A4, laid out from the top down; a page that is full continues on the next
one, which repeats the title, the tax-code and module boxes and the heading of the part under way.

Text is measured with Helvetica's metrics (read from the program's own table in
src/print/core/fontstandard.cpp), so no text of the page runs over another or out of the page.
Values are drawn by the program in Courier Bold: 6 points a character at size 10.
"""
import pathlib
import re

QUI = pathlib.Path(__file__).resolve().parent
RADICE = QUI.parent.parent

LARGHEZZA, ALTEZZA = 595.0, 842.0
SINISTRA, DESTRA = 30.0, 565.0
FONDO = 808.0                    # below: the print-date or protocol line
NUMERO_W = 34.0                  # the line number ("RF120")
TESTO_X, TESTO_W = 66.0, 140.0   # the line's wording
CASELLE_X = 212.0                # the columns
ALTEZZA_CASELLA = 15.0
SPAZIO_CASELLE = 8.0
DIM_DIDASCALIA, PASSO_DIDASCALIA = 6.0, 7.0
DIM_TESTO, PASSO_TESTO = 7.0, 8.0
VIRGOLA_ZERO = 16.0              # the ",00" part of an amount box
PERCENTO = 10.0                  # the "%" part of a percentage box
CARATTERE_VALORE = 6.0           # Courier Bold at size 10
RIGA_NOTA = 812.0                # the short line every page of the return carries
INIZIO = 74.0                    # the first line under a page's heading


def _larghezze_helvetica():
    sorgente = (RADICE / "src" / "print" / "core" / "fontstandard.cpp").read_text(encoding="utf-8")
    trovato = re.search(r"LarghezzeHelvetica = \{(.*?)\};", sorgente, re.S)
    numeri = [int(x) for x in re.findall(r"\d+", trovato.group(1))] if trovato else []
    if len(numeri) != 224:
        raise SystemExit("fontstandard.cpp: larghezze di Helvetica non trovate")
    return numeri


HELVETICA = _larghezze_helvetica()


def larghezza(testo, dimensione, grassetto=False):
    """Width in points; bold is measured a sixth wider than Helvetica, which it never exceeds."""
    millesimi = sum(HELVETICA[c - 32] if c >= 32 else 0 for c in testo.encode("cp1252", "replace"))
    return millesimi * dimensione / 1000.0 * (7 / 6 if grassetto else 1)


def a_capo(testo, misura, dimensione, grassetto=False):
    """The text's lines within misura points; a word longer than the line is cut on characters."""
    righe = []
    for paragrafo in testo.split("\n"):
        riga = ""
        for parola in paragrafo.split():
            prova = parola if not riga else riga + " " + parola
            if larghezza(prova, dimensione, grassetto) <= misura:
                riga = prova
                continue
            if riga:
                righe.append(riga)
            riga = ""
            while larghezza(parola, dimensione, grassetto) > misura:
                n = len(parola)
                while n > 1 and larghezza(parola[:n], dimensione, grassetto) > misura:
                    n -= 1
                righe.append(parola[:n])
                parola = parola[n:]
            riga = parola
        righe.append(riga)
    return [r for r in righe if r] or [""]


def al_piu(righe, quante, misura, dimensione, grassetto=False):
    """At most quante lines, the last one closed by "..." when text was left out."""
    if len(righe) <= quante:
        return righe
    ultima = righe[quante - 1]
    while ultima and larghezza(ultima + "...", dimensione, grassetto) > misura:
        ultima = ultima[:-1].rstrip()
    return righe[:quante - 1] + [ultima + "..."]


# The kinds of box and the characters their value takes (None: the field's own length).
CARATTERI_TIPO = {"giorni": 3, "mesi": 2, "anno": 4, "percentuale": 6}
# The kinds that print a number (right-aligned, without ",00").
NUMERICI = {"numero", "codice", "giorni", "mesi", "anno", "percentuale"}


class Casella:
    """A box of the page. tipo: importo (whole euros, ",00" printed), giorni, mesi, anno, numero (a
    count or a quantity), percentuale ("%" printed), codice, testo, data, casella, or firma (a space
    to sign by hand, no field); caratteri: the value's length."""

    def __init__(self, nome, didascalia, tipo, caratteri=0, altezza=ALTEZZA_CASELLA, larghezza=None):
        self.nome, self.didascalia, self.tipo, self.caratteri = nome, didascalia or "", tipo, caratteri
        self.altezza, self._larghezza = altezza, larghezza

    def larghezza(self, massimo):
        if self._larghezza:
            return min(massimo, self._larghezza)
        if self.tipo == "importo":
            # 11 digits, their separators and a sign, then ",00"
            return 15 * CARATTERE_VALORE + 4 + VIRGOLA_ZERO
        if self.tipo == "casella":
            return ALTEZZA_CASELLA
        if self.tipo == "data":
            return 80.0  # "31 12 2025" at size 10, with room on both sides
        caratteri = CARATTERI_TIPO.get(self.tipo, self.caratteri)
        if self.tipo == "percentuale":
            return caratteri * CARATTERE_VALORE + 8 + PERCENTO
        minimo = 24.0 if self.tipo in NUMERICI else 40.0
        return min(massimo, max(minimo, caratteri * CARATTERE_VALORE + 8))


class Rigo:
    """A form line: its number ("RF4", or none), its wording (or none) and its boxes."""

    def __init__(self, numero, testo, caselle):
        self.numero, self.testo, self.caselle = numero, testo, caselle


class Titolo:
    """The heading of a part of the form; a page that goes on with the part repeats it."""

    def __init__(self, testo):
        self.testo = testo


class Pagina:
    def __init__(self):
        self.misura = (LARGHEZZA, ALTEZZA)
        self.testi = []     # (x, top, size, text, bold, grey)
        self.riquadri = []  # (left, top, width, height): drawn boxes
        self.linee = []     # (x1, y1, x2, y2)
        self.campi = []     # (name, left, top, width, height, label): the map's boxes

    def testo(self, x, top, dimensione, testo, grassetto=False, grigio=0.0):
        self.testi.append((x, top, dimensione, testo, grassetto, grigio))


class Impaginazione:
    """Lays the elements out on pages. caselle_testa: the header's boxes, (name, caption, left,
    width), drawn at the top right of every page; prima_nota: a line under the title of the first
    page only; nota: a short line at the foot of every page."""

    def __init__(self, titolo, caselle_testa, prima_nota=None, nota=None):
        self.titolo, self.caselle_testa, self.prima_nota, self.nota = titolo, caselle_testa, prima_nota, nota
        self.pagine = []
        self.y = 0.0
        self.parte = None  # the heading of the part being laid out

    def _nuova_pagina(self):
        p = Pagina()
        destra_titolo = min(x for _, _, x, _ in self.caselle_testa) - 10 if self.caselle_testa else DESTRA
        misura = destra_titolo - SINISTRA
        dimensione = 11.0
        righe = a_capo(self.titolo, misura, dimensione, True)
        while len(righe) > 2 and dimensione > 7:
            dimensione -= 0.5
            righe = a_capo(self.titolo, misura, dimensione, True)
        righe = al_piu(righe, 2, misura, dimensione, True)
        for i, r in enumerate(righe):
            p.testo(SINISTRA, 26 + i * (dimensione + 2), dimensione, r, True)
        for nome, didascalia, x, w in self.caselle_testa:
            p.testo(x, 26, DIM_DIDASCALIA, didascalia, grigio=0.3)
            p.riquadri.append((x, 34, w, 16))
            p.campi.append((nome, x, 34, w, 16, didascalia))
        if self.prima_nota and not self.pagine:
            nota = al_piu(a_capo(self.prima_nota, DESTRA - SINISTRA, DIM_TESTO), 1, DESTRA - SINISTRA, DIM_TESTO)
            p.testo(SINISTRA, 56, DIM_TESTO, nota[0])
        if self.nota:
            nota = al_piu(a_capo(self.nota, DESTRA - SINISTRA, DIM_DIDASCALIA), 1, DESTRA - SINISTRA, DIM_DIDASCALIA)
            p.testo(SINISTRA, RIGA_NOTA, DIM_DIDASCALIA, nota[0], grigio=0.3)
        p.linee.append((SINISTRA, 67, DESTRA, 67))
        self.pagine.append(p)
        self.y = INIZIO
        return p

    def _intestazione(self, testo):
        p = self.pagine[-1]
        linee = al_piu(a_capo(testo, DESTRA - SINISTRA, 8, True), 1, DESTRA - SINISTRA, 8, True)
        p.testo(SINISTRA, self.y + 2, 8, linee[0], True)
        p.linee.append((SINISTRA, self.y + 12, DESTRA, self.y + 12))
        self.y += 16.0

    def _pagina_seguente(self):
        """A new page; the part under way goes on there under its heading."""
        self._nuova_pagina()
        if self.parte:
            self._intestazione(self.parte + " (segue)")

    def _didascalia(self, casella, misura):
        """The caption's lines and the cell's width: a caption too long for a narrow box widens the cell."""
        if not casella.didascalia:
            return [], misura
        # no word is cut
        misura = max([misura] + [larghezza(p, DIM_DIDASCALIA) + 1 for p in casella.didascalia.split()])
        righe = a_capo(casella.didascalia, misura, DIM_DIDASCALIA)
        if len(righe) > 2:
            misura = min(max(misura, larghezza(casella.didascalia, DIM_DIDASCALIA) / 2 + 6), 170.0)
            righe = a_capo(casella.didascalia, misura, DIM_DIDASCALIA)
        return al_piu(righe, 3, misura, DIM_DIDASCALIA), misura

    def _righe_di_caselle(self, caselle, x0):
        """The boxes in rows within the columns' area: [(height of captions, [(box, lines, x, cell width)])]."""
        area = DESTRA - x0
        celle = []
        for c in caselle:
            w = c.larghezza(area)
            linee, cella = self._didascalia(c, max(w, 40.0) if c.didascalia else w)
            celle.append((c, linee, min(max(cella, w), area), w))
        righe, corrente, x = [], [], x0
        for i, (c, linee, cella, w) in enumerate(celle):
            # a code stays beside the amount that follows it
            if c.tipo == "codice" and i + 1 < len(celle) and celle[i + 1][0].tipo != "codice":
                serve = cella + SPAZIO_CASELLE + celle[i + 1][2]
            else:
                serve = cella
            if corrente and x + serve > DESTRA:
                righe.append(corrente)
                corrente, x = [], x0
            corrente.append((c, linee, x, cella, w))
            x += cella + SPAZIO_CASELLE
        if corrente:
            righe.append(corrente)
        return [(max(len(l) for _, l, _, _, _ in r) * PASSO_DIDASCALIA, r) for r in righe]

    def _misura_rigo(self, rigo):
        x0 = SINISTRA if rigo.numero is None and rigo.testo is None else CASELLE_X
        righe = self._righe_di_caselle(rigo.caselle, x0)
        altezza_caselle = sum(h + max(c.altezza for c, _, _, _, _ in r) for h, r in righe) + 4 * (len(righe) - 1)
        testo_x = TESTO_X if rigo.numero is not None else SINISTRA
        misura_testo = CASELLE_X - 6 - testo_x
        linee = a_capo(rigo.testo, misura_testo, DIM_TESTO) if rigo.testo else []
        prima = righe[0][0] if righe else 0.0
        altezza_testo = prima + 4 + len(linee) * PASSO_TESTO if linee else 0.0
        return righe, x0, testo_x, linee, max(altezza_caselle, altezza_testo, ALTEZZA_CASELLA)

    def _prima_parte(self, rigo):
        """The height a line needs on a page: all of it, or its first row of boxes when it is
        taller than a page and goes on on the next."""
        righe, _, _, _, altezza = self._misura_rigo(rigo)
        if altezza <= FONDO - INIZIO - 16.0 or not righe:
            return altezza
        h, celle = righe[0]
        return h + max(c.altezza for c, _, _, _, _ in celle)

    def aggiungi(self, elementi):
        """Lays out the elements (Titolo, Rigo) in order."""
        if not self.pagine:
            self._nuova_pagina()
        i = 0
        while i < len(elementi):
            e = elementi[i]
            if isinstance(e, Titolo):
                # kept with the first line after it
                seguito = elementi[i + 1] if i + 1 < len(elementi) and isinstance(elementi[i + 1], Rigo) else None
                serve = 16.0 + (self._prima_parte(seguito) + 6 if seguito else 0)
                if self.y + serve > FONDO and self.y > INIZIO:
                    self._nuova_pagina()
                self._intestazione(e.testo)
                self.parte = e.testo
            else:
                self._rigo(e)
            i += 1
        return self.pagine

    def _rigo(self, rigo):
        righe, x0, testo_x, linee, altezza = self._misura_rigo(rigo)
        if self.y + altezza > FONDO and self.y > INIZIO:
            self._pagina_seguente()
        p = self.pagine[-1]
        y = self.y
        prima_casella = y + (righe[0][0] if righe else 0.0)
        if rigo.numero is not None:
            p.testo(SINISTRA, prima_casella + 4, 8, rigo.numero, True)
        for n, linea in enumerate(linee):
            p.testo(testo_x, prima_casella + 4 + n * PASSO_TESTO, DIM_TESTO, linea)
        fondo = max(prima_casella + 4 + len(linee) * PASSO_TESTO if linee else y, y + ALTEZZA_CASELLA)
        for altezza_didascalie, celle in righe:
            alta = altezza_didascalie + max(c.altezza for c, _, _, _, _ in celle)
            if y + alta > FONDO and y > INIZIO:
                # a line taller than what is left goes on at the top of the next page
                self._pagina_seguente()
                p, y = self.pagine[-1], self.y
                if rigo.numero is not None:
                    p.testo(SINISTRA, y + altezza_didascalie + 4, 8, rigo.numero, True)
                    p.testo(testo_x if rigo.testo else TESTO_X, y + altezza_didascalie + 4, DIM_TESTO, "(segue)")
                fondo = y
            top = y + altezza_didascalie
            for c, didascalia, x, cella, w in celle:
                for n, linea in enumerate(didascalia):
                    p.testo(x, y + n * PASSO_DIDASCALIA, DIM_DIDASCALIA, linea, grigio=0.3)
                p.riquadri.append((x, top, w, c.altezza))
                # the printed part of the value (",00" of whole euros, "%") at the box's right end
                coda = {"importo": (VIRGOLA_ZERO, ",00"), "percentuale": (PERCENTO, "%")}.get(c.tipo)
                if c.tipo == "firma":
                    pass  # signed by hand: no field
                elif coda:
                    valore = w - coda[0]
                    p.linee.append((x + valore, top + 3, x + valore, top + c.altezza - 3))
                    p.testo(x + valore + 2, top + 4, 8, coda[1], grigio=0.3)
                    p.campi.append((c.nome, x, top, valore, c.altezza, c.didascalia))
                else:
                    p.campi.append((c.nome, x, top, w, c.altezza, c.didascalia))
            y = top + max(c.altezza for c, _, _, _, _ in celle) + 4
            fondo = max(fondo, y - 4)
        self.y = max(fondo, self.y + ALTEZZA_CASELLA) + 7

    def fine(self):
        """The pages (the program numbers the pages of what it prints: a page without data is left out)."""
        for p in self.pagine:
            p.campi.sort(key=lambda b: (b[2], b[1]))
        return self.pagine


def fuori_area(pagine, margini=(SINISTRA, 20.0, DESTRA, FONDO)):
    """What lies outside the printable area (left, top, right, bottom) of these pages: boxes and texts
    as "page N: what", the short line at the foot of the page aside."""
    sinistra, alto, destra, basso = margini
    fuori = []
    for n, p in enumerate(pagine, 1):
        for l, t, w, h in p.riquadri:
            if l < sinistra - 0.5 or t < alto or l + w > destra + 0.5 or t + h > basso:
                fuori.append(f"pagina {n}: casella a {l:.0f},{t:.0f} di {w:.0f}x{h:.0f}")
        for nome, l, t, w, h, _ in p.campi:
            if l < sinistra - 0.5 or t < alto or l + w > destra + 0.5 or t + h > basso:
                fuori.append(f"pagina {n}: {nome}")
        for x, t, dimensione, testo, grassetto, _ in p.testi:
            if t == RIGA_NOTA:
                continue
            if x < sinistra - 0.5 or t < alto or x + larghezza(testo, dimensione, grassetto) > destra + 0.5 or t + dimensione > basso:
                fuori.append(f"pagina {n}: testo {testo!r}")
    return fuori


def verifica_area(nome, pagine, margini=(SINISTRA, 20.0, DESTRA, FONDO)):
    """Stops when a box or a text of the pages lies outside the printable area."""
    fuori = fuori_area(pagine, margini)
    if fuori:
        raise SystemExit(f"{nome}: fuori dall'area stampabile: " + ", ".join(fuori[:12])
                         + (f" e altri {len(fuori) - 12}" if len(fuori) > 12 else ""))
