/*
 * Runs the custom print form: loads declarants and quadri, keeps what is ticked, builds a grid
 * from the selection and exports it. Carica comes first, then the ticks, then CreaGriglia; both
 * exports write the Griglia it left. The long routines share AbortElaborazione, cleared at their
 * start and read by continua at each progress step, and mark themselves as running through
 * TInCorso. Progress and outcome go through stato.
 */
#include "print/core/stampepersform.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/processi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A failed export, worded for the user, the library's text kept for the details.
class EEsportazioneGriglia : public EEccezione {
public:
    EEsportazioneGriglia(const QString &messaggio, QString tecnico) : EEccezione(messaggio), m_tecnico(std::move(tecnico)) {}
    QString DettaglioTecnico() const override { return m_tecnico; }

private:
    QString m_tecnico;
};

// Marks a routine as running for its whole scope.
struct TInCorso {
    // Holds a reference to the caller's flag, which the destructor clears on every way out,
    // exceptions and early returns included. Not meant to be nested on one flag: the inner one
    // would clear it while the outer routine is still running.
    explicit TInCorso(bool &f) : flag(f) { flag = true; }
    ~TInCorso() { flag = false; }
    bool &flag;
};
} // namespace

// The opener can be replaced after construction; left empty, EsportazioneExcel opens nothing and
// still reports success.
TStampePersForm::TStampePersForm() : Apri([](const QString &f) { return ApriDocumento(f); }) {}

void TStampePersForm::stato(const QString &Testo)
{
    // The text is kept even when no MostraStato is installed, so it can be read without a window.
    m_stato = Testo;
    if (MostraStato)
        MostraStato(Testo);
}

bool TStampePersForm::continua()
{
    // the loop stays alive so that "Annulla" is heard
    QCoreApplication::processEvents();
    // Event handlers run inside the call above, so AbortElaborazione has to be read after it: a
    // click just handled then stops the work at this step.
    return !AbortElaborazione;
}

QString TStampePersForm::NomeFileExcel()
{
    // The name is fixed, so a second export finds the file of the first; EsportazioneExcel asks
    // before replacing it.
    return QDir(PrgConf.Dirs.Documenti).filePath(QStringLiteral("Export.xlsx"));
}

void TStampePersForm::Carica()
{
    stato(QStringLiteral("Attendere caricamento dati in corso..."));
    // A failed load leaves an empty list, not whatever rows had been read before the failure.
    if (!CaricaDichiaranti(Dichiaranti))
        Dichiaranti = {};
    // One flag per row, in the same order, all off: the list must be rebuilt whenever Dichiaranti
    // is, or the ticks would refer to other rows.
    DichiarantiSelezionati = QList<bool>(Dichiaranti.Righe.size(), false);
    Quadri = CaricaQuadri();
    stato(QString());
}

void TStampePersForm::SelDeselDichiaranti(bool Seleziona)
{
    // fill without a size keeps the length, so the flags stay aligned with the rows.
    DichiarantiSelezionati.fill(Seleziona);
}

void TStampePersForm::SelDeselQuadri(bool Seleziona)
{
    for (TQuadro &q : Quadri)
        SpuntaQuadro(q, Seleziona);
}

void TStampePersForm::SelDeselCampi(int Quadro, bool Seleziona)
{
    // An index outside the list, such as -1, changes nothing.
    if (Quadro < 0 || Quadro >= Quadri.size())
        return;
    for (int c = 0; c < Quadri[Quadro].ListaCampi.size(); ++c)
        SpuntaCampo(Quadri[Quadro], c, Seleziona);
}

QStringList TStampePersForm::ChiaviSelezionate() const
{
    QStringList chiavi;
    // value(i) gives false past the end of the flags, so a row without a flag counts as not
    // selected. The key is the row's first column.
    for (int i = 0; i < Dichiaranti.Righe.size(); ++i)
        if (DichiarantiSelezionati.value(i))
            chiavi << Dichiaranti.Righe[i].value(0).toString();
    return chiavi;
}

bool TStampePersForm::CreaGriglia(const TLettoreRighe &Lettore)
{
    TInCorso inCorso(m_inCorso);
    // A cancel left over from an earlier run would otherwise stop this one at its first progress
    // step.
    AbortElaborazione = false;
    const QString verso = Orizzontale ? QStringLiteral("orizzontale") : QStringLiteral("verticale");
    // The callback both shows the progress and decides whether to go on: the false from continua
    // is what asks for the stop.
    const bool completa = CostruisciGriglia(Griglia, ChiaviSelezionate(), Quadri, Orizzontale, Lettore,
                                            [&](int Indice, int Totale, const QString &Key1) {
                                                stato(QStringLiteral("Attendere creazione griglia %1 in corso... %2 di %3 (%4)")
                                                          .arg(verso)
                                                          .arg(Indice)
                                                          .arg(Totale)
                                                          .arg(Key1));
                                                return continua();
                                            });
    stato(completa ? QString() : QStringLiteral("Elaborazione interrotta"));
    return completa;
}

// Writes the grid to the fixed file and opens it. False covers a refusal to replace, a file that
// cannot be removed, a cancel, a failed write and a failed opening; a refusal or a cancel leaves
// its own text in the status.
bool TStampePersForm::EsportazioneExcel()
{
    TInCorso inCorso(m_inCorso);
    AbortElaborazione = false;
    const QString nome = NomeFileExcel();
    if (QFile::exists(nome)) {
        // the listing of a previous export may still be wanted: replaced only when the user says so
        if (ViewQueryMessaggioStd(QStringLiteral("Il file %1 contiene già un'esportazione precedente. Sostituirlo con questa?")
                                      .arg(QDir::toNativeSeparators(nome)),
                                  QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes) {
            stato(QStringLiteral("Esportazione annullata: il file precedente è rimasto com'era"));
            return false;
        }
        // Removal can fail while another program holds the file; the export stops here with a
        // message and the old file stays.
        if (!QFile::remove(nome)) {
            ViewMessaggio({QStringLiteral("Impossibile sostituire il file %1: potrebbe essere aperto in un altro programma.")
                               .arg(QDir::toNativeSeparators(nome)),
                           QStringLiteral("Dettaglio tecnico: EsportazioneExcel, rimozione del file non riuscita")},
                          QString(), tmAttenzione);
            return false;
        }
    }
    try {
        QString errore;
        const bool scritto = EsportaGrigliaXlsx(Griglia, nome, errore, [&](int Riga, int Totale) {
            stato(QStringLiteral("Esportazione in corso... %1 di %2").arg(Riga).arg(Totale));
            return continua();
        });
        // The writer returns false for a cancel as well as for an error, and only the flag tells
        // them apart: a cancel must not be shown as a failure.
        if (!scritto && AbortElaborazione) {
            stato(QStringLiteral("Elaborazione interrotta"));
            return false;
        }
        // Thrown to reach the handler below, so that a failed write and an exception from the
        // writer are reported the same way, with errore as the technical detail.
        if (!scritto)
            throw EEsportazioneGriglia(QStringLiteral("Impossibile scrivere il file Excel."), errore);
        stato(QStringLiteral("Apertura documento Excel in corso..."));
        const bool aperto = !Apri || Apri(nome);
        stato(QString());
        return aperto;
    } catch (...) {
        stato(QString());
        ViewEccezioneTesto(QStringLiteral("EsportazioneExcel"), QStringLiteral("Nome file: ") + nome);
        return false;
    }
}

bool TStampePersForm::EsportazionePersonalizzata()
{
    stato(QStringLiteral("Esportazione personalizzata"));
    const QString nome = InterfacciaFinestre().ScegliFileDaSalvare(
        QStringLiteral("Esportazione personalizzata"),
        QStringLiteral("Cartella di lavoro Excel (*.xlsx)|*.xlsx|File CSV (*.csv)|*.csv|Pagina HTML (*.html)|*.html"),
        QDir(PrgConf.Dirs.Documenti).filePath(QStringLiteral("nome file")), QStringLiteral("xlsx"));
    // An empty name means no file was chosen: nothing is written and the result is false. The
    // running flag is set only inside EsportaPersonalizzata, so it is still off while the file
    // dialog is open.
    const bool esito = !nome.isEmpty() && EsportaPersonalizzata(nome);
    stato(QString());
    return esito;
}

bool TStampePersForm::EsportaPersonalizzata(const QString &NomeFile)
{
    TInCorso inCorso(m_inCorso);
    AbortElaborazione = false;
    QString nome = NomeFile;
    // Only the part after the last dot counts, in any case: "elenco.2.CSV" is written as CSV.
    const QString estensione = QFileInfo(nome).suffix().toLower();
    try {
        QString errore;
        bool scritto;
        // The CSV and HTML writers take no progress callback, so only the xlsx export can be
        // cancelled along the way.
        if (estensione == QLatin1String("csv"))
            scritto = EsportaGrigliaCsv(Griglia, nome, errore);
        else if (estensione == QLatin1String("html") || estensione == QLatin1String("htm"))
            scritto = EsportaGrigliaHtml(Griglia, QStringLiteral("Stampe personalizzate"), nome, errore);
        else {
            // Any other extension is kept and the right one added: "elenco" becomes "elenco.xlsx",
            // "elenco.txt" becomes "elenco.txt.xlsx". Since nome itself changes, an error message
            // names the file really written.
            if (estensione != QLatin1String("xlsx"))
                nome += QStringLiteral(".xlsx");
            scritto = EsportaGrigliaXlsx(Griglia, nome, errore, [&](int Riga, int Totale) {
                stato(QStringLiteral("Esportazione in corso... %1 di %2").arg(Riga).arg(Totale));
                return continua();
            });
            // A cancel ends without a message, and unlike EsportazioneExcel it sets no status text
            // of its own.
            if (!scritto && AbortElaborazione)
                return false;
        }
        if (!scritto)
            throw EEsportazioneGriglia(QStringLiteral("Impossibile scrivere il file."), errore);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EsportazionePersonalizzata"), QStringLiteral("Nome file: ") + nome);
        return false;
    }
}
