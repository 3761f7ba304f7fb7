/*
 * Loads the current edition's rows of the register table into memory as texts, lets a window edit
 * them there and writes them back on request. Loading and saving both lock the table, report
 * progress through the shared status fields and the Aggiornamento callback, and unlock it on
 * success and after an exception. Saving finds a row again by its two keys, so these must stay as
 * they were loaded. The window and the suite's import are plugged in as functions held in static
 * variables. An export ends with a reload, which replaces the rows in memory.
 */
#include "telematic/core/registro/regtel.h"

#include "app/core/servizi/servizitelematico.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/nometabellares.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/sistema/utilita.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "telematic/core/registro/registrotelematici.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

// Created on first use, so it can be set during start-up whatever the order of static
// initialisation. Importa stays empty until ImpostaServizioSuiteInvio supplies it, which is why
// EsportaInSuite tests it before the call.
TServizioSuiteInvio &servizioSuite()
{
    static TServizioSuiteInvio servizio;
    return servizio;
}

// The table's columns of the grid's columns 1 to 10.
const char *const Colonne[crNumeroColonne] = {nullptr,      "nomefile", "intermed", "dtcreazion", "stcontroll", "dtinvio",
                                              "dtricevuta", "key1",     "key2",     "protocollo", "stato",   "altrericev"};

// The hourglass and the progress panel for the time of one operation, also after an exception.
class TOperazione {
public:
    explicit TOperazione(TRegTel &r) : m_r(r)
    {
        ImpostaCursore(static_cast<int>(Qt::WaitCursor));
        m_r.ProgressoVisibile = true;
        m_r.Percentuale = 0;
    }
    // Runs on early returns too. During an exception it runs before the body of the catch that
    // encloses its try block, so the cursor is already restored when the error is shown. The flag
    // is cleared before the callback, so the window repaints without the progress panel.
    ~TOperazione()
    {
        RipristinaCursore();
        m_r.ProgressoVisibile = false;
        if (m_r.Aggiornamento)
            m_r.Aggiornamento();
    }

private:
    TRegTel &m_r;
};

std::function<void(TRegTel &)> &finestraRegTel()
{
    static std::function<void(TRegTel &)> finestra;
    return finestra;
}

} // namespace

void ImpostaFinestraRegTel(std::function<void(TRegTel &)> Finestra)
{
    finestraRegTel() = std::move(Finestra);
}

bool OpenRegTelForm()
{
    try {
        if (!finestraRegTel())
            return false;
        // The register lives only in this call, so the installed function must not return while
        // its window still uses it.
        TRegTel registro;
        finestraRegTel()(registro);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("RegistroTelematico"), {});
        return false;
    }
}

void ImpostaServizioSuiteInvio(TServizioSuiteInvio Servizio)
{
    servizioSuite() = std::move(Servizio);
}

bool SuiteInvioInstallata()
{
    // The function may be unset, so it is tested before it is called; an empty folder counts as
    // not installed.
    const auto &percorso = ServiziTelematico().GetPathSuiteInvio;
    return percorso && !percorso().isEmpty();
}

// The answer is taken once here and kept, so StatiControllo and SuiteAbilitata agree for the life
// of the register.
TRegTel::TRegTel() : SuiteInstallata(SuiteInvioInstallata())
{
}

QString TRegTel::Caption(TColonnaRegTel Colonna)
{
    // The order must match TColonnaRegTel, because the column is used as the index; a value
    // outside the list gives an empty text.
    static const QStringList captions = {QStringLiteral("Selezione"),
                                         QStringLiteral("Nome file telematico"),
                                         QStringLiteral("Intermediario"),
                                         QStringLiteral("Data creazione"),
                                         QStringLiteral("Stato controllo"),
                                         QStringLiteral("Data invio"),
                                         QStringLiteral("Data produzione ricevuta"),
                                         QStringLiteral("Key1"),
                                         QStringLiteral("Key2"),
                                         QStringLiteral("Protocollo invio"),
                                         QStringLiteral("Esito dell'invio"),
                                         QStringLiteral("Altre ricevute")};
    return captions.value(Colonna);
}

QStringList TRegTel::StatiControllo() const
{
    QStringList stati = {StatoControllato, StatoPresenzaErrori, StatoDaControllare};
    if (SuiteInstallata)
        stati << StatoEsportatoSuite;
    return stati;
}

QStringList TRegTel::EsitiInvio()
{
    return {EsitoAccolto, EsitoRespinto};
}

// With a MinDate of 01/01/2024, "31/12/2023" is refused and "01/01/2024" accepted. "31/02/2024"
// does not parse to a valid date, so it passes like any other free text.
bool TRegTel::DataAccettata(const QString &Testo) const
{
    const QDate data = QDate::fromString(Testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return Testo.trimmed().isEmpty() || !data.isValid() || data >= MinDate;
}

void TRegTel::stato(const QString &Testo, int Percentuale)
{
    TestoStato = Testo;
    // The default of -1 changes the text and leaves the bar where it is.
    if (Percentuale >= 0)
        this->Percentuale = Percentuale;
    if (Aggiornamento)
        Aggiornamento();
}

bool TRegTel::LoadRegistroTelematico()
{
    // The old rows go before anything can fail, so a false result never leaves rows of an earlier
    // load in the grid.
    Righe.clear();
    const QString tabella = NomeTabellaDaIdRes(IdResRegistroTelematici, false);
    if (tabella.isEmpty())
        return false;
    // Declared outside the try block so that the catch can unlock the table.
    TUniTable *t = nullptr;
    try {
        TOperazione operazione(*this);
        stato(QString(), 0);
        t = LockTabella(tabella, QString());
        if (!t)
            return false;
        stato(QStringLiteral("Tabella: ") + tabella);
        int letti = 0;
        for (t->First(); !t->Eof(); t->Next()) {
            // Counted before the edition filter, so the bar follows the records read and not just
            // the rows kept: at record 50 of 200 a quarter of the table has been read.
            ++letti;
            if (VariantToStrDef(t->Valore(QStringLiteral("key1")), QString()).compare(PrgConf.AppInfo.Sigla, Qt::CaseInsensitive) != 0)
                continue;
            TRigaRegTel riga;
            // Starts after the selection column, which has no table column and a null name in
            // Colonne.
            for (int c = crNomeFile; c < crNumeroColonne; ++c)
                riga.Testi[c] = VariantToStrDef(t->Valore(QLatin1String(Colonne[c])), QString());
            Righe << riga;
            stato(QStringLiteral("Nome file telematico: ") + riga.Testo(crNomeFile), GetPercentuale(t->RecordCount(), letti));
        }
        UnlockTabella(t);
        // Compares key2 as a number: as text "10" would come before "9". Rows with equal numbers
        // keep the order of the table.
        std::stable_sort(Righe.begin(), Righe.end(), [](const TRigaRegTel &a, const TRigaRegTel &b) {
            return a.Testo(crKey2).toDouble() < b.Testo(crKey2).toDouble();
        });
        stato(QStringLiteral("Totale: ") + QString::number(Righe.size()));
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoadRegistroTelematico"), QStringLiteral("Nome tabella: ") + tabella);
        UnlockTabella(t);
        return false;
    }
}

bool TRegTel::Salva()
{
    if (Righe.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun dato da salvare")}, QString(), tmInformazione);
        return false;
    }
    const QString tabella = NomeTabellaDaIdRes(IdResRegistroTelematici, false);
    if (tabella.isEmpty())
        return false;
    TUniTable *t = nullptr;
    // Held in an optional so that the level can be ended at a chosen point, before the table is
    // unlocked, on the normal path and in the catch alike.
    std::optional<TLivelloTransazione> livello;
    try {
        {
            // The inner block ends the operation before the closing message, so that appears with
            // the normal cursor and no progress panel.
            TOperazione operazione(*this);
            t = LockTabella(tabella, QString());
            if (!t)
                return false;
            stato(QStringLiteral("Tabella: ") + tabella, 0);
            livello.emplace();
            if (!livello->Iniziato())
                throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
            int scritti = 0;
            for (const TRigaRegTel &riga : std::as_const(Righe)) {
                stato(QStringLiteral("Nome file telematico: ") + riga.Testo(crNomeFile),
                      GetPercentuale(int(Righe.size()), ++scritti));
                // Only the pair identifies a row, since the running number starts again in each
                // edition; key2 goes back from text to a number for the search.
                if (!t->Locate({QStringLiteral("key1"), QStringLiteral("key2")}, {riga.Testo(crKey1), riga.Testo(crKey2).toInt()})) {
                    ViewMessaggio({QStringLiteral("Record non trovato:"), QStringLiteral("Tabella: ") + tabella}, QString(), tmErrore);
                    continue;
                }
                t->Edit();
                // The two keys are left out because they located the record, and "altrericev"
                // because the receipts import owns it: writing the loaded copy could overwrite a
                // newer value.
                for (const TColonnaRegTel c : {crNomeFile, crIntermediario, crDataCreazione, crStatoControllo, crDataInvio,
                                               crDataRicevuta, crProtocollo, crEsito})
                    t->SetValore(QLatin1String(Colonne[c]), riga.Testo(c));
                t->Post();
            }
            // A failed commit is turned into an exception, so it takes the same path as any other
            // failure: report, end of the level, unlock, false.
            if (!livello->Consolida())
                throw EEccezione(QStringLiteral("Salvataggio del registro non riuscito"));
            livello.reset();
            UnlockTabella(t);
            stato(QStringLiteral("Totale: ") + QString::number(Righe.size()));
        }
        ViewMessaggio({QStringLiteral("Operazione completata")}, QString(), tmInformazione);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("Salva"), QStringLiteral("Nome tabella: ") + tabella);
        livello.reset();
        UnlockTabella(t);
        return false;
    }
}

bool TRegTel::PuoEsportare() const
{
    if (!Righe.isEmpty())
        return true;
    ViewMessaggio({QStringLiteral("Nessun dato da esportare")}, QString(), tmInformazione);
    return false;
}

void TRegTel::SelDeselTutti(bool Valore)
{
    for (TRigaRegTel &r : Righe)
        r.Selezione = Valore;
}

bool TRegTel::SuiteAbilitata() const
{
    return SuiteInstallata && std::any_of(Righe.cbegin(), Righe.cend(), [](const TRigaRegTel &r) { return r.Selezione; });
}

// Works on the files on disk and not on the grid's texts, so a checked row whose file is missing
// is reported and the loop goes on with the next one.
void TRegTel::EsportaInSuite()
{
    const TServizioSuiteInvio &suite = servizioSuite();
    for (const TRigaRegTel &r : std::as_const(Righe)) {
        if (!r.Selezione)
            continue;
        const QString percorso = PrgConf.Dirs.Telematici + r.Testo(crNomeFile);
        if (!QFile::exists(percorso))
            ViewMessaggio({QStringLiteral("Errore file non trovato"), QStringLiteral("Nome file: ") + percorso}, QString(),
                          tmInformazione);
        else if (suite.Importa)
            suite.Importa(percorso);
    }
    if (!Righe.isEmpty())
        ViewMessaggio({QStringLiteral("Operazione completata")}, QString(), tmInformazione);
    // Shows the states the import has written to the table. The rows are rebuilt, so the check
    // marks are cleared and edits not yet saved with Salva are lost.
    LoadRegistroTelematico();
}
