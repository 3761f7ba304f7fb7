/*
 * Checks mask definitions against their table definitions and gathers the problems as text instead
 * of stopping at the first. VerificaMaschere walks a folder, pairs each ".res" with the mask named
 * in its FileMSK and hands both texts to VerificaMaschera. That one builds a single list of
 * fields, tests ids, lengths and kinds on it, looks up the markers of the layout lines in the same
 * list, and last runs the real builder to collect its remarks or its exception.
 */
#include "masks/core/definizione/verificamaschere.h"

#include "masks/core/definizione/definizionemaschera.h"
#include "masks/core/finestra/maschera.h"
#include "masks/core/definizione/pianomaschera.h"
#include "masks/core/definizione/tipiinput.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Tries UTF-8 first and decodes the same bytes as Latin-1 when they are not valid UTF-8; a file
// that cannot be opened gives an empty text.
QString leggiTesto(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dati = f.readAll();
    // Stateless makes a sequence cut off at the end of the data an error at once, which the
    // Latin-1 fallback relies on.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8(dati);
    if (utf8.hasError())
        testo = QString::fromLatin1(dati);
    return testo;
}

QString dove(int pagina, int riga)
{
    return TDefinizioneMaschera::NomeSezionePagina(pagina) + QStringLiteral(", riga ") + QString::number(riga);
}

} // namespace

QStringList VerificaMaschera(const QString &TestoRes, const QString &TestoMsk, const QString &NomeMsk)
{
    QStringList problemi;
    TMemIniFile res;
    res.SetStrings(TestoRes.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    TDefinizioneMaschera msk;
    msk.NomeFile = NomeMsk;
    msk.CaricaTesto(TestoMsk);
    const QList<TResInfoData> colonne = CampiTabellaDaRes(0, res);

    // Every field, "#" ones included, as the builder lists them.
    QList<TResInfoData> campi = colonne;
    // campi is a copy, so colonne still holds the table's columns alone when it goes to
    // CostruisciPiano.
    for (const QString &s : msk.Sezioni())
        if (s.startsWith(QLatin1Char('#')))
            campi << LeggiResInfoData(0, s, false, msk.Lettore(s));

    QMap<int, QString> ids;
    for (const TResInfoData &c : campi) {
        // Id 0 may be shared by several fields; it leaves the field out of the length and kind
        // checks too.
        if (c.IdMask == 0)
            continue;
        // The first holder keeps the id: with sections A, B and C all on 7, the problems name A
        // and B, then A and C.
        if (ids.contains(c.IdMask))
            problemi << QStringLiteral("IdMask %1 ripetuto: %2 e %3").arg(c.IdMask).arg(ids[c.IdMask], c.Section);
        else
            ids.insert(c.IdMask, c.Section);
        // A substring test in any letter case, so an empty TipoCampo counts as found as well.
        const bool lunghezzaDalTipo = QStringLiteral("NS$DE").contains(c.TipoCampo.toUpper());
        if (IsCampoPosizionabile(c) && !IsLunghezzaFissataDalTipo(c.TipoInput) && !lunghezzaDalTipo && c.LenCampo <= 0)
            problemi << QStringLiteral("Campo senza lunghezza: %1 (tipo input %2)").arg(c.Section).arg(c.TipoInput);
        if (c.TipoInput != 0 && !EsisteControlloTipoInput(c.TipoInput))
            problemi << QStringLiteral("Tipo input sconosciuto: %1 (%2)").arg(c.TipoInput).arg(c.Section);
    }

    // The digits are optional, so a lone "#" is a marker too, and greedy: "#12" is looked up
    // whole, not as "#1".
    static const QRegularExpression marcatore(QStringLiteral("#(\\d*)"));
    for (int p = 1; p <= msk.ContaPagine(); ++p) {
        const auto layout = msk.LayoutPagina(p);
        if (!layout)
            continue;
        for (int r = 0; r < layout->size(); ++r) {
            const QString riga = AllungaRiga(RigaVuotaLayout(layout->at(r)));
            if (SegmentoNonChiuso(riga))
                problemi << dove(p, r + 1) + QStringLiteral(": segmento senza chiusura");
            if (IsRigaSeparatore(riga))
                continue;
            // Markers are sought only in the segments the split returns; text dropped after the
            // tenth is not searched.
            for (const TSegmentoRiga &s : DividiInSegmenti(riga))
                for (auto it = marcatore.globalMatch(s.Testo); it.hasNext();) {
                    const QString nome = it.next().captured(0);
                    bool trovato = false;
                    for (const TResInfoData &c : campi)
                        trovato |= c.Section.compare(nome, Qt::CaseInsensitive) == 0;
                    if (!trovato)
                        problemi << dove(p, r + 1) + QStringLiteral(": marcatore sconosciuto ") + nome;
                }
        }
    }

    // The builder stops at its first error, so its exception becomes one more problem and those
    // already found are kept.
    try {
        const TPianoMaschera piano = CostruisciPiano(0, QString(), colonne, msk, QString());
        problemi << piano.Avvisi;
    } catch (const EEccezione &e) {
        problemi << QStringLiteral("Errore di costruzione: ") + QString(e.Messaggio()).replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    }
    // The same unknown marker twice on one line would otherwise be listed twice.
    problemi.removeDuplicates();
    return problemi;
}

TEsitoVerificaMaschere VerificaMaschere(const QString &Cartella)
{
    TEsitoVerificaMaschere esito;
    const QDir dir(Cartella);
    // The lower-case key lets FileMSK match whatever its letter case, and gives the problems a
    // stable order by name.
    QMap<QString, QString> file;  // lower-case name -> actual name
    for (const QString &nome : dir.entryList(QDir::Files))
        file.insert(nome.toLower(), nome);
    for (const QString &nome : std::as_const(file)) {
        if (!nome.endsWith(QLatin1String(".res"), Qt::CaseInsensitive))
            continue;
        const QString testoRes = leggiTesto(dir.filePath(nome));
        TMemIniFile res;
        res.SetStrings(testoRes.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
        const QString fileMsk = res.ReadString(QStringLiteral("globale"), QStringLiteral("FileMSK")).trimmed();
        if (fileMsk.isEmpty())
            continue;
        // Counted before the mask file is looked up, so a pair whose mask is missing counts too.
        ++esito.Maschere;
        const QString coppia = nome + QStringLiteral(" / ") + fileMsk + QStringLiteral(": ");
        if (!file.contains(fileMsk.toLower())) {
            esito.Problemi << coppia + QStringLiteral("file della maschera mancante");
            continue;
        }
        for (const QString &p : VerificaMaschera(testoRes, leggiTesto(dir.filePath(file[fileMsk.toLower()])), fileMsk))
            esito.Problemi << coppia + p;
    }
    return esito;
}
