/*
 * Ages or rebuilds the per-section state text kept for the declarations, and keeps the shared wait
 * window shown during long work. Ageing runs a pure text function over the cover-page rows while
 * holding the table's lock and one transaction. Rebuilding reads the cover-page keys first, then
 * calls UpdateStatusSQ for a key and a section number at a time, so the cover page decides which
 * declarations are visited. Failures are reported here and do not reach the caller as exceptions
 * from the working loops. The wait window is a single file-level pointer, and an empty pointer
 * means that it is closed.
 */
#include "masks/core/dichiarazione/statodichiarazioni.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"

#include <QCoreApplication>

#include <optional>

namespace {

// Owned here and shared by the callers of the functions below, so two pieces of work cannot show
// separate windows through it.
std::unique_ptr<TWaitForm> formAttenzione;

// The keys of every cover-page row, in the table's order.
QStringList chiaviFrontespizio()
{
    // A missing table or a failed read gives an empty list, which the callers treat as nothing to
    // do. Blank keys stay in the list so that the record counters match the rows; the callers skip
    // them.
    QStringList chiavi;
    const QString tabella = NomeTabellaDaIdRes(IdResFrontespizio, false);
    TTabellaDati dati;
    if (tabella.isEmpty() || !EsisteTabella(tabella, false) ||
        !LeggiTabellaDati(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" order by key1"), dati))
        return chiavi;
    for (int r = 0; r < dati.NumeroRighe(); ++r)
        chiavi << dati.Testo(r, 0).trimmed();
    return chiavi;
}

} // namespace

// With "VO-X" and section 4 the first pass gives "VVOO" and the listed section then gives "VVOV".
// Position n is index n - 1, and a number beyond the text's length is ignored, so the text never
// grows. The function is not repeatable: a second pass over "VVOO" would give "VVVV".
QString StatoAnnoPrecedente(const QString &Stato, const QList<int> &Quadri)
{
    QString s = Stato;
    for (QChar &c : s)
        c = c == u'V' || c == u'O' ? QChar(u'V') : QChar(u'O');
    for (int n : Quadri)
        if (n > 3 && n < 100 && n <= s.size())
            s[n - 1] = u'V';
    return s;
}

bool ImpostaStatoAnnoPrecedente(int IdRes, const QList<int> &Quadri)
{
    if (IdRes != IdResFrontespizio)
        return true;
    const QString nome = NomeTabellaDaIdRes(IdResFrontespizio, false);
    TUniTable *tabella = nullptr;
    bool esito = false;
    // Declared outside the try so that it outlives the catch: the pending edit is cancelled first,
    // then the transaction ends, then the lock goes.
    std::optional<TLivelloTransazione> livello;
    try {
        tabella = LockTabella(nome, QStringLiteral("Stato di compilazione dell'anno precedente"));
        // Without the lock no row is touched and the result stays false.
        if (tabella) {
            livello.emplace();
            if (!livello->Iniziato())
                throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
            for (tabella->First(); !tabella->Eof(); tabella->Next()) {
                const QString stato = tabella->Valore(QStringLiteral("statosq")).toString();
                const QString nuovo = StatoAnnoPrecedente(stato, Quadri);
                // A row whose text would not change, such as "VV", is not put into edit at all.
                if (nuovo == stato)
                    continue;
                tabella->Edit();
                tabella->SetValore(QStringLiteral("statosq"), nuovo);
                tabella->Post();
            }
            esito = livello->Consolida();
        }
    } catch (...) {
        // A row still in edit or insert when the failure came must leave that state before the
        // transaction is undone.
        if (tabella && (tabella->Stato() == dsEdit || tabella->Stato() == dsInsert))
            tabella->Cancel();
        ViewEccezioneTesto(QStringLiteral("ImpostaStatoAnnoPrecedente"), QStringLiteral("Nome tabella: ") + nome);
        esito = false;
    }
    // not committed: every row goes back as it was
    livello.reset();
    // Unlocking comes last, after the commit or the undo, so the table is not released while its
    // rows are still unsettled.
    UnlockTabella(tabella);
    return esito;
}

void RicostuisciStatusCompletoByIdFile(int IdRes)
{
    if (IdRes <= 2 || IdRes >= 100)
        return;
    const QString tabella = NomeTabellaDaIdRes(IdRes, false);
    ApriFormAttenzione(QStringLiteral("Ricostruzione stato di compilazione: ") + tabella);
    try {
        // The count is checked before the cover-page keys are read, so a section table with no
        // records costs no pass over the declarations.
        if (!tabella.isEmpty() && EsisteTabella(tabella, false) && GetNumeroRecord(tabella) > 0) {
            const QStringList chiavi = chiaviFrontespizio();
            for (int i = 0; i < chiavi.size(); ++i) {
                // The window is refreshed at records 50, 100, 150 and so on, which keeps the
                // display from slowing the loop.
                if ((i + 1) % 50 == 0)
                    AggiornaFormAttenzione(QStringLiteral("Codice fiscale: ") + chiavi[i] + QStringLiteral("    - Record: ") +
                                           QString::number(i + 1) + QStringLiteral(" di ") + QString::number(chiavi.size()));
                if (!chiavi[i].isEmpty())
                    UpdateStatusSQ(IdRes, chiavi[i]);
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RicostuisciStatusCompletoByIdFile"), QStringLiteral("Nome tabella: ") + tabella);
    }
    ChiudiFormAttenzione();
}

void RicostuisciStatusCompleto()
{
    // Kept outside the try so that the window is freed after a failure as well.
    std::unique_ptr<TWaitForm> attesa;
    try {
        attesa = CreateWaitForm(QStringLiteral("Ricostruzione stati di compilazione"));
        const QStringList chiavi = chiaviFrontespizio();
        for (int r = 0; r < chiavi.size() && !ApplicazioneTerminata; ++r) {
            if (chiavi[r].isEmpty())
                continue;
            if (attesa) {
                attesa->ImpostaRiga(2, QStringLiteral("Record: ") + QString::number(r + 1) + QStringLiteral(" di ") +
                                           QString::number(chiavi.size()));
                attesa->ImpostaRiga(3, chiavi[r]);
            }
            // Numbers without a table name are skipped. The termination flag is tested here too,
            // so a stop does not wait for the remaining sections of the current declaration.
            for (int i = 3; i <= 99 && !ApplicazioneTerminata; ++i) {
                if (attesa)
                    attesa->ImpostaRiga(4, QStringLiteral("Quadro: ") + QString::number(i) + QStringLiteral(" di 99"));
                const QString tabella = NomeTabellaDaIdRes(i, false);
                if (tabella.isEmpty())
                    continue;
                if (attesa)
                    attesa->ImpostaRiga(5, QStringLiteral("Tabella: ") + tabella);
                UpdateStatusSQ(i, chiavi[r]);
            }
            // Pending events are handled once per declaration; without this the interface would
            // stay unresponsive for the whole rebuild.
            QCoreApplication::processEvents();
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RicostuisciStatusCompleto"), QString());
    }
    FreeWaitForm(attesa);
}

void ApriFormAttenzione(const QString &Testo)
{
    if (formAttenzione)
        return;
    formAttenzione = CreateWaitForm(Testo, 100, 100);
    if (formAttenzione) {
        formAttenzione->Caption = QStringLiteral("Attenzione");
        formAttenzione->ImpostaRiga(1, Testo);
        formAttenzione->Mostra();
    }
}

void AggiornaFormAttenzione(const QString &Testo)
{
    if (formAttenzione)
        formAttenzione->ImpostaRiga(1, Testo);
}

void ChiudiFormAttenzione()
{
    // The pointer itself is handed over, because the functions around it take an empty pointer as
    // a closed window.
    FreeWaitForm(formAttenzione);
}

bool FormAttenzioneAperta()
{
    return formAttenzione != nullptr;
}

QString TestoFormAttenzione()
{
    return formAttenzione ? formAttenzione->Riga(1) : QString();
}
