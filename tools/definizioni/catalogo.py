#!/usr/bin/env python3
"""Il catalogo dei campi dell'Agenzia (codice e formato di ogni campo dei record C e D) e le nostre
eccezioni, per controllare i codici del telematico dei quadri.

Il catalogo non sta nel repository: si legge da REDDITI_REFERENCE_DIR (di default la cartella
shared/data accanto al checkout), file modello-sp-2026/campi-RSP-2026-formati.csv. E' quello
dell'edizione 2026: un rigo o una colonna del modello 2025 che il 2026 non ha piu' (o che ha con un
altro formato) sta in catalogo-eccezioni.txt, con il rigo del modello o delle istruzioni 2025 che lo
nomina.
Uso: python3 tools/definizioni/catalogo.py   (confronta ogni codice dei quadri e della tabella dei
campi scritti uno per uno con il catalogo e stampa le differenze, quadro per quadro)
"""
import collections
import os
import re
import sys

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))
FILE_CATALOGO = os.path.join("modello-sp-2026", "campi-RSP-2026-formati.csv")
FILE_ECCEZIONI = os.path.join(QUI, "catalogo-eccezioni.txt")
MODELLI = os.path.join(RADICE, "tools", "modelli", "quadri", "quadri.txt")
CODICE = re.compile(r"^[A-Z]{2}[0-9A-Z]{6}$")
# I quadri le cui colonne non sono ancora confrontate con il catalogo: i loro righi e colonne non
# risultano dai loro campi (i nomi dicono solo il numero del campo), e vanno accertati sul tracciato
# del modello 2025 prima di darne i codici. La verifica li salta, il test di ogni colonna compilata pure.
QUADRI_DA_CONFRONTARE = set()
# Le colonne di un quadro confrontato il cui rigo e colonna del modello 2025 non risultano ne' dal
# catalogo ne' dalle istruzioni: non hanno codice ne' motivo, la verifica controlla il resto del quadro
# e il telematico ferma la dichiarazione che ne ha una compilata ("accertare"), come per i quadri da
# confrontare. Quadro -> {colonna: perche'}.
COLONNE_DA_ACCERTARE = {
    "020-rs": {
        "rs_2902": ("seconda casella dei codici 1-3 dell'interpello: il rigo RS11 ne ha una sola colonna per "
            "le imposte sui redditi (col. 4, il campo 1902)"),
        "rs_2906": ("codice 1-3 accanto alla causa del campo 2905: il rigo RS11 ha i codici 1-3 solo nelle "
            "col. 4 e 6 (campi 1902 e 1903)"),
        "rs_6030": ("codice 1 o 2 dell'interpello (istanza non presentata o senza risposta positiva): RS11 "
            "col. 8 (casi particolari) vale 1 o 2, ma che cosa dica nel modello 2025 non risulta, e i campi con "
            "quei codici sono due (6030 e 21955)"),
        "rs_21954": "disapplicazione ai fini IVA (codici 1-3): il rigo RS11 non ha una colonna IVA",
        "rs_21955": ("codice 1 o 2 accanto alla disapplicazione IVA: come RS11 col. 8 (casi particolari), "
            "ma anche il campo 6030 ha quei codici"),
        "rs_5223": "importo entro il limite del campo 5022: nessun rigo del prospetto lo riporta",
        "rs_5030": ("codice da A a E: come RS47 col. 8 (categoria), ma i campi con questi codici sono due e "
            "il rigo ne ha uno"),
        "rs_5039": ("codice da A a E: come RS47 col. 8 (categoria), ma i campi con questi codici sono due e "
            "il rigo ne ha uno"),
        "rs_5014": ("tipo di rapporto finanziario (01-22, 98, 99): nessun campo del quadro RS ha questi "
            "codici"),
        "rs_6041": "importo mostrato con il quadro collegato RH, RD o RJ: il suo rigo non risulta",
        "rs_6042": "importo mostrato con il quadro collegato RH, RD o RJ: il suo rigo non risulta",
    },
    "017-rv": {
        "rv_224": "scissione totale o parziale, fusione propria o per incorporazione: campo dei blocchi di prima "
                  "che il modello 2025 e il catalogo non hanno",
        "rv_232": "codice 1 o 2 dei blocchi di prima, senza un rigo del modello 2025",
        "rv46_13": "importo del rigo 46, colonna 13, di un modello precedente: il rigo RV46 del 2025 ha due colonne",
    },
    "025-rx": dict(
        # righi di edizioni precedenti: nessun calcolo li riempie piu' (la ripresa scrive le imposte nei
        # righi RX5, RX12 e RX21), un valore rimasto va riportato a mano nel rigo del modello
        [("rx003%03d" % c, "rigo RX3 di edizioni precedenti (quadro RM, sez. V e VI): il modello mette l'imposta nel "
                           "rigo RX5, che non ha le colonne 2 e 5") for c in range(1, 6)] +
        [("rx006%03d" % c, "rigo RX6 di edizioni precedenti (la ripresa vi metteva l'imposta del rigo RQ24, ora nel "
                           "rigo RX12; il passaggio in F24 lo leggeva come quadro RQ, sez. III, ora rigo RX8)") for c in range(1, 6)] +
        [("rx009%03d" % c, "rigo RX9 di edizioni precedenti (quadro RQ, sez. VI B, rigo RQ25, col. 4, tributo 1821): "
                           "il modello non ha un rigo per questa imposta") for c in range(1, 6)] +
        [("rx010%03d" % c, "rigo RX10 di edizioni precedenti (quadro RQ, sez. VI B, rigo RQ25, col. 6, tributo 1823): "
                           "il modello non ha un rigo per questa imposta") for c in range(1, 6)] +
        [("rx%d_%d" % (r, c), "rigo RX%d con credito, due parti utilizzate e residuo: nel modello il rigo RX%d e' "
                              "un rigo d'imposta (debito, eccedenza, rimborso) o non c'e'" % (r, r))
         for r in (19, 20, 21, 22) for c in (1, 5, 6, 7)] +
        # la colonna 2 che il rigo del modello non ha: rimborso e credito da compensare vengono dall'eccedenza
        # (col. 3), un credito rimasto qui non conta e va riportato nell'eccedenza
        [("rx%03d002" % r, "colonna 2 del rigo RX%d, che il modello non ha: l'importo va nell'eccedenza di versamento "
                           "(col. 3), da cui vengono rimborso e credito da compensare" % r)
         for r in (4, 5, 7, 8, 11, 12, 13, 16, 17, 18)]),
    "089-ru": {"ru_144": ("campo del rigo RU100 dopo la base di calcolo (col. 8): le colonne del rigo (1-8, A1-A3, "
                          "B1) sono tutte dei campi 132-143")},
    # Quadro VO: dopo il 1402 la maschera da' di un campo solo il numero e i codici ammessi, e la serie dei
    # campi non ricalca i righi del modello (42 campi di rigo, 15 con un secondo campo, tre alternativi,
    # nessuno per i paesi dei righi VO10 e VO11); i campi dei righi VO16 e VO17 sono nella sorgente.
    "079-vo": dict(
        [("vo_%d" % n, "campo %d del quadro VO: la maschera ne da' solo i codici ammessi e nessuna fonte ne da' "
                       "il rigo (la serie dei campi non segue le caselle del modello)" % n)
         for n in list(range(1403, 1442)) + [11403, 11410] + list(range(11426, 11441)) + [11442, 14311]
         + [41435, 51436, 61437, 61438, 61440]] +
        [("vo_22012", "riga dell'Irlanda del Nord della tabella dei paesi: i righi VO16 e VO17 non ne hanno la casella"),
         ("vo_22022", "riga di San Marino della tabella dei paesi: i righi VO16 e VO17 non ne hanno la casella"),
         ("vo_22056", "campo della sola opzione dopo la tabella dei righi VO16 e VO17: il VO18 e' della sola "
                      "opzione, ma lo sono anche il VO27 e caselle del VO9 e del VO13")]),
}
# Codes that only the print of a section shows and the supply file never carries.
SOLO_STAMPA = {"RU001000"}


def cartella_riferimento():
    return os.environ.get("REDDITI_REFERENCE_DIR") or os.path.join(os.path.dirname(RADICE), "shared", "data")


def leggi_catalogo(cartella=None):
    """Codice -> formato; None quando il file non c'e'."""
    percorso = os.path.join(cartella or cartella_riferimento(), FILE_CATALOGO)
    if not os.path.exists(percorso):
        return None
    catalogo = {}
    with open(percorso, encoding="utf-8") as f:
        for n, riga in enumerate(f):
            riga = riga.strip()
            if n == 0 or not riga:
                continue
            codice, formato = riga.split(";")
            catalogo[codice] = formato
    return catalogo


class ErroreEccezioni(Exception):
    pass


def leggi_eccezioni(percorso=FILE_ECCEZIONI):
    """Codice -> (formato, motivo). Una riga: "CODICE FORMATO | motivo"; il codice puo' avere
    l'intervallo dei righi che lo ripetono ("RP015-030001": i righi da 15 a 30, colonna 001)."""
    eccezioni = {}
    with open(percorso, encoding="utf-8") as f:
        for n, riga in enumerate(f, 1):
            testo = riga.split(";")[0].strip() if riga.lstrip().startswith(";") else riga.strip()
            if not testo:
                continue
            testa, _, motivo = testo.partition("|")
            parti = testa.split()
            if len(parti) != 2 or not motivo.strip():
                raise ErroreEccezioni("%s:%d: atteso CODICE FORMATO | motivo" % (percorso, n))
            for codice in espandi_codice(parti[0]):
                if not CODICE.match(codice):
                    raise ErroreEccezioni("%s:%d: codice non valido %s" % (percorso, n, codice))
                if codice in eccezioni:
                    raise ErroreEccezioni("%s:%d: codice ripetuto %s" % (percorso, n, codice))
                eccezioni[codice] = (parti[1], motivo.strip())
    return eccezioni


def espandi_codice(testo):
    m = re.fullmatch(r"([A-Z]{2})(\d{3})-(\d{3})([0-9A-Z]{3})", testo)
    if not m:
        return [testo]
    return ["%s%03d%s" % (m.group(1), r, m.group(4)) for r in range(int(m.group(2)), int(m.group(3)) + 1)]


class Confronto:
    """Il giudizio del catalogo (con le eccezioni) su un codice e il suo formato."""

    def __init__(self, catalogo, eccezioni):
        self.catalogo, self.eccezioni = catalogo, eccezioni
        self.usate = set()

    def problema(self, codice, formato):
        """Il testo del problema, o None quando codice e formato sono quelli del catalogo o di un'eccezione."""
        if codice in self.eccezioni:
            self.usate.add(codice)
            atteso = self.eccezioni[codice][0]
            if formato != atteso:
                return "%s: formato %s, l'eccezione dice %s" % (codice, formato or "vuoto", atteso)
            return None
        if codice not in self.catalogo:
            return "%s: codice fuori dal catalogo" % codice
        if self.catalogo[codice] != formato:
            return "%s: formato %s, il catalogo dice %s" % (codice, formato or "vuoto", self.catalogo[codice] or "vuoto")
        return None

    def eccezioni_inutili(self):
        """Le eccezioni che nessun codice ha usato, o che il catalogo non rende necessarie."""
        problemi = []
        for codice, (formato, _) in sorted(self.eccezioni.items()):
            if codice not in self.usate:
                problemi.append("%s: eccezione che nessun codice usa" % codice)
            elif self.catalogo.get(codice) == formato and formato:
                problemi.append("%s: eccezione inutile, il catalogo ha lo stesso codice e formato" % codice)
        return problemi


def righe_mappa(quadro):
    """I righi di una mappa di un solo rigo (mappa_righe = DA-A), altrimenti None."""
    valore = quadro.meta.get("mappa_righe")
    if not valore:
        return None
    da, _, a = valore.partition("-")
    return range(int(da), int(a or da) + 1)


def codici_quadro(quadro):
    """(colonna, codice, formato) di ogni codice che il quadro scrive: i codici di una mappa di un
    solo rigo per ogni rigo che il telematico numera."""
    righe = righe_mappa(quadro)
    for c in quadro.colonne_complete():
        for codice, formato, _ in c.codici():
            if righe is None:
                yield c.nome, codice, formato
            else:
                for r in righe:
                    yield c.nome, "%s%03d%s" % (codice[:2], r, codice[5:]), formato


def righe_modelli():
    """Le righe di quadri.txt di tools/modelli: (parole prima di "|", testo dopo)."""
    with open(MODELLI, encoding="utf-8") as f:
        for riga in f:
            testa, _, testo = riga.partition("|")
            parti = testa.split()
            if parti and not parti[0].startswith("#"):
                yield parti, testo.strip()


def diciture_modelli():
    """Le parole del modello che la stampa da' a una colonna o a un rigo oltre le definizioni: codice
    -> "dicitura QUADRO DA[-A] COL | parole" (per ogni rigo da DA ad A), e prefisso del rigo (quadro e
    tre cifre) -> "rigo QUADRO N | parole"."""
    diciture, righi = {}, {}
    for parti, testo in righe_modelli():
        if parti[0] == "dicitura":
            da, _, a = parti[2].partition("-")
            for r in range(int(da), int(a or da) + 1):
                diciture["%s%03d%s" % (parti[1], r, parti[3])] = testo
        elif parti[0] == "rigo":
            righi["%s%03d" % (parti[1], int(parti[2]))] = testo
    return diciture, righi


def codici_modelli():
    """(quadro, codice, formato) dei campi scritti uno per uno come li stampa tools/modelli: righe
    "righe QUADRO DA A COL:FORMATO ..." e "codice CODICE FORMATO" di quadri.txt."""
    quadro = None
    for parti, _ in righe_modelli():
        if parti[0] == "quadro":
            quadro = parti[1]
        elif parti[0] == "righe":
            for r in range(int(parti[2]), int(parti[3]) + 1):
                for colonna in parti[4:]:
                    c, _, formato = colonna.partition(":")
                    yield quadro, "%s%03d%s" % (parti[1], r, c), formato
        elif parti[0] == "codice" and parti[1] not in SOLO_STAMPA:
            yield quadro, parti[1], parti[2] if len(parti) > 2 else ""


def main():
    sys.path.insert(0, QUI)
    import genera
    catalogo = leggi_catalogo()
    if catalogo is None:
        sys.exit("catalogo non trovato in %s: indicare la cartella in REDDITI_REFERENCE_DIR" % cartella_riferimento())
    confronto = Confronto(catalogo, leggi_eccezioni())
    _, quadri = genera.leggi_sorgenti()
    totale = collections.Counter()
    for nome, q in sorted(quadri.items()):
        problemi = [p for _, codice, formato in codici_quadro(q) for p in [confronto.problema(codice, formato)] if p]
        senza = [] if q.meta.get("non_trasmesse") else [c.nome for c in q.colonne if not c.tel and not c.nontel]
        if problemi or senza:
            print("== %s: %d problemi, %d colonne senza codice ne' motivo" % (nome, len(problemi), len(senza)))
            for p in problemi:
                print("   " + p)
            if senza:
                print("   senza codice: " + " ".join(senza))
        for p in problemi:
            totale["fuori" if "fuori" in p else "formato"] += 1
    problemi = [p for _, codice, formato in codici_modelli() for p in [confronto.problema(codice, formato)] if p]
    if problemi:
        print("== tools/modelli/quadri/quadri.txt: %d problemi" % len(problemi))
        for p in problemi:
            print("   " + p)
    for p in problemi:
        totale["fuori" if "fuori" in p else "formato"] += 1
    for p in confronto.eccezioni_inutili():
        print(p)
    print("codici fuori dal catalogo: %d, formati diversi: %d" % (totale["fuori"], totale["formato"]))


if __name__ == "__main__":
    main()
