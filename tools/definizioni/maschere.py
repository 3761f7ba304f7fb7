"""Definizioni delle maschere (.MSK): quelle dei quadri dalla sorgente del quadro (quadri/, dopo le
colonne), le altre da una sorgente per maschera in maschere/.

La sorgente scrive le righe delle pagine come devono apparire, con i campi nominati dove stanno:
{109} (per IdMask), {fr_109} (per colonna) o {#1} (campo della sola maschera). Il generatore
sostituisce ogni segnaposto con il marcatore del formato (":" per le colonne, "#n" per i campi della
maschera) seguito da spazi fino alla larghezza del segnaposto, cosi' lo spazio riservato al campo e'
quello scritto nella sorgente ({109      } ne riserva di piu').

Il formato vuole i campi della tabella nell'ordine delle colonne (ogni ":" prende il campo
successivo): il generatore controlla che i segnaposto seguano quell'ordine e che nessun campo con
controllo resti fuori, e rifiuta nel testo delle etichette i caratteri che il formato leggerebbe
come marcatori (":", "#") o come voce ("=").
"""
import os
import re

import edizione

SEGNAPOSTO = re.compile(r"\{([^{}]*)\}")
# Il rigo del modello con cui comincia un'etichetta o una descrizione: "RF17 –", "Rigo RX1:".
RIGO_ETICHETTA = re.compile(r"\s*(?:Rigo\s+)?([A-Z]{2})(\d{1,3})(?![0-9A-Za-z_])")
# La colonna che l'etichetta nomina: "col. 2", "colonna 1", "col. A01", "col. 4A", "col. 5-8".
NOME_COLONNA = r"(\d{1,3}[A-Z]?|[A-Z]\d{0,2})(?![0-9A-Za-z_])"
# Nella maschera e' quella con cui comincia il tratto, dopo il rigo, o dopo due spazi che la separano
# dal testo davanti ("RU5  Credito gia' compreso nella col. 3 –  col. 1 {108}" e' la col. 1).
COLONNA_ETICHETTA = re.compile(r"(?:^\s*(?:(?:Rigo\s+)?[A-Z]{2}\d{1,3}[:,]?\s*)?|\s\s)col(?:\.|onna)\s*" + NOME_COLONNA + r"(?:\s*[-–]\s*" + NOME_COLONNA + ")?")
# Nella descrizione la colonna e' quella che segue subito il rigo: "RF38 col. 1 – ... del rigo RF23, col. 2".
COLONNA_DESCRIZIONE = re.compile(r"[:,]?\s*col(?:\.|onna)\s*" + NOME_COLONNA + r"(?:\s*[-–]\s*" + NOME_COLONNA + ")?")
# Etichette che non dicono che cosa scrivere nel campo: il solo numero del campo, una parola generica
# da sola ("Importo", "Casella", "Codice", anche seguita dal numero del campo) o "Altra casella ...".
# Un riferimento al rigo e alla colonna del modello ("RT4 col. 1", "col. 2 – Codice") e' invece
# un'etichetta.
ETICHETTA_GENERICA = re.compile(r"^(?:casell[ae]|codic[ei]|importo|campo|altr[aeio]\s+(?:casell|codic|camp|quadr)\w*(?:\s.*)?)?$",
                                re.IGNORECASE)
NUMERO_CAMPO = re.compile(r"\(?\bcampo\s+\d+\)?", re.IGNORECASE)
# Cio' che in un'etichetta o in una descrizione dice dove sta il campo e non che cosa e': il rigo
# ("RG14", "Rigo RX17:", "Rigo 1:", "AC col. 1"), la colonna ("col. 2", "colonna 4", "col. 5-8"), il
# numero della coppia in una griglia ("1 – {codice} {importo}"), la punteggiatura che li separa.
RIFERIMENTO = re.compile(r"(?:\bRigo\s+)?\b[A-Z]{2}\d{1,3}[A-Z]?(?![0-9A-Za-z_])|\bRigo\s+\d{1,3}\b|\b[A-Z]{2}(?=\s+col)"
                         r"|\bcol(?:\.|onna)\s*" + NOME_COLONNA + r"(?:\s*[-–]\s*" + NOME_COLONNA + r")?"
                         r"|^\s*\d{1,2}\s*[–-]|[–:,;]|\s-\s")
# Una parola che ogni campo potrebbe avere, da sola, non dice quale.
PAROLA_GENERICA = re.compile(r"importo|valore|dato|casella|codice|campo", re.IGNORECASE)
VIETATI_ETICHETTA = ":#={}"
# Lunghezza in memoria dei tipi di colonna che non scrivono LenCampo (come il caricatore).
LUNGHEZZA_TIPO = {"N": 15, "S": 6, "$": 6, "D": 10, "E": 20}
# Larghezza media di uno spazio nel carattere delle maschere (DejaVu Sans 8 punti a 96 dpi).
PIXEL_SPAZIO = 3.3


# Sorgenti di cui il controllo delle colonne non legge ancora le etichette, con il perche' (il
# controllo dei righi le legge).
COLONNE_DA_ACCERTARE = {}


class ErroreMaschera(Exception):
    pass


def larghezza_controllo(tinput, lung, extra):
    """Pixel occupati dal controllo di un campo, come li calcola la vista delle maschere."""
    n = int(extra.get("maxviewchar", "0") or 0) or lung
    if tinput == 50:
        n = 10
    elif tinput in (13, 14):
        n = 1
    elif tinput == 15:
        n = 2
    testo = n * 9 if n <= 2 else n * 7
    if tinput == 12:
        return 16
    if tinput == 60:
        return int(extra.get("numcol", "5") or 5) * 7 + 6
    if tinput == 66:
        return 90
    if tinput in (7, 11, 50, 13, 14, 15, 23):
        return testo + 24
    if 100 <= tinput <= 122:
        return testo + 6 + 44  # i bottoni di ricerca
    return testo + 6


def posizionabile(colonna):
    """Un campo della tabella prende un controllo (e quindi un ":") quando ha tipo input e IdMask e
    non e' una chiave."""
    return colonna.tinput != 0 and colonna.idmask != 0 and colonna.nome.lower() not in ("key1", "key2")


class Maschera:
    def __init__(self, percorso, tabelle, righe=None, meta=None):
        self.percorso = percorso
        self.meta = dict(meta or {})
        self.sezioni = []  # (nome, [righe gia' nel formato])
        if righe is None:
            with open(self.percorso, encoding="utf-8") as f:
                righe = list(enumerate(f, 1))
            self._leggi(righe, True)
            sorgente = self.meta.get("tabella", "")
            if sorgente not in tabelle:
                self.errore(0, "tabella sconosciuta: " + sorgente)
            self.tabella = tabelle[sorgente]
        else:
            self._leggi(righe, False)
            self.tabella = tabelle
        if "file" not in self.meta:
            self.errore(0, "manca file = <nome>.MSK")

    @classmethod
    def del_quadro(cls, quadro):
        """La maschera scritta nella sorgente di un quadro, dopo le sue colonne."""
        return cls(quadro.percorso, quadro, quadro.righe_maschera, {"file": quadro.meta["maschera"], "nascosti": quadro.meta.get("nascosti", "")})

    def errore(self, riga, msg):
        raise ErroreMaschera("%s:%d: %s" % (self.percorso, riga, msg))

    def _leggi(self, righe, con_intestazione):
        corrente = None if con_intestazione else False
        for n, riga in righe:
            testo = riga.rstrip("\r\n").rstrip()
            pulita = testo.strip()
            if not pulita or pulita.startswith(";"):
                continue
            if pulita.startswith("[") and pulita.endswith("]"):
                nome = pulita[1:-1].strip()
                if nome == "maschera" and con_intestazione:
                    corrente = "maschera"
                else:
                    corrente = (nome, [], [])  # nome, voci, layout
                    self.sezioni.append(corrente)
                continue
            if not corrente:
                self.errore(n, "riga fuori sezione")
            if corrente == "maschera":
                if "=" not in testo:
                    self.errore(n, "atteso chiave = valore")
                k, v = testo.split("=", 1)
                self.meta[k.strip()] = edizione.componi(v.strip())
                continue
            nome, voci, layout = corrente
            if layout or pulita == "###":
                if not nome.lower().startswith("pagina "):
                    self.errore(n, "righe di layout fuori da una pagina")
                layout.append((n, testo))
                continue
            if "=" not in testo:
                self.errore(n, "atteso chiave = valore (o ### prima delle righe della pagina)")
            k, v = testo.split("=", 1)
            voci.append("%s=%s" % (k.strip(), v.strip()))

    def _voci(self, sezione):
        """Le chiavi (in minuscolo) di una sezione non di pagina."""
        for nome, voci, _ in self.sezioni:
            if nome.lower() == sezione.lower():
                return {v.split("=", 1)[0].lower(): v.split("=", 1)[1] for v in voci}
        return {}

    def _campi_maschera(self):
        """Le sezioni "#": nome -> IdMask."""
        campi = {}
        for nome, _, _ in self.sezioni:
            if nome.startswith("#"):
                if not re.fullmatch(r"#\d+", nome):
                    raise ErroreMaschera("%s: nome di campo della maschera non valido [%s]" % (self.percorso, nome))
                campi[nome] = int(self._voci(nome).get("idmask", "0") or 0)
        return campi

    def _spazio(self, tipo, campo):
        """Spazi da lasciare dopo il marcatore perche' il testo che segue non copra il controllo."""
        if tipo == "colonna":
            tinput, idm = campo.tinput, campo.idmask
            lung = campo.lung if campo.tipo in "AM" else LUNGHEZZA_TIPO.get(campo.tipo, 0)
        else:
            voci = self._voci(campo)
            tinput, idm = int(voci.get("tipoinput", "0") or 0), int(voci.get("idmask", "0") or 0)
            tipo_colonna = voci.get("tipocampo", "X")[:1].upper()
            lung = int(voci.get("lencampo", "0") or 0) if tipo_colonna in "AM" else LUNGHEZZA_TIPO.get(tipo_colonna, 0)
        pixel = larghezza_controllo(tinput, lung, self._voci("I%d" % idm))
        return int(-(-(pixel + 12) // PIXEL_SPAZIO))

    def _risolvi(self, n, nome, campi_maschera):
        """Un segnaposto -> ("colonna", Colonna) oppure ("maschera", "#n")."""
        if nome.startswith("#"):
            if nome not in campi_maschera:
                self.errore(n, "campo della maschera senza sezione: " + nome)
            return "maschera", nome
        colonne = self.tabella.colonne_complete()
        if nome.isdigit():
            idm = int(nome)
            trovate = [c for c in colonne if c.idmask == idm]
            if not trovate:
                for sez, i in campi_maschera.items():
                    if i == idm:
                        return "maschera", sez
                self.errore(n, "nessun campo con IdMask %d" % idm)
            colonna = trovate[0]
        else:
            trovate = [c for c in colonne if c.nome.lower() == nome.lower()]
            if not trovate:
                self.errore(n, "colonna sconosciuta: " + nome)
            colonna = trovate[0]
        if not posizionabile(colonna):
            self.errore(n, "il campo %s non prende un controllo (tipo input o IdMask mancante, o chiave)" % colonna.nome)
        return "colonna", colonna

    def testo(self):
        campi_maschera = self._campi_maschera()
        attese = [c for c in self.tabella.colonne_complete() if posizionabile(c)]
        collocate = 0
        righe = ["; Generato da tools/definizioni/maschere.py da %s: non modificare a mano"
                 % os.path.basename(self.percorso)]
        pagine = [s for s in self.sezioni if s[0].lower().startswith("pagina ")]
        for i, (nome, _, _) in enumerate(pagine, 1):
            if nome.lower() != "pagina %d" % i:
                raise ErroreMaschera("%s: le pagine vanno numerate da 1 senza salti ([%s])" % (self.percorso, nome))
        for nome, voci, layout in self.sezioni:
            righe.append("[%s]" % nome)
            righe += voci
            for n, riga in layout:
                if riga.strip() == "###":
                    righe.append("###")
                    continue
                uscita, inizio = [], 0
                for m in SEGNAPOSTO.finditer(riga):
                    uscita.append(self._etichetta(n, riga[inizio:m.start()]))
                    tipo, campo = self._risolvi(n, m.group(1).strip(), campi_maschera)
                    if tipo == "colonna":
                        if collocate >= len(attese) or attese[collocate] is not campo:
                            atteso = attese[collocate] if collocate < len(attese) else None
                            self.errore(n, "il campo %s (%d) e' fuori dall'ordine delle colonne: al suo posto va %s"
                                        % (campo.nome, campo.idmask,
                                           "%s (%d)" % (atteso.nome, atteso.idmask) if atteso else "nulla"))
                        collocate += 1
                        marcatore = ":"
                    else:
                        marcatore = campo
                    larghezza = m.end() - m.start()
                    spazi = max(larghezza - len(marcatore), self._spazio(tipo, campo))
                    uscita.append(marcatore + " " * spazi)
                    inizio = m.end()
                uscita.append(self._etichetta(n, riga[inizio:]))
                righe.append("".join(uscita).rstrip())
        if collocate < len(attese):
            mancanti = ", ".join("%s (%d)" % (c.nome, c.idmask) for c in attese[collocate:])
            raise ErroreMaschera("%s: campi senza posto nella maschera: %s" % (self.percorso, mancanti))
        return "\r\n".join(righe) + "\r\n"

    def nascosti(self):
        """Gli IdMask dei campi che il modulo nasconde (chiave "nascosti"): non hanno etichetta."""
        return {int(x) for x in self.meta.get("nascosti", "").replace(",", " ").split()}

    def etichette(self):
        """(riga, colonna, testo davanti al campo) per ogni campo della tabella collocato nelle pagine:
        il testo fra il campo precedente della riga (o l'inizio) e il segnaposto."""
        campi_maschera = self._campi_maschera()
        trovate = []
        for nome, _, layout in self.sezioni:
            for n, riga in layout:
                inizio = 0
                for m in SEGNAPOSTO.finditer(riga):
                    tipo, campo = self._risolvi(n, m.group(1).strip(), campi_maschera)
                    if tipo == "colonna":
                        # seguito: dopo un altro campo del rigo, o a capo rientrato sotto il rigo
                        seguito = inizio > 0 or (riga[:1].isspace() and not riga[:m.start()].strip())
                        trovate.append((n, campo, riga[inizio:m.start()].strip(), seguito))
                    inizio = m.end()
        return trovate

    def controlla_etichette(self, in_attesa=frozenset()):
        """Rifiuta i campi che l'utente compila con un'etichetta vuota o generica, nella maschera o
        nella descrizione della colonna (che gli elenchi dei campi e le stampe mostrano). In_attesa:
        gli IdMask ancora da scrivere (etichette-da-scrivere.txt); uno che non lo e' piu' va tolto."""
        nascosti = self.nascosti()
        errori = []
        generiche = set()
        for n, colonna, testo, seguito in self.etichette():
            if colonna.idmask in nascosti:
                continue
            for dove, etichetta in (("nella maschera", testo), ("nella descrizione", colonna.descr or "")):
                # le colonne di un rigo seguono il primo campo: il rigo le nomina, la descrizione dice il resto
                if etichetta_generica(etichetta) and not (dove == "nella maschera" and seguito):
                    if colonna.idmask in in_attesa:
                        generiche.add(colonna.idmask)
                    else:
                        errori.append("%s:%d: il campo %s (%d) ha un'etichetta generica %s: %r"
                                      % (os.path.basename(self.percorso), n, colonna.nome, colonna.idmask, dove, etichetta))
        for idm in sorted(set(in_attesa) - generiche):
            errori.append("%s: il campo %d non e' piu' da scrivere: va tolto da etichette-da-scrivere.txt"
                          % (os.path.basename(self.percorso), idm))
        if errori:
            raise ErroreMaschera("etichette da scrivere con le parole del modello:\n" + "\n".join(errori))

    def righi_etichette(self):
        """(riga, colonna, rigo letto, colonna letta o None, dove) per ogni campo collocato la cui
        etichetta nella maschera o la cui descrizione nomina un rigo del quadro ("RF17", "Rigo RX1:"):
        nella maschera il rigo con cui comincia il tratto davanti al campo, altrimenti quello con cui
        comincia la riga, o la riga sopra quando questa e' rientrata sotto di essa; una riga che
        comincia con una colonna sotto un titolo che nomina un rigo ("~RH1 – PARTECIPAZIONE 1~") e' di
        quel rigo. La colonna e' la prima con cui il tratto comincia o che due spazi separano dal testo
        davanti ("RH9 col. 1 – ...", "RF13 Rimanenze   col. 1 – ..."), nella descrizione quella che
        segue subito il rigo ("RF23 col. 2 – ... del rigo RF38" e' la col. 2 di RF23)."""
        campi_maschera = self._campi_maschera()
        trovati = []
        for nome, _, layout in self.sezioni:
            rigo = rigo_titolo = None
            for n, riga in layout:
                if riga.startswith("~"):
                    m = RIGO_ETICHETTA.match(riga[1:])
                    rigo, rigo_titolo = None, (m.group(1), int(m.group(2))) if m else None
                elif not riga[:1].isspace():
                    m = RIGO_ETICHETTA.match(riga)
                    rigo = (m.group(1), int(m.group(2))) if m else None
                    if not m and COLONNA_ETICHETTA.match(riga):
                        rigo = rigo_titolo
                inizio = 0
                for m in SEGNAPOSTO.finditer(riga):
                    testo = riga[inizio:m.start()]
                    tratto = RIGO_ETICHETTA.match(testo)
                    if tratto:
                        rigo = (tratto.group(1), int(tratto.group(2)))
                    col = COLONNA_ETICHETTA.search(testo)
                    tipo, campo = self._risolvi(n, m.group(1).strip(), campi_maschera)
                    if tipo == "colonna":
                        if rigo:
                            trovati.append((n, campo, rigo, col and col.group(1, 2), "nella maschera"))
                        d = RIGO_ETICHETTA.match(campo.descr or "")
                        if d:
                            dc = COLONNA_DESCRIZIONE.match(campo.descr, d.end())
                            trovati.append((n, campo, (d.group(1), int(d.group(2))), dc and dc.group(1, 2),
                                            "nella descrizione"))
                    inizio = m.end()
        return trovati

    def righi_del_campo(self, colonna, sigla):
        """I righi del quadro sigla in cui il campo va nel telematico (e nella stampa): quello di ogni suo
        codice (una casella per valore puo' stare in un altro rigo: VO16 opzione, VO17 revoca), o, in un
        quadro la cui mappa e' di un rigo per elemento (mappa_righe = DA-A), ognuno dei righi da DA ad A.
        Vuoto quando il campo non ha codici di quel quadro o il suo rigo e' il 000 delle caselle in testa."""
        righi = set()
        for codice, _, _ in colonna.codici():
            if codice[:2] != sigla or not codice[2:5].isdigit() or codice[2:5] == "000":
                continue
            righi.add(int(codice[2:5]))
        per_elemento = self.tabella.meta.get("mappa_righe", "")
        if righi and per_elemento:
            da, _, a = per_elemento.partition("-")
            righi = set(range(int(da), int(a or da) + 1))
        return righi

    def colonne_del_campo(self, colonna, sigla, numero):
        """Le colonne del modello in cui il campo va nel rigo numero del quadro sigla, con i nomi
        che le etichette possono dare (nomi_colonna): quelle dei suoi codici di quel rigo, o di ogni
        suo codice del quadro quando la mappa e' di un rigo per elemento."""
        per_elemento = bool(self.tabella.meta.get("mappa_righe", ""))
        del_quadro = {c for altra in self.tabella.colonne_complete() for c, _, _ in altra.codici()}
        colonne = {}
        for codice, _, _ in colonna.codici():
            if codice[:2] != sigla or not codice[2:5].isdigit():
                continue
            if per_elemento or int(codice[2:5]) == numero:
                nomi = nomi_colonna(codice[5:8])
                # "A06" anche col. 6 se nel rigo non c'e' un codice "006" (la particella di AC2)
                if len(nomi) > 1 and nomi[-1].isdigit() and codice[:5] + "00" + nomi[-1] in del_quadro:
                    nomi = nomi[:-1]
                colonne[codice[5:8]] = nomi
        return colonne

    def controlla_righi(self):
        """Rifiuta l'etichetta o la descrizione che nomina un rigo del quadro in cui il campo non va nel
        telematico (e nella stampa, che segue i codici del telematico), un rigo per un campo delle
        caselle in testa al quadro (rigo 000), o, nel suo rigo, un'altra colonna di quella del suo
        codice (non nelle sorgenti di COLONNE_DA_ACCERTARE)."""
        errori = []
        da_accertare = os.path.basename(self.percorso) in COLONNE_DA_ACCERTARE
        for n, colonna, (sigla, numero), letta, dove in self.righi_etichette():
            righi = self.righi_del_campo(colonna, sigla)
            testa = [c for c, _, _ in colonna.codici() if c[:5] == sigla + "000"]
            if not righi and testa:
                errori.append("%s:%d: il campo %s (%d) e' nelle caselle in testa al quadro %s del telematico (%s), "
                              "%s nomina il rigo %s%d"
                              % (os.path.basename(self.percorso), n, colonna.nome, colonna.idmask, sigla,
                                 " o ".join(testa), dove.replace("nella", "la"), sigla, numero))
                continue
            if righi and numero not in righi:
                dove_va = ("nel rigo " if len(righi) == 1 else "in uno dei righi ") + nomi_righi(sigla, righi)
                errori.append("%s:%d: il campo %s (%d) e' %s del telematico, %s nomina il rigo %s%d"
                              % (os.path.basename(self.percorso), n, colonna.nome, colonna.idmask, dove_va,
                                 dove.replace("nella", "la"), sigla, numero))
                continue
            colonne = self.colonne_del_campo(colonna, sigla, numero) if righi and letta and not da_accertare else {}
            if colonne and not any(colonna_nominata(letta, nomi) for nomi in colonne.values()):
                nomi = ["%s (%s)" % tuple(nomi) if len(nomi) > 1 else nomi[0]
                        for _, nomi in sorted(colonne.items())]
                dove_va = ("nella col. " if len(nomi) == 1 else "in una delle col. ") + " o ".join(nomi)
                errori.append("%s:%d: il campo %s (%d) e' %s del rigo %s%d del telematico, %s nomina la col. %s"
                              % (os.path.basename(self.percorso), n, colonna.nome, colonna.idmask, dove_va,
                                 sigla, numero, dove.replace("nella", "la"),
                                 letta[0] + ("-" + letta[1] if letta[1] else "")))
        if errori:
            raise ErroreMaschera("etichette che nominano un altro rigo o un'altra colonna del modello:\n"
                                 + "\n".join(errori))

    def didascalie(self):
        """(riga, colonna, tratto, parole) per ogni campo della tabella collocato nelle pagine: il tratto
        davanti al campo e le parole con cui la maschera dice che cosa e'. Sono quelle del tratto; un
        tratto senza parole che non nomina un rigo (una colonna dopo un'altra, "col. 2", o il numero
        della coppia, "1 –") prende quelle che la sua riga da' al rigo prima della prima colonna
        ("RG13 Esistenze iniziali   col. 1 – ..."), o, quando e' rientrata e non ne ha, quelle della
        riga sopra, e senza anche quelle il titolo che nomina il rigo del campo ("~RG10 – ALTRI
        COMPONENTI POSITIVI~")."""
        campi_maschera = self._campi_maschera()
        trovate = []
        for _, _, layout in self.sezioni:
            titolo = rigo = None
            for n, riga in layout:
                if riga.startswith("~"):
                    m = RIGO_ETICHETTA.match(riga[1:])
                    titolo = (m.group(1), int(m.group(2)), parole(riga.strip("~ "))) if m else None
                    continue
                # le parole che la riga da' al rigo: quelle prima della sua prima colonna e del primo campo
                primo = SEGNAPOSTO.search(riga)
                davanti = riga[:primo.start()] if primo else riga
                if davanti.strip() == "<>" or not davanti.strip("_ "):
                    davanti = ""  # una riga vuota o un separatore
                colonna_rigo = COLONNA_ETICHETTA.search(davanti)
                della_riga = parole(davanti[:colonna_rigo.start()] if colonna_rigo else davanti)
                if not riga[:1].isspace():
                    rigo = della_riga
                elif senza_parole(della_riga):
                    della_riga = rigo
                inizio = 0
                for m in SEGNAPOSTO.finditer(riga):
                    tratto = riga[inizio:m.start()].strip()
                    inizio = m.end()
                    tipo, campo = self._risolvi(n, m.group(1).strip(), campi_maschera)
                    if tipo != "colonna":
                        continue
                    dette = parole(tratto)
                    if not senza_parole(dette) or RIGO_ETICHETTA.match(tratto):
                        trovate.append((n, campo, tratto, dette))
                        continue
                    if della_riga and not senza_parole(della_riga):
                        dette = della_riga
                    elif titolo and titolo[1] in self.righi_del_campo(campo, titolo[0]):
                        dette = titolo[2]
                    trovate.append((n, campo, tratto, dette))
        return trovate

    def controlla_diciture(self, diciture, righi):
        """Rifiuta un campo che la stampa dice con le parole del modello e che la maschera o la
        descrizione dicono solo con il rigo e la colonna ("RG14", "RG4 col. 2") o con una parola
        generica ("RG14 Importo"). Le parole della stampa di un codice: la sua dicitura di quadri.txt di
        tools/modelli (diciture), le parole del suo rigo (righi, per prefisso del rigo), la descrizione."""
        nascosti = self.nascosti()
        errori = []
        for n, colonna, tratto, dette in self.didascalie():
            codici = [c for c, _, _ in colonna.codici()]
            if colonna.idmask in nascosti or not codici:
                continue
            del_modello = next((t for c in codici for t in (diciture.get(c), righi.get(c[:5])) if t and not senza_parole(t)), None)
            stampa = del_modello or (colonna.descr if not senza_parole(colonna.descr) else None)
            if not stampa:
                continue
            if senza_parole(dette):
                errori.append("%s:%d: il campo %s (%d, %s) ha nella maschera %r, senza le parole che la stampa gli da': %r"
                              % (os.path.basename(self.percorso), n, colonna.nome, colonna.idmask, codici[0], tratto, stampa))
            if del_modello and senza_parole(colonna.descr):
                errori.append("%s:%d: il campo %s (%d, %s) ha la descrizione %r, senza le parole che la stampa gli da': %r"
                              % (os.path.basename(self.percorso), colonna.riga, colonna.nome, colonna.idmask, codici[0],
                                 colonna.descr, del_modello))
        if errori:
            raise ErroreMaschera("campi che la stampa dice con le parole del modello e la maschera o la descrizione "
                                 "solo con il rigo:\n" + "\n".join(errori))

    def _etichetta(self, n, testo):
        for c in VIETATI_ETICHETTA:
            if c in testo:
                self.errore(n, "carattere %r nel testo di una riga (il formato lo leggerebbe come marcatore)" % c)
        return testo


def nomi_righi(sigla, righi):
    """"RF17", "VO16 o VO17", "AC4-AC8"."""
    ordinati = sorted(righi)
    nomi = ["%s%d" % (sigla, r) for r in ordinati]
    if len(nomi) > 2 and ordinati[-1] - ordinati[0] == len(ordinati) - 1:
        return "%s-%s" % (nomi[0], nomi[-1])
    return nomi[0] if len(nomi) == 1 else ", ".join(nomi[:-1]) + " o " + nomi[-1]


def nomi_colonna(codice):
    """I nomi con cui un'etichetta nomina la colonna del codice (le ultime tre cifre del campo): il
    codice senza gli zeri in testa ("001" col. 1, "00A" col. A, "0A1" col. A1, "A01" col. A01); una
    lettera e una cifra anche con la cifra davanti, come il catalogo scrive quelle di RH ("0A4"
    col. 4A); una lettera, uno zero e una cifra anche con la sola cifra, perche' le lettere possono
    dividere in parti una colonna del modello ("A06" e "B06", numeratore e denominatore della
    particella nella col. 6 di AC2; colonne_del_campo lo toglie dove il rigo ha anche "006")."""
    nome = codice.lstrip("0") or "0"
    nomi = [nome]
    if len(nome) == 2 and nome[0].isalpha() and nome[1].isdigit():
        nomi.append(nome[1] + nome[0])
    if len(codice) == 3 and codice[0].isalpha() and codice[1] == "0" and codice[2].isdigit():
        nomi.append(codice[2])
    return nomi


def colonna_nominata(letta, nomi):
    """Vero se la colonna letta nell'etichetta (primo, ultimo o None di un intervallo "col. 5-8") e'
    una di nomi."""
    primo, ultimo = letta
    if primo in nomi:
        return True
    if ultimo and primo.isdigit() and ultimo.isdigit():
        return any(n.isdigit() and int(primo) <= int(n) <= int(ultimo) for n in nomi)
    return False


def leggi_in_attesa(percorso):
    """etichette-da-scrivere.txt: per ogni sorgente (nome del file) gli IdMask dei campi la cui
    etichetta non e' ancora scritta con le parole del modello."""
    attesa = {}
    if not os.path.isfile(percorso):
        return attesa
    with open(percorso, encoding="utf-8") as f:
        for riga in f:
            riga = riga.split(";", 1)[0].strip()
            if riga:
                nome, *ids = riga.split()
                attesa.setdefault(nome, set()).update(int(i) for i in ids)
    return attesa


def parole(testo):
    """Le parole di un'etichetta o di una descrizione, senza rigo, colonna, numero della coppia."""
    return " ".join(RIFERIMENTO.sub(" ", testo or "").split())


def senza_parole(testo):
    """Vero se, tolti rigo e colonna, non resta nulla o solo una parola generica ("Importo")."""
    resto = parole(testo)
    return not resto or bool(PAROLA_GENERICA.fullmatch(resto))


def etichetta_generica(testo):
    """Vuota, generica o il solo numero del campo (anche dopo una parola generica)."""
    return bool(ETICHETTA_GENERICA.match(" ".join(NUMERO_CAMPO.sub(" ", testo).split())))


def leggi(cartella, tabelle):
    """Le maschere della cartella; a ogni tabella che ne ha una assegna il nome del file (FileMSK)."""
    maschere = []
    if not os.path.isdir(cartella):
        return maschere
    for nome in sorted(os.listdir(cartella)):
        if nome.endswith(".txt"):
            m = Maschera(os.path.join(cartella, nome), tabelle)
            if "maschera" in m.tabella.meta:
                raise ErroreMaschera("%s: la tabella %s ha gia' la maschera %s"
                                     % (m.percorso, m.meta["tabella"], m.tabella.meta["maschera"]))
            m.tabella.meta["maschera"] = m.meta["file"]
            maschere.append(m)
    return maschere
