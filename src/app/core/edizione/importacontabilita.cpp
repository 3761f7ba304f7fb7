/*
 * Collects the files waiting in the accounting folder, derives the declarant's code from each name
 * and hands each one to the exchange services. Section files go first, each followed by its "aun"
 * and "au2" companions; the "IVA" files come after them, so the title-page check already sees what
 * the section imports stored. TImportazione decides whether a file is deleted or listed, and
 * shares the current file name and the failure list with the main function through references. The
 * lists are shown once, at the end.
 */
#include "app/core/edizione/importacontabilita.h"

#include "app/core/servizi/serviziscambio.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/core/avvio/versioneapp.h"
#include "database/core/sql/campi.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizinondisponibili.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString testoAttesa = QStringLiteral("...Ripresa da Contabilità in corso...");

// Reads key1 back from the row whose key1 is the code, so a non-empty answer means the row exists.
// Without a table name the answer is false, and the IVA file is then listed rather than imported.
bool esisteFrontespizio(const QString &codice)
{
    const QString tabella = GetNomeTabellaRes(IdResFrontespizio);
    return !tabella.isEmpty() &&
           !SQLGetValoreCampo(tabella, QStringLiteral("key1"), codice, QStringLiteral("key1"), QString(), false).toString().isEmpty();
}

// completeBaseName cuts only the last extension, so "X.1.CNT" looks for "X.1.aun", then "X.1.AUN".
// The first spelling found wins; an empty result means there is no companion.
QString compagno(const QString &file, const QString &estensione)
{
    const QFileInfo info(file);
    const QString nome = ConSeparatore(info.absolutePath()) + info.completeBaseName() + QLatin1Char('.');
    // the companion may be written in either case
    for (const QString &e : {estensione, estensione.toUpper()})
        if (QFileInfo::exists(nome + e))
            return nome + e;
    return QString();
}

// One file: imported unless the declaration is verified, then deleted; kept (and listed) when
// the import failed.
struct TImportazione {
    QString &FileCorrente;
    QStringList &NonImportati;

    void esegui(const QString &file, bool verificata, const std::function<bool()> &importa)
    {
        // Set before the import starts, so that an exception is reported with the name of this
        // file, companions included.
        FileCorrente = file;
        // A verified declaration short-circuits the import and goes straight to the deletion. An
        // exception from importa leaves this method before the deletion, so the file stays.
        if (!verificata && !importa()) {
            NonImportati << QDir::toNativeSeparators(file);
            return;
        }
        SafeDeleteFile(file);
    }
};

} // namespace

QString EstensioneEsportazioneContabilita()
{
    const QSettings impostazioni(QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
    // Trimmed, so a setting made only of blanks counts as not set.
    const QString codice = impostazioni.value(QStringLiteral("Contabilita/CodiceEsportazione")).toString().trimmed();
    return codice.isEmpty() ? QStringLiteral("CNT") : codice;
}

QString CodiceDaFileContabilita(const QString &NomeFile)
{
    const QString codice = QFileInfo(NomeFile).completeBaseName().trimmed().toUpper();
    // Names starting with "#" are refused before the tax code check. An ordinary name such as
    // "bilancio.CNT" becomes "BILANCIO", fails the check and also gives an empty code.
    if (codice.isEmpty() || codice.startsWith(QLatin1Char('#')))
        return QString();
    return EsitoVerificaCodiceFiscale(codice, QString(), QString()).Valido ? codice : QString();
}

void ImportazioneFromContabilita()
{
    QString cartella;
    GetPathMorlane(cartella);
    if (cartella.isEmpty())
        return;
    // The list starts with its heading and a blank line, hence the test for more than 2 elements
    // before it is shown.
    QStringList senzaFrontespizio{QStringLiteral("I file/s indicati non sono stati importati per assenza del frontespizio"),
                                  QString()};
    QStringList nonImportati;
    // Declared outside the try block because the catch block reports it.
    QString file;
    std::unique_ptr<TWaitForm> attesa;
    try {
        const QString base = ConSeparatore(cartella);
        const QStringList esportazioni = GetListaFile(base + QStringLiteral("*.") + EstensioneEsportazioneContabilita());
        const QStringList iva = GetListaFile(base + QStringLiteral("*.IVA"));
        if (esportazioni.isEmpty() && iva.isEmpty())
            return;
        // without the exchange import every file stays where it is
        const TServiziScambio &scambio = ServiziScambio();
        if (!scambio.RipresaDaAscii || !scambio.RipresaDaAsciiPerAU) {
            MostraServizioNonDisponibile(QStringLiteral("Ripresa da Contabilità"));
            return;
        }
        TImportazione importazione{file, nonImportati};
        attesa = CreateWaitForm(testoAttesa);
        for (const QString &f : esportazioni) {
            file = f;
            // the name becomes a code only when it is one
            const QString codice = CodiceDaFileContabilita(f);
            if (codice.isEmpty()) {
                nonImportati << QDir::toNativeSeparators(f);
                continue;
            }
            // Read once, before the section import, so the companions follow the same decision as
            // their section file. Each of the three files is then deleted or listed on its own: a
            // failed section file does not hold back its companions.
            const bool verificata = IsDichiarazioneVerificata(codice);
            importazione.esegui(f, verificata, [&] { return scambio.RipresaDaAscii(f, 2); });
            if (const QString aun = compagno(f, QStringLiteral("aun")); !aun.isEmpty())
                importazione.esegui(aun, verificata, [&] { return scambio.RipresaDaAsciiPerAU(aun, 0); });
            if (const QString au2 = compagno(f, QStringLiteral("au2")); !au2.isEmpty())
                importazione.esegui(au2, verificata, [&] { return scambio.RipresaDaAsciiPerAU(au2, 500); });
        }
        for (const QString &f : iva) {
            file = f;
            const QString codice = CodiceDaFileContabilita(f);
            if (codice.isEmpty()) {
                nonImportati << QDir::toNativeSeparators(f);
                continue;
            }
            if (!esisteFrontespizio(codice)) {
                senzaFrontespizio << QDir::toNativeSeparators(f);
                continue;
            }
            // The verified state is not consulted for IVA files: false makes the import run each
            // time.
            importazione.esegui(f, false, [&] { return scambio.RipresaDaAscii(f, 2); });
        }
        // The wait window is closed before the message opens.
        FreeWaitForm(attesa);
        QStringList righe;
        if (senzaFrontespizio.size() > 2)
            righe << senzaFrontespizio;
        if (!nonImportati.isEmpty()) {
            if (!righe.isEmpty())
                righe << QString();
            righe << QStringLiteral("I file/s indicati non sono stati importati (codice fiscale non valido o errore "
                                    "nella ripresa) e restano nella cartella")
                  << QString() << nonImportati;
        }
        if (!righe.isEmpty())
            ViewMsgMemoForm(righe, QStringLiteral("Attenzione"));
    } catch (...) {
        // An exception ends the whole run: the files not yet reached stay in the folder, and the
        // lists gathered so far are not shown.
        FreeWaitForm(attesa);
        ViewEccezioneTesto(QStringLiteral("ImportazioneFromContabilita ->") + file, QString());
    }
}
