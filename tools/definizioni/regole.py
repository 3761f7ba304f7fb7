#!/usr/bin/env python3
"""Le regole di coerenza del modello (data/controlli/regole-coerenza-ANNO.txt) contro il catalogo dei
campi dell'Agenzia: ogni codice che una regola nomina e' nel catalogo o fra le eccezioni di
catalogo-eccezioni.txt, oppure la regola dice perche' (motivo); ogni regola ha le parole del catalogo,
un tipo e un dato conosciuti, e il motivo quando e' esclusa, segnalata o senza le parole del catalogo.
Una regola esclusa dice di che genere e' il suo motivo (MOTIVI_ESCLUSIONE): un'altra ragione, come una
regola non ancora provata, non la esclude; una esclusa come "Campo non compilato" non nomina fra i campi
non scritti uno che le mappe dei quadri o lo scrittore dei campi uno per uno scrivono.
Ogni regola del catalogo sui quadri del file telematico (data/controlli/inventario-regole-ANNO.txt) e'
tenuta da una regola o esclusa con il suo motivo; l'inventario nomina solo codici del catalogo.
Il formato e' descritto in testa al file delle regole; il programma lo legge con
src/telematic/core/controlli/regolecoerenza.cpp.
Uso: python3 tools/definizioni/regole.py   (esce con 1 e l'elenco dei problemi se ne trova)
"""
import os
import re
import sys

import catalogo
import edizione

FILE_REGOLE = os.path.join(catalogo.RADICE, "data", "controlli", "regole-coerenza-%s.txt" % edizione.ANNO)
FILE_INVENTARIO = os.path.join(catalogo.RADICE, "data", "controlli", "inventario-regole-%s.txt" % edizione.ANNO)
TIPI = {"uguale", "massimo", "minimo", "maggiore", "positivo", "coppia", "assente", "esclusa"}
CHIAVI = {"tipo", "valore", "se", "dato", "avviso", "tolleranza", "modulo", "catalogo", "motivo"}
# i soli generi di motivo che escludono una regola del catalogo, in testa al motivo
MOTIVI_ESCLUSIONE = ("Edizione:", "Testo tagliato:", "Non esprimibile:", "Campo non compilato:")
CODICE = re.compile(r"[A-Z]{2}[0-9A-Z]{6}")
RIGHI = re.compile(r"([A-Z]{2})([0-9]{3})-([0-9]{3})([0-9A-Z]{3})")
PASSO = re.compile(r"([A-Z]{2}[0-9A-Z]{3})([0-9]{3})-([0-9]{3})/([0-9]+)")
# nelle espressioni e nelle condizioni: intervalli di righi, codici, il campo controllato
RIFERIMENTO = re.compile(r"@(?:\+[0-9]+)?|[A-Z]{2}[0-9]{3}-[0-9]{3}[0-9A-Z]{3}|[A-Z]{2}[0-9A-Z]{6}(?=/[0-9]+|\b)")


def leggi_blocchi(percorso=FILE_REGOLE):
    """[(riga, intestazione, {chiave: valore})]; i problemi di forma in un elenco a parte."""
    blocchi, problemi = [], []
    with open(percorso, encoding="utf-8") as f:
        for n, riga in enumerate(f, 1):
            riga = riga.strip()
            if not riga or riga.startswith(";"):
                continue
            if riga.startswith("["):
                if not riga.endswith("]"):
                    problemi.append("riga %d: intestazione senza ]" % n)
                    continue
                blocchi.append((n, riga[1:-1].strip(), {}))
                continue
            chiave, uguale, valore = riga.partition("=")
            chiave = chiave.strip()
            if not blocchi or not uguale or chiave not in CHIAVI:
                problemi.append("riga %d: atteso [CAMPO] o una chiave conosciuta = valore" % n)
            elif chiave in blocchi[-1][2]:
                problemi.append("riga %d: chiave ripetuta %s" % (n, chiave))
            else:
                blocchi[-1][2][chiave] = valore.strip()
    return blocchi, problemi


def campi_intestazione(testo):
    campi = []
    for g in testo.split():
        m = PASSO.fullmatch(g)
        if m:
            campi += ["%s%03d" % (m.group(1), c) for c in range(int(m.group(2)), int(m.group(3)) + 1, int(m.group(4)))]
        elif RIGHI.fullmatch(g) or CODICE.fullmatch(g):
            campi.append(g)
        else:
            raise ValueError("campo non valido: %s" % g)
    return campi


def espandi(riferimento, campo):
    """I codici di un riferimento: @ e @+N dal campo controllato, un intervallo riga per riga."""
    if riferimento.startswith("@"):
        passo = int(riferimento[2:]) if len(riferimento) > 1 else 0
        return ["%s%03d" % (campo[:5], int(campo[5:]) + passo)]
    m = RIGHI.fullmatch(riferimento)
    if m:
        return ["%s%03d%s" % (m.group(1), r, m.group(4)) for r in range(int(m.group(2)), int(m.group(3)) + 1)]
    return [riferimento]


def leggi_inventario(percorso=FILE_INVENTARIO):
    """[(riga, codice)] dell'inventario; i problemi di forma (codice malformato o ripetuto) a parte."""
    voci, problemi, visti = [], [], set()
    with open(percorso, encoding="utf-8") as f:
        for n, riga in enumerate(f, 1):
            riga = riga.strip()
            if not riga or riga.startswith(";"):
                continue
            codice = riga.split()[0]
            if not CODICE.fullmatch(codice) or len(riga.split()) < 2:
                problemi.append("%s, riga %d: atteso CODICE e la regola in breve" % (os.path.basename(percorso), n))
            elif codice in visti:
                problemi.append("%s, riga %d: %s ripetuto" % (os.path.basename(percorso), n, codice))
            else:
                visti.add(codice)
                voci.append((n, codice))
    return voci, problemi


def problemi_inventario(cat, percorso=FILE_REGOLE, inventario=FILE_INVENTARIO):
    """Ogni regola dell'inventario e' nel catalogo e ha nel file delle regole una regola tenuta o un
    blocco escluso con il motivo; ogni blocco escluso e' una regola dell'inventario."""
    blocchi, _ = leggi_blocchi(percorso)
    tenute, escluse = set(), {}
    for n, intestazione, chiavi in blocchi:
        try:
            campi = campi_intestazione(intestazione)
        except ValueError:
            continue  # detto da problemi_regole
        for campo in campi:
            for codice in espandi(campo, campo):
                if chiavi.get("tipo") != "esclusa":
                    tenute.add(codice)
                elif chiavi.get("motivo"):
                    escluse.setdefault(codice, n)
    voci, problemi = leggi_inventario(inventario)
    nome = os.path.basename(inventario)
    for n, codice in voci:
        if codice not in cat:
            problemi.append("%s, riga %d: %s non e' un codice del catalogo" % (nome, n, codice))
        if codice not in tenute and codice not in escluse:
            problemi.append("%s, riga %d: la regola del catalogo su %s non e' tenuta ne' esclusa con un motivo"
                            % (nome, n, codice))
    inventariati = {c for _, c in voci}
    for codice, n in sorted(escluse.items()):
        if codice not in inventariati:
            problemi.append("%s, riga %d [%s]: regola esclusa che l'inventario non ha"
                            % (os.path.basename(percorso), n, codice))
    return problemi


def codici_scritti():
    """I codici che il programma scrive nel file: le mappe dei quadri e i campi scritti uno per uno."""
    import genera
    _, quadri = genera.leggi_sorgenti()
    codici = {codice for q in quadri.values() for _, codice, _ in catalogo.codici_quadro(q)}
    return codici | {codice for _, codice, _ in catalogo.codici_modelli()}


def problemi_regole(cat, eccezioni, percorso=FILE_REGOLE, inventario=FILE_INVENTARIO, scritti=None):
    """I problemi del file delle regole; scritti: i codici che il programma scrive (None: dalle sorgenti)."""
    if scritti is None:
        scritti = codici_scritti()
    blocchi, problemi = leggi_blocchi(percorso)
    for n, intestazione, chiavi in blocchi:
        dove = "%s, riga %d [%s]" % (os.path.basename(percorso), n, intestazione)
        tipo = chiavi.get("tipo", "")
        motivo = chiavi.get("motivo", "")
        if tipo not in TIPI:
            problemi.append("%s: tipo sconosciuto: %s" % (dove, tipo or "vuoto"))
        if tipo != "esclusa" and chiavi.get("dato") not in ("calcolato", "digitato"):
            problemi.append("%s: dato deve essere calcolato o digitato" % dove)
        if not chiavi.get("catalogo"):
            problemi.append("%s: mancano le parole del catalogo" % dove)
        if (chiavi.get("catalogo") == "-" or tipo == "esclusa" or "avviso" in chiavi) and not motivo:
            problemi.append("%s: manca il motivo" % dove)
        elif tipo == "esclusa" and not motivo.startswith(MOTIVI_ESCLUSIONE):
            problemi.append("%s: il motivo dell'esclusione non e' di un genere ammesso (%s)"
                            % (dove, ", ".join(m.rstrip(":") for m in MOTIVI_ESCLUSIONE)))
        try:
            campi = campi_intestazione(intestazione)
        except ValueError as e:
            problemi.append("%s: %s" % (dove, e))
            continue
        # una regola esclusa perche' il programma non scriverebbe il campo che il motivo nomina: quel
        # campo non va scritto
        if tipo == "esclusa" and motivo.startswith("Campo non compilato:"):
            for codice in sorted(set(CODICE.findall(motivo)) & scritti):
                problemi.append("%s: esclusa come campo non compilato, ma il programma scrive %s nel file: la regola va tenuta"
                                % (dove, codice))
        testi = [chiavi.get("valore", ""), chiavi.get("se", "")]
        for campo in campi:
            codici = set(espandi(campo, None if RIGHI.fullmatch(campo) else campo))
            for testo in testi:
                for r in RIFERIMENTO.findall(testo):
                    codici.update(espandi(r, campo))
            for codice in sorted(codici):
                if codice in cat or codice in eccezioni:
                    continue
                if not motivo:
                    problemi.append("%s: %s fuori dal catalogo, senza motivo" % (dove, codice))
    if inventario:
        problemi += problemi_inventario(cat, percorso, inventario)
    return problemi


def main():
    cat = catalogo.leggi_catalogo()
    if cat is None:
        print("catalogo dei campi non trovato in %s (REDDITI_REFERENCE_DIR): regole non controllate" % catalogo.cartella_riferimento())
        return 1 if os.environ.get("CI") == "true" else 0
    problemi = problemi_regole(cat, catalogo.leggi_eccezioni())
    for p in problemi:
        print(p)
    return 1 if problemi else 0


if __name__ == "__main__":
    sys.exit(main())
