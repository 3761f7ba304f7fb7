/*
 * Edits one table row by row while holding its lock. Apri takes the lock, opens the dataset and
 * copies its rows into m_righe, with m_visibili listing the positions that pass the filter.
 * Modifica or Inserisci opens a row, ImpostaTesto fills its cells, and Salva posts it in a
 * transaction of its own and reloads the copy. One row at most is open at a time, so whatever
 * moves to another row, filters, refreshes or closes goes through Salva first. Chiudi gives back
 * the dataset and the lock.
 */
#include "database/core/manutenzione/editortabella.h"

#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/conversioni.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/numerodigitato.h"

// Only the plain letters a to z are raised and accented ones stay as typed: "perché 1a" becomes
// "PERCHé 1A". The length never changes, which toUpper would not ensure for letters such as ß.
QString MaiuscoleDigitate(const QString &Testo)
{
    QString r = Testo;
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return r;
}

// Unlike Chiudi, this does not call Salva, so a row still open for editing is not posted.
TEditorTabella::~TEditorTabella()
{
    // a window that forgot to close its editor still releases table and lock
    if (m_ds) {
        UnlockTabella(m_ds);
        if (m_lockTenuto)
            EndLockNomeTabella(m_nome);
    }
}

bool TEditorTabella::Apri(const QString &NomeTabella, const QStringList &Titoli, int IdRes, bool ConAttesa)
{
    Chiudi();
    if (!EsisteTabella(NomeTabella, false)) {
        ViewMessaggio({QStringLiteral("Tabella non trovata"), NomeTabella}, QString(), tmInformazione);
        return false;
    }
    // The lock is taken here, not by the open, so that the editor alone decides whether to wait.
    bool concesso = true;
    // With ConAttesa the lock routine does the waiting. Otherwise a single timed request is made:
    // 0 means granted, a negative result that the check itself failed, a positive one that another
    // workstation holds the table. Temporary tables, and sessions without active locks, skip that
    // request and go on.
    if (ConAttesa) {
        concesso = StartLockNomeTabella(NomeTabella, InfoLock(), true);
    } else if (Locks && Locks->Active() && !IsTabellaTemporanea(NomeTabella)) {
        const int esito = Locks->StartLockTabella(NormalizzaIdLock(NomeTabella, ltTabella), InfoLock(), 1000);
        concesso = esito == 0;
        if (!concesso)
            ViewMessaggio({esito < 0 ? QStringLiteral("Impossibile verificare se la tabella è in uso su un'altra postazione.")
                                     : QStringLiteral("La tabella è in fase di modifica su un'altra postazione."),
                           QStringLiteral("Nome tabella: ") + NomeTabella},
                          QString(), tmInformazione);
    }
    if (!concesso)
        return false;
    m_ds = LockTabella(NomeTabella, InfoLock(), true, true, false, false);
    if (!m_ds) {
        // The name lock was obtained before the open, so it has to be given back here or it would
        // outlive the failed opening.
        EndLockNomeTabella(NomeTabella);
        return false;
    }
    m_nome = NomeTabella;
    m_lockTenuto = true;
    m_etichette.clear();
    // A label is the description in the definition, or the column name when IdRes is negative or
    // the description is blank. Titoli then replaces labels from the left: two titles on a table
    // of five columns rename the first two and leave three as they were.
    for (const TColonnaDb &c : m_ds->Campi()) {
        const QString e = IdRes >= 0 ? ReadStringRes(IdRes, c.Nome, QStringLiteral("Descrizione")).trimmed() : QString();
        m_etichette << (e.isEmpty() ? c.Nome : e);
    }
    for (int i = 0; i < Titoli.size() && i < m_etichette.size(); ++i)
        m_etichette[i] = Titoli[i];
    // Stays -1 when the table has no key1 column, and Salva then skips its check for an empty key.
    m_key1 = m_ds->FindField(QStringLiteral("key1"));
    m_colonnaFiltro = -1;
    m_valoreFiltro.clear();
    m_rigaModifica = -1;
    caricaRighe();
    return true;
}

bool TEditorTabella::Chiudi()
{
    if (!m_ds)
        return true;
    // The order matters: the open row is posted while the table is still locked, Annulla drops it
    // if it could not be written, and only then are dataset and lock released. The table closes in
    // either case; false tells the caller that the last row was lost.
    const bool scritta = Salva();
    Annulla();
    UnlockTabella(m_ds);
    if (m_lockTenuto)
        EndLockNomeTabella(m_nome);
    m_lockTenuto = false;
    m_righe.clear();
    m_visibili.clear();
    m_etichette.clear();
    m_key1 = -1;
    return scritta;
}

QString TEditorTabella::NomeColonna(int Colonna) const
{
    return m_ds && Colonna >= 0 && Colonna < m_ds->FieldCount() ? m_ds->Campo(Colonna).Nome : QString();
}

int TEditorTabella::IndiceColonna(const QString &Nome) const
{
    return m_ds ? m_ds->FindField(Nome) : -1;
}

bool TEditorTabella::ImpostaFiltro(const QString &Campo, const QString &Valore)
{
    const int c = IndiceColonna(Campo);
    // Saving comes before the filter changes because caricaRighe walks the dataset from the first
    // record, which cannot be done with a row still open. An unknown column or a failed save
    // leaves the previous filter in force.
    if (c < 0 || !Salva())
        return false;
    m_colonnaFiltro = c;
    m_valoreFiltro = Valore.trimmed();
    caricaRighe();
    return true;
}

bool TEditorTabella::corrisponde(const QVariantList &Riga) const
{
    if (m_colonnaFiltro < 0)
        return true;
    const QVariant &v = Riga.value(m_colonnaFiltro);
    // Dates are compared in the form Testo shows them, so the filter value 05/03/2024 finds a date
    // cell holding 5 March 2024. An empty filter value selects the rows where the cell is null or
    // blank.
    const QString testo = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    return testo.trimmed().compare(m_valoreFiltro, Qt::CaseInsensitive) == 0;
}

void TEditorTabella::caricaRighe()
{
    // the rows the dataset holds, as read or as written since; the current one stays current
    const int corrente = m_ds->RecNo() - 1;
    m_righe.clear();
    m_visibili.clear();
    for (m_ds->First(); !m_ds->Eof(); m_ds->Next()) {
        QVariantList r;
        r.reserve(m_ds->FieldCount());
        for (int c = 0; c < m_ds->FieldCount(); ++c)
            r << m_ds->Valore(c);
        // Taken before the row is appended, so the size is the index this row is about to get. If
        // only the second and fourth rows match, m_visibili becomes {1, 3}.
        if (corrisponde(r))
            m_visibili << static_cast<int>(m_righe.size());
        m_righe << r;
    }
    if (corrente >= 0)
        posiziona(corrente);
}

bool TEditorTabella::posiziona(int IndiceDataSet)
{
    if (IndiceDataSet < 0 || IndiceDataSet >= m_ds->RecordCount())
        return false;
    // MoveBy is relative, so the walk starts from the first record each time. RecNo counts from 1:
    // index 3 must end on RecNo 4, and any other landing is reported as a failure so that no wrong
    // row is edited or deleted.
    m_ds->First();
    m_ds->MoveBy(IndiceDataSet);
    return m_ds->RecNo() - 1 == IndiceDataSet;
}

QVariant TEditorTabella::Valore(int Riga, int Colonna) const
{
    if (!m_ds || Colonna < 0 || Colonna >= m_ds->FieldCount())
        return {};
    // The open row is read from the dataset because m_righe still holds the values of the last
    // reload, and a row being added has no entry there yet.
    if (InModifica() && Riga == m_rigaModifica)
        return m_ds->Valore(Colonna);
    const int i = indiceDataSet(Riga);
    return i < 0 ? QVariant() : m_righe[i].value(Colonna);
}

QString TEditorTabella::Testo(int Riga, int Colonna) const
{
    const QVariant v = Valore(Riga, Colonna);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A decimal is written through TDecimale; a value it cannot read falls through to the plain
    // text below.
    if (m_ds->Campo(Colonna).Genere == TGenereCampo::gcDecimale)
        if (const std::optional<TDecimale> d = TDecimale::LeggiVariante(v))
            return d->Testo();
    return v.toString();
}

bool TEditorTabella::Modifica(int Riga)
{
    if (!m_ds || !Salva())
        return false;
    const int i = indiceDataSet(Riga);
    if (i < 0 || !posiziona(i))
        return false;
    // Edit acts on the dataset's current record, so posiziona must have succeeded before it.
    m_ds->Edit();
    m_rigaModifica = Riga;
    return true;
}

bool TEditorTabella::Inserisci()
{
    if (!m_ds || !Salva())
        return false;
    m_ds->Append();
    m_rigaModifica = NumeroRighe();
    return true;
}

bool TEditorTabella::ImpostaTesto(int Colonna, const QString &Testo)
{
    if (!InModifica() || Colonna < 0 || Colonna >= m_ds->FieldCount())
        return false;
    const TColonnaDb &c = m_ds->Campo(Colonna);
    const QString t = Testo.trimmed();
    // Left empty when a number or date cell is cleared, so blank text is accepted and erases the
    // value. Only numbers and dates use the trimmed text; other columns keep the spaces typed
    // around it.
    QVariant valore;
    bool valido = true;
    switch (c.Genere) {
    case TGenereCampo::gcDecimale:
    case TGenereCampo::gcIntero:
    case TGenereCampo::gcReale:
        if (!t.isEmpty()) {
            const std::optional<TDecimale> d = LeggiNumeroDigitato(t);
            valido = d.has_value();
            if (d)
                valore = QVariant::fromValue(*d);
        }
        break;
    case TGenereCampo::gcData:
        if (!t.isEmpty()) {
            const QDate d = DataDaTesto(t);
            valido = d.isValid();
            valore = d;
        }
        break;
    default:
        valore = MaiuscoleDigitate(Testo);
        break;
    }
    if (!valido) {
        ViewMessaggio({QStringLiteral("Valore non valido per il campo [") + m_etichette.value(Colonna) + QStringLiteral("]: ") + t},
                      QString(), tmAttenzione);
        // The row stays open after a refused value and its other cells keep what was typed.
        return false;
    }
    try {
        m_ds->SetValore(Colonna, valore);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("AppException"), {QStringLiteral("Nome tabella: ") + m_nome, QStringLiteral("Campo: ") + c.Nome});
        return false;
    }
}

// True also when no row is open, which lets the other methods call it as a gate before they move.
// On false the row is not always discarded: an empty key1 or a duplicate key cancels it, while
// other database errors leave without calling Annulla.
bool TEditorTabella::Salva()
{
    if (!InModifica())
        return true;
    if (m_key1 >= 0 && m_ds->Valore(m_key1).toString().trimmed().isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Campo [") + m_etichette.value(m_key1) + QStringLiteral("] non assegnato"), QString(),
                           tmInformazione);
        Annulla();
        return false;
    }
    // State and identifier are read before Post, which ends the editing state they depend on. The
    // identifier is the text of the first column, used only in the duplicate message.
    const bool inserimento = Stato() == dsInsert;
    const QString identificativo = Testo(m_rigaModifica, 0);
    bool duplicato = false;
    bool scritta = false;
    {
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        try {
            m_ds->Post();
            scritta = livello.Consolida();
        } catch (const EErroreDatabase &e) {
            // A duplicate key is only noted here and handled after the block, when the transaction
            // is over. Without a connection object the error cannot be classified and is shown as
            // an ordinary exception.
            duplicato = UniDB && UniDB->Dialetto().IsErroreChiaveDuplicata(e.CodiceNativo());
            // the transaction ends before any message, so no other workstation waits on it
            livello.Fine();
            if (!duplicato) {
                ViewEccezione(QStringLiteral("AppException"), {QStringLiteral("Nome tabella: ") + m_nome});
                return false;
            }
        } catch (...) {
            livello.Fine();
            ViewEccezione(QStringLiteral("AppException"), {QStringLiteral("Nome tabella: ") + m_nome});
            return false;
        }
    }
    if (duplicato) {
        ViewMessaggioTesto(QStringLiteral("L'identificativo [") + identificativo + QStringLiteral("] esiste già"),
                           QStringLiteral("Errore"), tmErrore);
        Annulla();
        return false;
    }
    if (!scritta) {
        // the commit failed (and was reported): the rows the dataset keeps are read again
        m_ds->Refresh();
        caricaRighe();
        return false;
    }
    // Post leaves the written record current, and m_righe follows the order of the dataset, so
    // this position is also the row's index after the reload. When added below, it goes at the end
    // of m_visibili and lasts until the next reload applies the filter again.
    const int nuova = m_ds->RecNo() - 1;
    caricaRighe();
    // a row just added stays in sight even when it does not match the filter
    if (inserimento && !m_visibili.contains(nuova))
        m_visibili << nuova;
    return true;
}

void TEditorTabella::Annulla()
{
    if (m_ds && InModifica())
        m_ds->Cancel();
    m_rigaModifica = -1;
}

bool TEditorTabella::Elimina(int Riga)
{
    if (!m_ds)
        return false;
    // A row still being added was never written, so cancelling it is enough and no transaction is
    // needed.
    if (Stato() == dsInsert && Riga == m_rigaModifica) {
        Annulla();
        return true;
    }
    // An edit open on a row is posted first; if that fails, nothing is deleted.
    if (!Salva())
        return false;
    const int i = indiceDataSet(Riga);
    if (i < 0 || !posiziona(i))
        return false;
    bool eliminata = false;
    {
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        try {
            m_ds->Delete();
            eliminata = livello.Consolida();
        } catch (...) {
            livello.Fine();
            ViewEccezione(QStringLiteral("AppException"), {QStringLiteral("Nome tabella: ") + m_nome});
            return false;
        }
    }
    // Here Delete went through in the dataset but the commit did not, so the rows are read again
    // from the table before the list is rebuilt.
    if (!eliminata)
        m_ds->Refresh();
    caricaRighe();
    return eliminata;
}

// The open row is saved first, since rereading would otherwise meet a pending edit. The filter
// fields are not touched, so the same filter applies to the fresh rows; if the rereading throws,
// the list stays as it was.
bool TEditorTabella::Aggiorna()
{
    if (!m_ds || !Salva())
        return false;
    try {
        m_ds->Refresh();
    } catch (...) {
        ViewEccezione(QStringLiteral("AppException"), {QStringLiteral("Nome tabella: ") + m_nome});
        return false;
    }
    caricaRighe();
    return true;
}
