/*
 * Works through lists of codes or elements one item at a time and gathers the outcome in a
 * TEsitoElaborazione. A failed item raises Falliti, adds a line to NonRiusciti and lets the loop
 * go on. A stop is looked for only after an item has ended, so none is left half done by it.
 * TabelleElementi takes the tables from the definitions, and TabelleElementiDiCodice narrows them
 * to those holding rows of a code. Showing the result is left to the caller, through Mostra.
 */
#include "database/core/manutenzione/elaborazioni.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

QStringList TEsitoElaborazione::Righe() const
{
    if (Falliti == 0)
        return {Interrotta ? QStringLiteral("Operazione interrotta") : QStringLiteral("Operazione completata")};
    // Elaborati counts the failed items too, so successes are the difference: 10 processed with 3
    // failed reads "7 di 10".
    QStringList r{Interrotta ? QStringLiteral("Operazione interrotta con errori") : QStringLiteral("Operazione terminata con errori"),
                  QStringLiteral("Elaborazioni riuscite: ") + QString::number(Elaborati - Falliti) + QStringLiteral(" di ") +
                      QString::number(Elaborati),
                  QStringLiteral("Elaborazioni non riuscite: ") + QString::number(Falliti), QString()};
    r << NonRiusciti;
    return r;
}

void TEsitoElaborazione::Mostra() const
{
    ViewMessaggio(Righe(), QString(), Falliti == 0 ? tmInformazione : tmAttenzione);
}

QList<TTabellaElementi> TabelleElementi()
{
    QList<TTabellaElementi> r;
    // Ids may have gaps, so existence is checked before anything else is asked about a definition.
    for (int id = 3; id < NumeroResInfo(); ++id) {
        if (!EsisteResInfo(id) || !IsTabellaElementi(id))
            continue;
        const QString tabella = GetNomeTabellaRes(id);
        // The name is later joined into SQL text, where it cannot be a bound value, so only a
        // plain identifier enters the list.
        if (!tabella.isEmpty() && IsIdentificatoreValido(tabella))
            r.append({id, ReadStringRes(id, QStringLiteral("globale"), QStringLiteral("Titolo")), tabella});
    }
    return r;
}

TEsitoElaborazione ControllaElementi(const QStringList &Codici, const QStringList &Tabelle, const TAvanzamento &Avanzamento)
{
    TEsitoElaborazione esito;
    const int n = static_cast<int>(Codici.size());
    for (int i = 0; i < n && !esito.Interrotta; ++i) {
        const QString &codice = Codici[i];
        Avanzamento.Passo(QStringLiteral("Codice fiscale: ") + codice, i + 1, n);
        for (const QString &t : Tabelle) {
            // The unit counted here is a code in one table, while the progress counts codes: 3
            // codes and 4 tables give 12 processed items.
            ++esito.Elaborati;
            if (!IsIdentificatoreValido(t) || !RicompattaElementi(t, codice)) {
                ++esito.Falliti;
                esito.NonRiusciti << QStringLiteral("Codice fiscale: ") + codice + QStringLiteral(" - Tabella: ") + t;
            }
            // The break leaves only the loop over tables; Interrotta in the outer condition then
            // ends the loop over codes.
            if (Avanzamento.Fermato()) {
                esito.Interrotta = true;
                break;
            }
        }
    }
    Avanzamento.Passo(QString(), 0, 0);
    return esito;
}

QList<TTabellaElementi> TabelleElementiDiCodice(const QString &Codice)
{
    QList<TTabellaElementi> r;
    for (const TTabellaElementi &t : TabelleElementi()) {
        // A table may be defined and yet not exist in this database; skipping it keeps the count
        // below from failing.
        if (!EsisteTabella(t.NomeTabella, false))
            continue;
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select count(*) from ") + t.NomeTabella + QStringLiteral(" where key1 = ?"),
                                         {Codice}, false, {}, true);
        if (q) {
            q->First();
            // A count returns a row even when nothing matches, so the value is tested and not just
            // the presence of a row.
            if (!q->Eof() && q->Valore(0).toInt() > 0)
                r << t;
        }
        ChiudiQuery(q);
    }
    return r;
}

TEsitoElaborazione EliminaElementi(const QString &NomeTabella, const QString &Codice, const QList<int> &Elementi,
                                   const TAvanzamento &Avanzamento, QList<int> *Eliminati)
{
    TEsitoElaborazione esito;
    if (!IsIdentificatoreValido(NomeTabella) || Codice.trimmed().isEmpty())
        return esito;
    const int n = static_cast<int>(Elementi.size());
    for (int i = 0; i < n; ++i) {
        Avanzamento.Passo(QStringLiteral("Elemento n: ") + QString::number(Elementi[i]), i + 1, n);
        ++esito.Elaborati;
        // The numbers in Elementi are those held before the run, so renumbering must wait for the
        // end of the loop. With elements 1 to 5 and 2 and 4 to delete, renumbering after the first
        // delete would turn 5 into 4, and the second delete would hit the wrong element.
        if (EseguiSQLValori(QStringLiteral("delete from ") + NomeTabella + QStringLiteral(" where key1 = ? and key2 = ?"),
                            {Codice, Elementi[i]}, {NomeTabella}, QString(), true)) {
            if (Eliminati)
                *Eliminati << Elementi[i];
        } else {
            ++esito.Falliti;
            esito.NonRiusciti << QStringLiteral("Elemento: ") + QString::number(Elementi[i]);
        }
        // No stop is asked for after the last element, so a run that did everything is not
        // reported as interrupted.
        if (i + 1 < n && Avanzamento.Fermato()) {
            esito.Interrotta = true;
            break;
        }
    }
    Avanzamento.Passo(QStringLiteral("Ricompatta elementi"), 0, 0);
    // what is left closes its gaps, also after a stop
    if (!RicompattaElementi(NomeTabella, Codice)) {
        ++esito.Falliti;
        esito.NonRiusciti << QStringLiteral("Ricompattamento elementi della tabella: ") + NomeTabella;
    }
    Avanzamento.Passo(QString(), 0, 0);
    return esito;
}

TEsitoElaborazione CancellaCodici(TTipoCancellazione Tipo, const QStringList &Codici, const TAvanzamento &Avanzamento,
                                  QStringList *Eliminati)
{
    TEsitoElaborazione esito;
    const int n = static_cast<int>(Codici.size());
    for (int i = 0; i < n; ++i) {
        const QString &codice = Codici[i];
        Avanzamento.Passo(QStringLiteral("Codice fiscale: ") + codice, i + 1, n);
        ++esito.Elaborati;
        bool riuscito = false;
        // The try encloses a single code: an exception is shown, riuscito stays false, and the
        // next code still gets its turn.
        try {
            // An empty code is refused before either delete is called and counts as failed.
            riuscito = !codice.isEmpty() && (Tipo == TTipoCancellazione::Dichiaranti
                                                 ? CancellaDichiaranteDaTabella(codice)
                                                 : DeleteRecordsRes(0, QStringLiteral("key1"), codice));
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("Elimina"), QStringLiteral("Codice fiscale: ") + codice);
        }
        if (riuscito) {
            if (Eliminati)
                *Eliminati << codice;
        } else {
            ++esito.Falliti;
            esito.NonRiusciti << QStringLiteral("Codice fiscale: ") + codice;
        }
        // "Fine" chosen while this code was under way: it is done, no further one
        if (i + 1 < n && Avanzamento.Fermato()) {
            esito.Interrotta = true;
            break;
        }
    }
    Avanzamento.Passo(QString(), 0, 0);
    return esito;
}
