"""Le tabelle dell'anno precedente e le mappe del riporto (.TRC).

Le tabelle che il riporto legge sono quelle che l'edizione dell'anno precedente ha lasciato
nell'archivio: le loro sorgenti stanno in precedente/ (formato di tabelle/, congelate come sono
state rilasciate) e non seguono le sorgenti dell'edizione. Ognuna nomina con `riporto` il quadro di
quest'anno in cui si copia; la mappa va per nome di colonna: ogni colonna dell'anno precedente si
copia nella colonna con lo stesso nome, salvo i segni espliciti
- `non_riportate = a b`: colonne che il riporto non copia;
- `rinominate = vecchia>nuova ...`: colonne che si copiano in una colonna di altro nome.
Una colonna che non ha posto nel quadro e non ha segno e' un errore della sorgente, cosi' una
colonna aggiunta, tolta o spostata in un quadro non fa mai copiare un valore nella colonna sbagliata.
Le colonne di stato le copia il riporto stesso.
"""

import os

STATO = {"newstatus", "ultmoddate", "username"}


class ErroreRiporto(Exception):
    pass


def segni(vecchia):
    """(non riportate, {vecchia: nuova}) della sorgente dell'anno precedente."""
    escluse = set(vecchia.meta.get("non_riportate", "").split())
    rinominate = {}
    for coppia in vecchia.meta.get("rinominate", "").split():
        da, _, a = coppia.partition(">")
        if not da or not a or da in rinominate:
            raise ErroreRiporto("%s: rinominate vuole coppie vecchia>nuova: %s" % (vecchia.percorso, coppia))
        rinominate[da] = a
    return escluse, rinominate


def righe_mappa(vecchia, nuova):
    """Le coppie (posizione vecchia, posizione nuova) della mappa, per nome di colonna."""
    escluse, rinominate = segni(vecchia)
    vecchie = [c.nome for c in vecchia.colonne_complete()]
    posizioni = {c.nome: pos for pos, c in enumerate(nuova.colonne_complete(), 1)}
    for nome in sorted((escluse | set(rinominate)) - set(vecchie)):
        raise ErroreRiporto("%s: segno su una colonna che la tabella non ha: %s" % (vecchia.percorso, nome))
    for nome in sorted(escluse & set(rinominate)):
        raise ErroreRiporto("%s: %s e' sia non riportata sia rinominata" % (vecchia.percorso, nome))
    righe, destinazioni = [], {}
    for pos, nome in enumerate(vecchie, 1):
        if nome in STATO or nome in escluse:
            continue
        destinazione = rinominate.get(nome, nome)
        if destinazione not in posizioni or destinazione in STATO:
            raise ErroreRiporto(
                "%s: la colonna %s non ha posto in %s: segnarla in non_riportate o in rinominate"
                % (vecchia.percorso, nome, nuova.meta["tabella"]))
        if destinazione in destinazioni:
            raise ErroreRiporto("%s: %s e %s si copierebbero entrambe in %s"
                                        % (vecchia.percorso, destinazioni[destinazione], nome, destinazione))
        destinazioni[destinazione] = nome
        righe.append((pos, posizioni[destinazione]))
    return righe


def testo_trc(vecchia, nuova):
    """La mappa .TRC: una riga "vecchia>nuova" per colonna copiata, nell'ordine della tabella vecchia."""
    return "\r\n".join("%d>%d" % r for r in righe_mappa(vecchia, nuova)) + "\r\n"


# Il file di precedente/ che dice di quale edizione sono le sue tabelle (scritto da chiudi.py).
SEGNO_EDIZIONE = "edizione.txt"


def anno_precedente(cartella):
    """L'anno dell'edizione di cui precedente/ tiene le tabelle, o None."""
    try:
        with open(os.path.join(cartella, SEGNO_EDIZIONE), encoding="utf-8") as f:
            for riga in f:
                chiave, _, valore = riga.partition("=")
                if chiave.strip() == "anno":
                    return valore.strip()
    except FileNotFoundError:
        pass
    return None


def controlla_anno_precedente(cartella, atteso):
    """Le tabelle di precedente/ sono dell'edizione precedente a quella del descrittore: altrimenti
    il riporto leggerebbe le tabelle di un altro anno."""
    anno = anno_precedente(cartella)
    if anno != atteso:
        raise ErroreRiporto(
            "precedente/ tiene le tabelle dell'edizione %s, non della precedente %s: chiudere l'edizione %s "
            "con tools/definizioni/chiudi.py prima di passare alla nuova" % (anno or "(non indicata)", atteso, atteso))


def controlla_precedenti(precedenti, quadri, cartella="precedente"):
    """Ogni sorgente dell'anno precedente nomina un quadro con la mappa, ogni mappa ha la sua."""
    riportati = {}
    for nome, t in precedenti.items():
        q = t.meta.get("riporto")
        if q not in quadri:
            raise ErroreRiporto("%s: riporto deve nominare un quadro di quadri/: %s" % (t.percorso, q))
        if "trc" not in quadri[q].meta:
            raise ErroreRiporto("%s: il quadro %s non ha la mappa trc" % (t.percorso, q))
        if q in riportati:
            raise ErroreRiporto("%s: il quadro %s e' gia' riportato da %s" % (t.percorso, q, riportati[q]))
        riportati[q] = nome
    for nome, q in quadri.items():
        if "trc" in q.meta and nome not in riportati:
            raise ErroreRiporto("%s: la mappa %s non ha la tabella dell'anno precedente in %s/"
                                % (q.percorso, q.meta["trc"], cartella))
