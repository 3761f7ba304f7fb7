/*
 * Locates the public reference data and reports what is absent. The folder comes from a
 * process-wide setting, the environment or the build; the static table of sets then drives the
 * check, where each file pattern is resolved inside the folder and a set with an unresolved
 * pattern counts as missing. The missing sets become lines of text for the log and the message
 * interface. File lookups are not cached, so a file added later is found at the next call.
 */
#include "foundation/core/riferimento/datiriferimento.h"

#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/messaggi.h"
#include "cartellecompilazione.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcRiferimento, "redditi.riferimento")

QString cartellaImpostata;

} // namespace

QString CartellaDatiRiferimento()
{
    // An empty setting counts as not given, so passing an empty string to
    // ImpostaCartellaDatiRiferimento() brings back the environment variable or the build folder.
    if (!cartellaImpostata.isEmpty())
        return cartellaImpostata;
    const QString daAmbiente = qEnvironmentVariable("REDDITI_REFERENCE_DIR");
    // A variable that exists but is empty is treated like an unset one.
    return daAmbiente.isEmpty() ? QStringLiteral(REDDITI_REFERENCE_DIR) : daAmbiente;
}

void ImpostaCartellaDatiRiferimento(const QString &Cartella)
{
    cartellaImpostata = Cartella;
}

QString CartellaDatiRiferimentoProgetto()
{
    return CartellaDatiInstallazione() + QStringLiteral("riferimento/");
}

const QList<TDatoRiferimento> &DatiRiferimento()
{
    // SenzaDati is printed after the name and a colon and gets a full stop appended, so each text
    // starts in lower case and carries none.
    static const QList<TDatoRiferimento> dati = {
        {QStringLiteral("Comuni italiani (ANPR)"), {QStringLiteral("comuni/ANPR_archivio_comuni.csv")},
         QStringLiteral("non si controlla il comune di nascita del codice fiscale; mancano l'elenco dei comuni, "
                        "le regioni e le province")},
        {QStringLiteral("Stati esteri"), {QStringLiteral("stati-esteri/countries.json")},
         QStringLiteral("non si controlla lo Stato estero di nascita del codice fiscale")},
        {QStringLiteral("Codici ATECO 2025 (ISTAT)"), {QStringLiteral("ateco/ateco_2025.csv")},
         QStringLiteral("mancano i codici attività ATECO 2025")},
        {QStringLiteral("Codici ATECO 2007, aggiornamento 2022 (ISTAT)"), {QStringLiteral("ateco/ateco_2022_raw.csv")},
         QStringLiteral("mancano i codici attività ATECO 2007")},
        {QStringLiteral("Codici tributo F24 (Agenzia delle Entrate)"), {QStringLiteral("f24/TABELLA_EREL_*.xlsx")},
         QStringLiteral("mancano i codici tributo del modello F24 e la loro sezione")},
        {QStringLiteral("Causali contributi INPS per F24 (Agenzia delle Entrate)"), {QStringLiteral("f24/Causali_INPS_*.xls")},
         QStringLiteral("mancano le causali dei contributi INPS")},
        {QStringLiteral("Codici dei crediti d'imposta del quadro RU (Agenzia delle Entrate)"),
         {QStringLiteral("modello-sp-2026/crediti-RU-2026.csv")},
         QStringLiteral("il quadro RU non propone i codici dei crediti con la loro descrizione")},
    };
    return dati;
}

QString FileDatoRiferimento(const QString &Cartella, const QString &Modello)
{
    const QDir dir(Cartella);
    if (!Modello.contains(u'*')) {
        const QString percorso = dir.filePath(Modello);
        return QFileInfo(percorso).isFile() ? percorso : QString();
    }
    // Only the file name may hold the "*": the directory part is taken literally.
    const QFileInfo modello(dir.filePath(Modello));
    static const QRegularExpression data(QStringLiteral("(\\d{2})_(\\d{2})_(\\d{4})"));
    QString scelto;
    QDate dataScelta;
    QDateTime modificaScelta;
    for (const QFileInfo &f : QDir(modello.path()).entryInfoList({modello.fileName()}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = data.match(f.fileName());
        const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
        // A name without a valid date gives a null QDate, which sorts before a real one, so a
        // dated file beats an undated one whatever their modification times. 05_02_2025 beats
        // 28_12_2024 although it comes first by name. Equal dates, or two undated files, go to the
        // later modification; a full tie keeps the first name.
        if (scelto.isEmpty() || d > dataScelta || (d == dataScelta && f.lastModified() > modificaScelta)) {
            scelto = f.filePath();
            dataScelta = d;
            modificaScelta = f.lastModified();
        }
    }
    return scelto;
}

QList<TDatoRiferimento> DatiRiferimentoMancanti(const QString &Cartella)
{
    QList<TDatoRiferimento> mancanti;
    for (const TDatoRiferimento &d : DatiRiferimento())
        for (const QString &m : d.Modelli)
            if (FileDatoRiferimento(Cartella, m).isEmpty()) {
                // One missing file is enough; leaving the inner loop keeps the set from being
                // listed twice.
                mancanti << d;
                break;
            }
    return mancanti;
}

QStringList AvvisoDatiRiferimentoMancanti(const QString &Cartella)
{
    const QList<TDatoRiferimento> mancanti = DatiRiferimentoMancanti(Cartella);
    if (mancanti.isEmpty())
        return {};
    QStringList righe{QStringLiteral("Dati di riferimento non trovati nella cartella ") + QDir::toNativeSeparators(Cartella) +
                      QStringLiteral(" (variabile d'ambiente REDDITI_REFERENCE_DIR):")};
    for (const TDatoRiferimento &d : mancanti)
        righe << QStringLiteral("- ") + d.Nome + QStringLiteral(": ") + d.SenzaDati + u'.';
    righe << QString() << QStringLiteral("Il programma funziona anche senza; per questi controlli indicare in REDDITI_REFERENCE_DIR "
                                         "la cartella dei dati di riferimento.");
    return righe;
}

void AvvisaDatiRiferimentoMancanti(const QString &Cartella)
{
    const QStringList avviso = AvvisoDatiRiferimentoMancanti(Cartella);
    if (avviso.isEmpty())
        return;
    QStringList righe = avviso;
    // Dropping the blank separator keeps a double space out of the one-line log; avviso still has
    // it for the message.
    righe.removeAll(QString());
    qCWarning(lcRiferimento).noquote() << righe.join(u' ');
    ViewMessaggio(avviso, QStringLiteral("Dati di riferimento"), tmInformazione);
}
