/*
 * Offers a range of keys of a table, lets rows be ticked and runs a callback on each ticked row.
 * Da and A limit the query of CreateBatchQuery, which fills Tabella, appends the tick column and
 * rebuilds Colonne; selection and esegui then find the ticks through m_campoTick. The key of a row
 * is read from column 0. esegui leaves the outcome in Esito, from which ExecuteBatchFormEx takes
 * its result. The window is a function installed with ImpostaFinestraBatch; it receives the form,
 * and Aggiorna tells it of changes.
 */
#include "print/core/batchform.h"

#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QCoreApplication>

namespace {
// The function lives in a local static, made at the first call, so it can be installed even while
// other globals are still being initialised.
std::function<void(TBatchForm &)> &finestraBatch()
{
    static std::function<void(TBatchForm &)> f;
    return f;
}
} // namespace

TBatchForm::TBatchForm(TParametriBatch Parametri) : m_parametri(std::move(Parametri))
{
    OpzioneVisibile = !m_parametri.TestoOpzione.isEmpty();
    // The test is case-sensitive and leaves out the first letter, so "Archivia" and "archivia"
    // both switch the option on. The same result decides whether the archiving choice is shown.
    Opzione = m_parametri.TestoOpzione.contains(QLatin1String("rch"));
    ArchiviazioneVisibile = Opzione;
    EntratelVisibile = m_parametri.MostraEntratel;
    DefinitivaVisibile = m_parametri.MostraDefinitiva;
    m_params.Data = m_parametri.Data;
    // The callback parameters point at the member Tabella itself. Later queries assign into that
    // same object, so the pointer stays good for the life of the form.
    m_params.DataSet = &Tabella;
}

bool TBatchForm::BarraOpzioniVisibile() const
{
    return OpzioneVisibile || ArchiviazioneVisibile || EntratelVisibile || DefinitivaVisibile;
}

bool TBatchForm::StampaProtocollo() const
{
    return PrgConf.ProtocolloEntratel.StampaProtocollo;
}

bool TBatchForm::Definitiva() const
{
    return PrgConf.Definitiva.Valore;
}

// Writes straight to the configuration, as ImpostaDefinitiva does; the form keeps no copy, so the
// getters show a change at once.
void TBatchForm::ImpostaStampaProtocollo(bool Valore)
{
    PrgConf.ProtocolloEntratel.StampaProtocollo = Valore;
}

void TBatchForm::ImpostaDefinitiva(bool Valore)
{
    PrgConf.Definitiva.Valore = Valore;
}

QString TBatchForm::FiltroLimiti() const
{
    return m_parametri.TipoCampoInteger ? QStringLiteral("[0-9]+") : QStringLiteral("[a-zA-Z0-9]+");
}

void TBatchForm::aggiorna()
{
    if (Aggiorna)
        Aggiorna();
}

// Gives keys one text form for limits, comparisons and callbacks. A null becomes an empty string,
// which condizioneLimiti takes as no limit.
QString TBatchForm::testoChiave(const QVariant &v) const
{
    if (v.isNull())
        return {};
    if (m_parametri.TipoCampoInteger)
        return QString::number(v.toLongLong());
    return v.toString().trimmed();
}

// Whole-number keys compare by value, so "9" comes before "10"; as text the order would be the
// reverse. Text keys compare without regard to case.
bool TBatchForm::minore(const QString &x, const QString &y) const
{
    if (m_parametri.TipoCampoInteger)
        return x.toLongLong() < y.toLongLong();
    return x.compare(y, Qt::CaseInsensitive) < 0;
}

// Builds the where clause with both ends included. An empty limit leaves its side open, and so
// does a limit with other than digits on a whole-number key. With Da "5" and A empty just the >=
// condition remains; with neither limit the result is empty and the query reads the whole table.
QString TBatchForm::condizioneLimiti(const QString &da, const QString &a) const
{
    // The limits reach the server as bound values only; a whole-number key takes digits only.
    const auto valore = [&](const QString &v) {
        return m_parametri.TipoCampoInteger ? LetteraleSQL(v.toLongLong()) : LetteraleSQL(v);
    };
    QStringList condizioni;
    if (!da.isEmpty() && (!m_parametri.TipoCampoInteger || IsSoloCifre(da)))
        condizioni << m_parametri.NomeCampo + QStringLiteral(" >= ") + valore(da);
    if (!a.isEmpty() && (!m_parametri.TipoCampoInteger || IsSoloCifre(a)))
        condizioni << m_parametri.NomeCampo + QStringLiteral(" <= ") + valore(a);
    return condizioni.isEmpty() ? QString() : QStringLiteral(" where ") + condizioni.join(QStringLiteral(" and "));
}

bool TBatchForm::AssegnaMinMax()
{
    try {
        // Table and field names become part of the SQL text and cannot be bound like values, so
        // they are checked before the statement is put together.
        if (!IsIdentificatoreValido(m_parametri.NomeTabella) || !IsIdentificatore(m_parametri.NomeCampo))
            return false;
        TTabellaDati limiti;
        if (!LeggiTabellaDati(QStringLiteral("select min(%1) minimo, max(%1) massimo from %2")
                                  .arg(m_parametri.NomeCampo, m_parametri.NomeTabella),
                              limiti) ||
            limiti.NumeroRighe() == 0)
            return false;
        // On an empty table min and max still give one row, of nulls, so both limits become empty
        // and the query has no where clause. The earlier failure exits leave Da and A as they
        // were.
        Da = testoChiave(limiti.Valore(0, 0));
        A = testoChiave(limiti.Valore(0, 1));
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AssegnaMinMax"), QStringLiteral("Nome tabella: ") + m_parametri.NomeTabella);
        return false;
    }
}

void TBatchForm::colonne()
{
    Colonne.clear();
    // a table of the definitions names its columns with their descriptions, not their short names
    const int idRes = GetIdResDaNomeTabella(m_parametri.NomeTabella);
    const auto descrizione = [idRes](const QString &Colonna) {
        return idRes < 0 ? QString() : ReadStringRes(idRes, Colonna, QStringLiteral("Descrizione")).trimmed();
    };
    for (int i = 0; i < Tabella.Campi.size() && i < 8; ++i) {
        // The tick column is appended after those of the query, so stopping here keeps it out of
        // Colonne. Otherwise at most the first eight fields are shown.
        if (i == m_campoTick)
            break;
        const TCampoDati &campo = Tabella.Campi[i];
        const QString nome = campo.Nome.toLower();
        TColonnaBatch c;
        c.Campo = i;
        // The caller's caption wins, then the fixed names of key1 and key2, then the description
        // from the definitions, and last the field name with a capital: "importo" becomes
        // "Importo".
        if (i < m_parametri.NomiColonne.size() && !m_parametri.NomiColonne[i].isEmpty())
            c.Caption = m_parametri.NomiColonne[i];
        else if (nome == QLatin1String("key1"))
            c.Caption = QStringLiteral("Codice");
        else if (nome == QLatin1String("key2"))
            c.Caption = QStringLiteral("Elemento");
        else if (const QString d = descrizione(nome); !d.isEmpty())
            c.Caption = d;
        else
            c.Caption = nome.left(1).toUpper() + nome.mid(1);
        // a long caption goes on more lines of the heading rather than widening a short column
        c.Caratteri = std::max<int>(std::min<int>(int(c.Caption.size()), CaratteriTitolo), campo.Dimensione);
        // The configured names are lowered because nome is already in lower case. The surname
        // column takes 350 when no separate first-name field is configured, otherwise each of the
        // two takes 200.
        const QString cognome = PrgConf.SelDich.NomeCampoCognome.toLower();
        const QString nomeProprio = PrgConf.SelDich.NomeCampoNome.toLower();
        if (nome == QLatin1String("key1"))
            c.Pixel = 180;
        else if (nome == QLatin1String("key3"))
            c.Pixel = 50;
        else if (!cognome.isEmpty() && nome == cognome)
            c.Pixel = nomeProprio.isEmpty() ? 350 : 200;
        else if (!nomeProprio.isEmpty() && nome == nomeProprio)
            c.Pixel = 200;
        Colonne << c;
    }
}

bool TBatchForm::CreateBatchQuery(bool Seleziona)
{
    try {
        // Cleared before the checks, so after a failed query no rows of the former range remain
        // and m_campoTick at -1 makes Selezionata answer false.
        Tabella = TTabellaDati();
        m_campoTick = -1;
        if (!IsIdentificatoreValido(m_parametri.NomeTabella) || !IsIdentificatore(m_parametri.NomeCampo))
            return false;
        const QString sql = QStringLiteral("select * from ") + m_parametri.NomeTabella + condizioneLimiti(Da, A) +
                            QStringLiteral(" order by ") + m_parametri.NomeCampo;
        if (!LeggiTabellaDati(sql, Tabella))
            return false;
        // Must come before colonne(), which stops at this column. Each new query builds it again,
        // so ticks set by hand do not survive a change of limits.
        m_campoTick = Tabella.AggiungiCampo(TCampoDati{CampoSelezione, QMetaType::Bool, 0, QStringLiteral("Selezione")}, Seleziona);
        colonne();
        RigaFocus = 0;
        Tabella.RigaCorrente = 0;
        aggiorna();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreateBatchQuery"), QStringLiteral("Nome tabella: ") + m_parametri.NomeTabella);
        return false;
    }
}

void TBatchForm::Apertura()
{
    AssegnaMinMax();
    CreateBatchQuery(false);
    // In this mode the batch runs at once on all the rows. When no row was treated esegui leaves
    // Esito as it was, so Aperta is turned into Annullata here.
    if (PrgConf.CommandLine.ExpoQX) {
        m_expoQX = true;
        SelDeselTutti(true);
        esegui();
        if (Esito == TEsitoBatch::Aperta)
            Esito = TEsitoBatch::Annullata;
    }
}

void TBatchForm::ReimpostaLimiti()
{
    AssegnaMinMax();
    CreateBatchQuery(false);
}

// Reads the range into a table of its own, so the rows and ticks of Tabella stay untouched while
// the user chooses. False means that the query failed, the list was not confirmed or the chosen
// key is empty; the callers then skip their new query.
bool TBatchForm::sceltaDaLista(const QString &da, const QString &a, const QString &titolo, const QString &posiziona,
                               QString &scelta)
{
    if (!IsIdentificatoreValido(m_parametri.NomeTabella) || !IsIdentificatore(m_parametri.NomeCampo))
        return false;
    TTabellaDati righe;
    if (!LeggiTabellaDati(QStringLiteral("select * from ") + m_parametri.NomeTabella + condizioneLimiti(da, a) +
                              QStringLiteral(" order by ") + m_parametri.NomeCampo,
                          righe))
        return false;
    if (!ViewDBGridFormLarghezzeAuto(righe, {}, {}, titolo, m_parametri.NomeCampo, posiziona, -1))
        return false;
    scelta = testoChiave(righe.Valore(righe.RigaCorrente, 0));
    return !scelta.isEmpty();
}

void TBatchForm::ListaDa()
{
    // Reversed limits would give an empty list: with Da 30 and A 10, A is raised to 30 first. An
    // empty A stays empty and leaves the list open upwards.
    if (!A.isEmpty() && minore(A, Da))
        A = Da;
    QString scelta;
    if (!sceltaDaLista(Da, A, QStringLiteral("Selezione:"), Da, scelta))
        return;
    Da = scelta;
    if (minore(A, Da))
        A = Da;
    // A range chosen from the list comes with its rows ticked, unlike the one made at opening or
    // by ReimpostaLimiti.
    CreateBatchQuery(true);
}

void TBatchForm::ListaA()
{
    if (!Da.isEmpty() && !A.isEmpty() && minore(A, Da))
        Da = A;
    QString scelta;
    // No upper limit is passed, so a key beyond the present A can be chosen. When the limits are
    // reversed Da has just been lowered to A, so the list starts there.
    if (!sceltaDaLista(Da, QString(), QStringLiteral("Selezione"), A, scelta))
        return;
    A = scelta;
    if (minore(A, Da))
        Da = A;
    CreateBatchQuery(true);
}

void TBatchForm::SelDeselTutti(bool Seleziona)
{
    try {
        for (int r = 0; r < Tabella.NumeroRighe(); ++r)
            Tabella.ImpostaValore(r, m_campoTick, Seleziona);
        aggiorna();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SelDeselTutti"), QString());
    }
}

// Rows out of range are ignored, as is a call made before a query has added the tick column.
// Aggiorna is not called, unlike in SelDeselTutti.
void TBatchForm::ImpostaSelezione(int Riga, bool Selezionata)
{
    if (m_campoTick >= 0 && Riga >= 0 && Riga < Tabella.NumeroRighe())
        Tabella.ImpostaValore(Riga, m_campoTick, Selezionata);
}

bool TBatchForm::Selezionata(int Riga) const
{
    return m_campoTick >= 0 && Tabella.Valore(Riga, m_campoTick).toBool();
}

int TBatchForm::Selezionati() const
{
    int n = 0;
    for (int r = 0; r < Tabella.NumeroRighe(); ++r)
        n += Selezionata(r) ? 1 : 0;
    return n;
}

QString TBatchForm::CaptionElabora() const
{
    return m_inEsecuzione ? QStringLiteral("Interrompi") : QStringLiteral("Elabora");
}

void TBatchForm::Elabora()
{
    // A press during a run arrives through processEvents inside esegui, so this call is nested in
    // the loop. It must not start a second run: it just sets the flag, which the loop tests before
    // the next row.
    if (m_inEsecuzione) {
        if (ViewQueryMessaggio(QStringLiteral("Ripredere l'esecuzione?"), QString(), tmConferma, {tbSi, tbNo}, tbSi,
                               {QStringLiteral("Riprendi"), QStringLiteral("Fine")}) == mrNo)
            InterrompiElabora = true;
        return;
    }
    esegui();
}

// BatchEventParams is preferred when both callbacks are set. m_params is reused from row to row,
// so the fields that depend on the row or on the options are refreshed before each call. Without a
// callback the answer is 0, which lets the run go on.
int TBatchForm::chiama(const TPrgConfCurrDich &dichiarazione)
{
    if (m_parametri.BatchEventParams) {
        m_params.Key = dichiarazione.CodFiscEsteso;
        m_params.Dichiarazione = dichiarazione;
        m_params.Checked = Opzione;
        m_params.DocuWare = Archiviazione;
        return m_parametri.BatchEventParams(m_params);
    }
    return m_parametri.BatchEvent ? m_parametri.BatchEvent(dichiarazione, Opzione, Archiviazione) : 0;
}

void TBatchForm::esegui()
{
    m_inEsecuzione = true;
    InterrompiElabora = false;
    ImpostaCursore(Qt::WaitCursor);
    int elaborati = 0;
    bool fermato = false;
    try {
        Massimo = Tabella.NumeroRighe();
        Progresso = 0;
        aggiorna();
        // the keys of the rows still to treat, from r on
        const auto prossime = [this](int r, int n) {
            QStringList chiavi;
            for (int i = r; i < Tabella.NumeroRighe() && chiavi.size() < n; ++i)
                if (Selezionata(i))
                    chiavi << testoChiave(Tabella.Valore(i, 0));
            return chiavi;
        };
        TBloccoLotto blocco(m_parametri.Titolo);
        for (int r = 0; r < Tabella.NumeroRighe() && !InterrompiElabora; ++r) {
            if (!Selezionata(r))
                continue;
            RigaFocus = r;
            // The callback reaches Tabella through DataSet, so the current row has to be the one
            // being treated.
            Tabella.RigaCorrente = r;
            const QString key = testoChiave(Tabella.Valore(r, 0));
            TPrgConfCurrDich dichiarazione;
            dichiarazione.CodFiscEsteso = key;
            dichiarazione.CodFiscReale = m_parametri.Key1IsCodFisc ? GetCodFiscReale(key) : key;
            TestoCodice = QStringLiteral("Codice: ") + key;
            // Progress follows the position in the table, not the number of ticked rows: with the
            // third and the tenth of 10 rows ticked it goes to 3, then to 10.
            Progresso = r + 1;
            ++elaborati;
            aggiorna();
            int risposta = 0;
            try {
                if (!m_parametri.EnableLock) {
                    risposta = chiama(dichiarazione);
                } else if (blocco.Prendi(key, [&](int n) { return prossime(r, n); })) {
                    // The lock goes back also when the callback fails.
                    struct TFatto {
                        TBloccoLotto &b;
                        QString k;
                        ~TFatto() { b.Fatto(k); }
                    } fatto{blocco, key};
                    risposta = chiama(dichiarazione);
                }
            } catch (const EAbort &) {
                risposta = -1;
            } catch (...) {
                ViewEccezioneTesto(QStringLiteral("CallBatchEvent"), QStringLiteral("Key: ") + key);
                risposta = -1;
            }
            // The window keeps answering between rows, so "Interrompi" can be pressed.
            QCoreApplication::processEvents();
            if (risposta == -1) {
                fermato = true;
                break;
            }
        }
    } catch (...) {
        fermato = true;
        ViewEccezioneTesto(QStringLiteral("BtnElaboraClick"), QString());
    }
    m_inEsecuzione = false;
    RipristinaCursore();
    // Esito is left unchanged here, which is how Apertura recognises a run that treated nothing.
    if (elaborati == 0) {
        aggiorna();
        ViewMessaggioTesto(QStringLiteral("Nessun identificativo elaborato"), QString(), tmInformazione);
        return;
    }
    // An interruption confirmed during the last row also gives Annullata, although no row was left
    // to treat.
    Esito = fermato || InterrompiElabora ? TEsitoBatch::Annullata : TEsitoBatch::Ok;
    aggiorna();
}

// Asking for everything succeeds even on an empty table, with an empty list; the message and the
// false result are for a selection without ticks.
bool TBatchForm::RigheDaEsportare(bool Tutto, QList<int> &Righe) const
{
    Righe.clear();
    for (int r = 0; r < Tabella.NumeroRighe(); ++r)
        if (Tutto || Selezionata(r))
            Righe << r;
    if (!Tutto && Righe.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun elemento selezionato"), QString(), tmInformazione);
        return false;
    }
    return true;
}

bool ExecuteBatchFormEx(const TBatchEventCallBack &BatchEvent, const TBatchEventParamsCallBack &BatchEventParams,
                        const TArrayOfPointer &Data, bool Key1IsCodFisc, const QStringList &NomiColonne,
                        const QString &NomeTabella, const QString &NomeCampo, bool TipoCampoInteger,
                        const QString &Titolo, const QString &TestoOpzione, bool MostraEntratel, bool MostraDefinitiva,
                        bool EnableLock)
{
    if (!BatchEvent && !BatchEventParams) {
        ViewMessaggio({QStringLiteral("BatchEventCallBack = nil"), QStringLiteral("BatchEventParamsCallBack = nil")},
                      QString(), tmErrore);
        return false;
    }
    // Captions beyond the eighth are dropped, in line with the eight columns that colonne() shows.
    TBatchForm form({BatchEvent, BatchEventParams, Data, Key1IsCodFisc, NomiColonne.mid(0, 8), NomeTabella, NomeCampo,
                     TipoCampoInteger, Titolo, TestoOpzione, MostraEntratel, MostraDefinitiva, EnableLock});
    if (finestraBatch())
        finestraBatch()(form);
    return form.Esito == TEsitoBatch::Ok;
}

bool ExecuteBatchForm(const TBatchEventCallBack &BatchEvent, bool Key1IsCodFisc, const QStringList &NomiColonne,
                      const QString &NomeTabella, const QString &NomeCampo, bool TipoCampoInteger, const QString &Titolo,
                      const QString &TestoOpzione, bool MostraEntratel, bool MostraDefinitiva, bool EnableLock)
{
    return ExecuteBatchFormEx(BatchEvent, nullptr, {}, Key1IsCodFisc, NomiColonne, NomeTabella, NomeCampo,
                              TipoCampoInteger, Titolo, TestoOpzione, MostraEntratel, MostraDefinitiva, EnableLock);
}

void ImpostaFinestraBatch(std::function<void(TBatchForm &)> Finestra)
{
    finestraBatch() = std::move(Finestra);
}
