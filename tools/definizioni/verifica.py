#!/usr/bin/env python3
"""Controlla le definizioni generate in data/ e i campi dei quadri in src/sections/core/campi:
coerenza con la sorgente, regole del caricatore, colonne e id usati dal programma fuori dai quadri
(riferimenti.txt), albero dei quadri, e i codici del telematico contro il catalogo dei campi
dell'Agenzia (REDDITI_REFERENCE_DIR, con le eccezioni di catalogo-eccezioni.txt): ogni colonna di un
quadro ha il suo codice e il formato del catalogo, o il motivo per cui non va nel telematico; le
regole di coerenza (regole.py) nominano codici del catalogo, o dicono perche' no.
Uso: python3 tools/definizioni/verifica.py   (esce con 1 e l'elenco dei problemi se ne trova)
"""
import configparser
import filecmp
import os
import re
import sys
import tempfile

import catalogo
import edizione
import genera
import maschere
import registro
import regole
import riporto

DATA = os.path.join(genera.RADICE, "data")
# Le voci del menu che il programma apre dall'albero senza un quadro (la tabella menuSpeciali).
COMANDI_EDIZIONE = os.path.join(genera.RADICE, "src", "app", "core", "edizione", "comandiedizione.cpp")
problemi = []


def interne():
    """Le definizioni che il caricatore aggiunge da se' (il gruppo RES di edizioni.txt): IdRes e file."""
    tabelle, _ = genera.leggi_sorgenti()
    return [(idres, tabelle[sorgente].meta["file"]) for inf, voci in genera.leggi_edizioni() if inf is None
            for idres, sorgente, _ in voci]


def menu():
    """Gli id di menu che aprono qualcosa dall'albero: quelli che i quadri registrano e quelli che il
    programma apre senza un quadro (menuSpeciali di comandiedizione.cpp)."""
    _, quadri = genera.leggi_sorgenti()
    ids = {r.menu["id"] for r in registro.leggi(quadri).values() if r.menu}
    try:
        with open(COMANDI_EDIZIONE, encoding="utf-8") as f:
            testo = f.read()
        tabella = re.search(r"menuSpeciali\[\] = \{(.*?)\n\};", testo, re.S)
        ids |= {int(i) for i in re.findall(r"(?m)^    \{(\d+),", tabella.group(1))} if tabella else set()
    except FileNotFoundError:
        pass  # una copia delle sorgenti senza il programma: solo i quadri
    return ids


def problema(testo):
    problemi.append(testo)


def leggi_ini(nome):
    # strict: a section or a key given twice is refused, as the program's loader refuses it
    ini = configparser.ConfigParser(interpolation=None, strict=True)
    ini.optionxform = str
    with open(os.path.join(DATA, nome), encoding="utf-8") as f:
        try:
            ini.read_file(f)
        except configparser.Error as e:
            problema("%s: %s" % (nome, e))
    return ini


def leggi_inf(nome, con_interne):
    ini = leggi_ini(nome)
    mappa = {}
    for sez in ini.sections():
        try:
            idres = int(sez)
        except ValueError:
            continue
        mappa[idres] = ini[sez].get("FileRes", "")
    if con_interne:
        for idres, _ in interne():
            if idres in mappa:
                problema("%s: IdRes %d e' una definizione interna e non deve stare nell'.inf" % (nome, idres))
        mappa.update(dict(interne()))
    if max(mappa) > 1000:
        problema("%s: IdRes oltre 1000" % nome)
    return mappa


class Res:
    def __init__(self, nome, idres):
        self.nome = nome
        with open(os.path.join(DATA, nome), encoding="utf-8") as f:
            testo = f.read()
        sezioni = [r.strip()[1:-1] for r in testo.splitlines() if r.strip().startswith("[")]
        self.ini = leggi_ini(nome)
        if not sezioni or sezioni[0] != "globale":
            problema("%s: la sezione globale deve essere la prima" % nome)
        self.colonne = sezioni[1:]
        if len(set(c.lower() for c in self.colonne)) != len(self.colonne):
            problema("%s: colonne ripetute" % nome)
        self.tabella = self.ini["globale"].get("FileDBF", "")
        if not self.tabella or self.tabella[0].isdigit() or "-" in self.tabella or len(self.tabella) > 28:
            problema("%s: nome tabella non valido" % nome)
        if 1 <= idres <= 99:
            for c in ("key1", "newstatus", "ultmoddate", "username"):
                if c not in self.colonne:
                    problema("%s: manca la colonna %s" % (nome, c))
        self.idmask = {}
        for pos, c in enumerate(self.colonne, 1):
            s = self.ini[c]
            if not genera.NOME_VALIDO.match(c) or c in genera.PAROLE_SQL:
                problema("%s: nome di colonna non valido %s" % (nome, c))
            if s.get("Posizione") != str(pos):
                problema("%s: Posizione di %s diversa da %d" % (nome, c, pos))
            tipo = s.get("TipoCampo", "X")
            if tipo not in genera.TIPI:
                problema("%s: TipoCampo di %s" % (nome, c))
            if tipo == "A" and int(s.get("LenCampo", "0")) < 1:
                problema("%s: LenCampo di %s" % (nome, c))
            if "Indicizzato" in s:
                problema("%s: Indicizzato in %s" % (nome, c))
            if int(s.get("TipoInput", "0")) not in genera.INPUT_AMMESSI:
                problema("%s: TipoInput di %s" % (nome, c))
            idm = int(s.get("IdMask", "0"))
            if idm < 0:
                problema("%s: IdMask negativa in %s" % (nome, c))
            if idm > 0:
                if idm in self.idmask:
                    problema("%s: IdMask %d ripetuta (%s, %s)" % (nome, idm, self.idmask[idm], c))
                self.idmask[idm] = c


def controlla_generati():
    with tempfile.TemporaryDirectory() as tmp:
        dati, campi = os.path.join(tmp, "data"), os.path.join(tmp, "campi")
        header = os.path.join(tmp, "registroquadri.h")
        genera.genera(dati, campi, header)
        for generato, reale in ((header, genera.HEADER_REGISTRO),
                                (registro.percorso_sorgente(header), registro.percorso_sorgente(genera.HEADER_REGISTRO))):
            if not os.path.exists(reale) or not filecmp.cmp(generato, reale, shallow=False):
                problema("%s non corrisponde alle sorgenti: rigenerare con genera.py" % os.path.relpath(reale, genera.RADICE))
        for cartella, generata, relativa in ((DATA, dati, "data"), (genera.CARTELLA_CAMPI, campi, "src/sections/core/campi")):
            for nome in sorted(os.listdir(generata)):
                if not os.path.exists(os.path.join(cartella, nome)) or \
                        not filecmp.cmp(os.path.join(generata, nome), os.path.join(cartella, nome), shallow=False):
                    problema("%s/%s non corrisponde alla sorgente: rigenerare con genera.py" % (relativa, nome))
        for nome in sorted(os.listdir(genera.CARTELLA_CAMPI)):
            if not os.path.exists(os.path.join(campi, nome)):
                problema("src/sections/core/campi/%s non viene da nessuna sorgente: toglierlo" % nome)
        # un file di definizione che le sorgenti non danno piu' (un'edizione di prima) resta indietro
        for nome in sorted(os.listdir(DATA)):
            if nome.lower().endswith(genera.ESTENSIONI_GENERATE) and not os.path.exists(os.path.join(dati, nome)):
                problema("data/%s non viene da nessuna sorgente: rigenerare con genera.py, che lo toglie" % nome)


def controlla_riferimenti(definizioni):
    with open(os.path.join(genera.QUI, "riferimenti.txt"), encoding="utf-8") as f:
        for riga in f:
            riga = riga.split(";")[0].strip()
            if not riga:
                continue
            testa, coda = riga.split(":", 1)
            parti = testa.split()
            inf = genera.inf_edizione() if len(parti) == 2 else edizione.componi(parti[0])
            idres, cosa = int(parti[-2]), parti[-1]
            res = definizioni.get(inf, {}).get(idres)
            if res is None:
                problema("riferimenti: %s IdRes %d non definita" % (inf, idres))
                continue
            valori = coda.split()
            if cosa == "colonne":
                for c in valori:
                    if c not in res.colonne:
                        problema("%s (IdRes %d): manca la colonna %s" % (res.nome, idres, c))
            elif cosa == "id":
                for i in genera.espandi_id(",".join(valori)):
                    if i not in res.idmask:
                        problema("%s (IdRes %d): manca l'IdMask %d" % (res.nome, idres, i))
            elif cosa == "posizione":
                pos, nome = int(valori[0]), valori[1]
                if len(res.colonne) < pos or res.colonne[pos - 1] != nome:
                    problema("%s (IdRes %d): la colonna %d deve essere %s" % (res.nome, idres, pos, nome))


def controlla_tabelle_f24(f24):
    """Le righe scritte a mano delle tabelle annuali F24 ("[tabella/chiave]", {anno} l'anno
    dell'edizione) vanno in tabelle e colonne che le definizioni dell'archivio F24 danno."""
    nome = edizione.nome("f24-{anno}-tabelle.ini")
    if not os.path.exists(os.path.join(DATA, nome)):
        return
    tabelle = {r.tabella.lower(): r for r in f24.values()}
    righe = leggi_ini(nome)
    for sezione in righe.sections():
        tabella, _, chiave = sezione.partition("/")
        tabella = edizione.componi(tabella.strip().lower())
        res = tabelle.get(tabella)
        if not chiave.strip() or res is None:
            problema("%s: [%s] non nomina una tabella dell'archivio F24 di questa edizione (%s)" % (nome, sezione, tabella))
            continue
        colonne = {c.lower() for c in res.colonne}
        for c in righe[sezione]:
            if c.lower() not in colonne:
                problema("%s: [%s] colonna %s che %s non ha" % (nome, sezione, c, tabella))


def controlla_riporto(kqw, precedente):
    """Ogni mappa .TRC di un quadro riportato legge colonne che la tabella dell'anno precedente ha
    e scrive colonne che quella dell'edizione ha."""
    _, quadri = genera.leggi_sorgenti()
    for q in quadri.values():
        idres = int(q.meta["numero"])
        if "trc" not in q.meta:
            continue
        if idres not in precedente:
            problema("%s: manca l'IdRes %d, che ha la mappa %s" % (inf_precedente(), idres, q.meta["trc"]))
            continue
        with open(os.path.join(DATA, q.meta["trc"]), encoding="utf-8") as f:
            for riga in f:
                vecchia, nuova = (int(x) for x in riga.strip().split(">"))
                if vecchia > len(precedente[idres].colonne) or nuova > len(kqw[idres].colonne):
                    problema("%s: %d>%d fuori dalle tabelle" % (q.meta["trc"], vecchia, nuova))


def inf_precedente():
    return edizione.nome("kqw-{precedente}.inf")


def controlla_albero(kqw, ici):
    ini = leggi_ini(genera.albero_edizione())
    validi = menu()
    nomi = set()
    for sez in ini.sections():
        for n in range(1, 51):
            nome = ini[sez].get("Name%d" % n)
            if not nome:
                continue
            if nome in nomi:
                problema("albero: il nome %s compare due volte" % nome)
            nomi.add(nome)
            idres = int(ini[sez].get("IdRes%d" % n, "0"))
            valore = int(ini[sez].get("Value%d" % n, "0"))
            if valore not in validi:
                problema("albero: id di menu %d sconosciuto" % valore)
            if idres and idres not in kqw and idres not in ici:
                problema("albero: IdRes %d senza definizione" % idres)


# Formati del catalogo e tipi di colonna che possono tenerne il valore.
TIPI_DEL_FORMATO = {"CF": "AM", "CN": "AM", "PN": "AM", "PR": "AM", "DT": "DA", "DA": "ASN"}


def problemi_catalogo(quadro, confronto):
    """I problemi di un quadro rispetto al catalogo: colonne senza codice ne' motivo, codici fuori dal
    catalogo, formati diversi, formati che il tipo della colonna non puo' tenere."""
    problemi = []
    nome = os.path.basename(quadro.percorso)
    predefinito = quadro.meta.get("non_trasmesse")
    da_accertare = catalogo.COLONNE_DA_ACCERTARE.get(nome[:-4], {})
    for c in quadro.colonne + [c for c in quadro.chiavi.values() if c.tel]:
        if c.nome in da_accertare:
            if c.tel or c.nontel:
                problemi.append("%s: la colonna %s ha ormai codice o motivo: va tolta da COLONNE_DA_ACCERTARE" % (nome, c.nome))
            continue
        if not c.tel and not c.nontel and not predefinito:
            problemi.append("%s: la colonna %s non ha ne' tel=CODICE:FORMATO ne' notel=MOTIVO" % (nome, c.nome))
        if c.tel and c.tipo and c.tel[1] in TIPI_DEL_FORMATO and c.tipo not in TIPI_DEL_FORMATO[c.tel[1]]:
            problemi.append("%s: la colonna %s (tipo %s) non puo' tenere il formato %s" % (nome, c.nome, c.tipo, c.tel[1]))
    for colonna in sorted(set(da_accertare) - {c.nome for c in quadro.colonne}):
        problemi.append("%s: COLONNE_DA_ACCERTARE nomina la colonna %s, che il quadro non ha" % (nome, colonna))
    for colonna, codice, formato in catalogo.codici_quadro(quadro):
        p = confronto.problema(codice, formato)
        if p:
            problemi.append("%s, colonna %s: %s" % (nome, colonna, p))
    return problemi


def controlla_catalogo():
    cat = catalogo.leggi_catalogo()
    if cat is None:
        testo = "catalogo dei campi non trovato in %s (REDDITI_REFERENCE_DIR)" % catalogo.cartella_riferimento()
        if os.environ.get("CI") == "true":
            problema(testo)
        else:
            print(testo + ": codici del telematico non controllati")
        return
    try:
        eccezioni = catalogo.leggi_eccezioni()
        confronto = catalogo.Confronto(cat, eccezioni)
    except catalogo.ErroreEccezioni as e:
        problema(str(e))
        return
    # le regole di coerenza nominano codici del catalogo, o dicono perche' no
    for p in regole.problemi_regole(cat, eccezioni):
        problema(p)
    _, quadri = genera.leggi_sorgenti()
    for nome, q in sorted(quadri.items()):
        if nome in catalogo.QUADRI_DA_CONFRONTARE:
            continue
        for p in problemi_catalogo(q, confronto):
            problema(p)
    for quadro, codice, formato in catalogo.codici_modelli():
        p = confronto.problema(codice, formato)
        if p:
            problema("tools/modelli/quadri/quadri.txt, quadro %s: %s" % (quadro, p))
    if not catalogo.QUADRI_DA_CONFRONTARE:
        for p in confronto.eccezioni_inutili():
            problema("catalogo-eccezioni.txt: " + p)


def main():
    try:
        controlla_generati()
    except (genera.ErroreSorgente, maschere.ErroreMaschera, riporto.ErroreRiporto) as e:
        print("errore nella sorgente: %s" % e)
        sys.exit(1)
    controlla_catalogo()
    definizioni = {}
    ici, ici_precedente = edizione.nome("ICI-{anno}.INF"), edizione.nome("ICI-{precedente}.INF")
    for inf, con_interne in ((genera.inf_edizione(), True), (ici, False), (ici_precedente, False),
                             ("F24-v12.INF", False), (inf_precedente(), False)):
        definizioni[inf] = {i: Res(f, i) for i, f in leggi_inf(inf, con_interne).items()}
    kqw = definizioni[genera.inf_edizione()]
    if 3 not in kqw or "statosq" not in kqw[3].colonne or "relazsq" not in kqw[3].colonne:
        problema("il frontespizio deve avere statosq e relazsq")
    tabelle = {}
    for idres, res in kqw.items():
        if tabelle.setdefault(res.tabella, res.nome) != res.nome:
            problema("tabella %s definita da due file" % res.tabella)
    for idres in (86, 75, 82, 85, 204):
        if kqw[idres].tabella != definizioni["F24-v12.INF"][idres].tabella:
            problema("IdRes %d: l'edizione e l'archivio F24 devono nominare la stessa tabella" % idres)
    controlla_riferimenti(definizioni)
    controlla_tabelle_f24(definizioni["F24-v12.INF"])
    controlla_riporto(kqw, definizioni[inf_precedente()])
    controlla_albero(kqw, definizioni[ici])
    for p in problemi[:60]:
        print(p)
    if len(problemi) > 60:
        print("... e altri %d problemi" % (len(problemi) - 60))
    if problemi:
        sys.exit(1)
    print("definizioni coerenti: %d tabelle dell'edizione" % len(kqw))


if __name__ == "__main__":
    main()
