// The forms of complete declarations printed to PDF (every section selected: the writer in its
// print target, then every page from its records through the layouts): one declaration (cover
// page, every section with a field map filled in each mapped column, 10 partners with their own
// cards, RP, DI and a condominium with 3 suppliers), and batches of 10 and of N declarations, whose
// time per page must stay the same (linear growth); each declaration under its key lock, as the
// batch takes it. The first print of a process is timed on its own, in processes of their own
// (nothing read yet: templates, layouts, maps). Prints the medians over the runs (default 5), with
// the load.
//
// The bare comparison fills the same pages with qpdf alone: the printed declaration is read back,
// each page's template and page are found by its content, the text drawn on it (values and page
// number) taken as it is, and the fonts embedded in it kept. Each template is parsed and its fields
// flattened once, before the clock, as the program keeps its templates parsed and flattened for the
// whole process; then for each use the template's pages with data are copied into a document of
// their own, the text and its fonts added to them, the pages copied into one document, the
// document's fonts replaced by the embedded ones, and the document is written, as the program does:
// in memory, then to a file of its own synced, renamed over the document and its folder synced.
// The program reads the declaration, its records and layouts besides. Counted in pages, the two
// sides writing the same pages and text.
// Land and buildings are left out (their work tables come from the property subsystem).
//
// The goals: one return printed within 1 s warm, at most 1.5 times qpdf alone per page, and the
// time per page the same for 10 and for N declarations. Fails when the two sides or the batches
// did not write the same pages.
//
//   bench_stampamodelli [sqlite|postgres] [declarations of the large batch, default 100] [runs] [--prova]
//
// PostgreSQL connects with the PG* environment variables (pg_virtualenv sets them).
#include "archiviobench.h"
#include "percorsibench.h"
#include "support/attese.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "dichiarazionibench.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "print/core/riempimentopdf.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/modelli/stampamodelli.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

double cpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct TStampa {
    int dichiarazioni = 0;
    QString ultimo;  // the last document printed
};

int paginePdf(const QString &file)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(file).constData());
    return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
}

// Prints declarations 0 .. n-1 in one batch collection.
TStampa stampa(int n, const QString &Selezione)
{
    InizioPdfTotale();
    TScrittoreFornitura t(QStringLiteral(EDIZIONE_SIGLA "PRM"), QString(), true, STAMPA);
    t.StringaElaborazione = Selezione;
    TStampa s;
    for (int i = 0; i < n; ++i) {
        TPrgConfCurrDich d;
        d.CodFiscEsteso = d.CodFiscReale = codice(i);
        // As the batch prints: each declaration under its key lock.
        controlla(StartLock(d.CodFiscEsteso, ltKey, QStringLiteral("Selezione")), "lock");
        GeneraStampaKQW2021(t, Selezione, d, false, false, &s.ultimo);
        EndLock(d.CodFiscEsteso, ltKey);
    }
    controlla(t.Dealloca(false), "Dealloca");
    controlla(ListaPdfTotale() && ListaPdfTotale()->size() == n, "documenti");
    DonePdfTotale(false);
    s.dichiarazioni = n;
    return s;
}

// The pages of the documents of a print, counted after it was timed.
int pagine(const TStampa &s)
{
    int n = 0;
    for (int i = 0; i < s.dichiarazioni; ++i)
        n += paginePdf(PrgConf.Dirs.Documenti + codice(i) + QStringLiteral("-" EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".PDF"));
    return n;
}

QByteArray datiStream(QPDFObjectHandle s)
{
    const std::shared_ptr<Buffer> b = s.getStreamData(qpdf_dl_generalized);
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer()), qsizetype(b->getSize()));
}

// The own content of a template page: its content streams joined.
QByteArray contenutoModello(QPDFPageObjectHelper Pagina)
{
    QByteArray c;
    for (QPDFObjectHandle s : Pagina.getPageContents())
        c += datiStream(s) + '\x01';
    return c;
}

// A template read from memory, the pages of it printed, and the text drawn on each.
struct TIstanza {
    const QByteArray *modello = nullptr;
    std::vector<int> pagine;         // the template's pages printed, from 0
    std::vector<QByteArray> testi;   // printed page -> the operators drawn on it
    std::vector<QList<int>> fonts;  // printed page -> the standard fonts the text names
};

// A standard font as the printed document embeds it: its widths and descriptor (the font file
// within), taken from the printed document.
struct TCarattereNudo {
    QByteArray nome;            // "ABCDEF+LiberationSans"
    std::vector<int> larghezze;
    QByteArray file;            // the embedded font file
    mutable QPDFObjectHandle descrittore;  // the descriptor's keys (read, copied into each document)
};
using TCaratteriNudi = std::map<std::string, TCarattereNudo>;  // standard base name -> font

// The standard font an embedded free font stands for.
std::string nomeStandard(const std::string &NomeFont)
{
    const std::string p = NomeFont.substr(NomeFont.find('+') + 1);
    static const std::map<std::string, std::string> nomi = {{"LiberationSans", "Helvetica"},
                                                            {"LiberationSans-Bold", "Helvetica-Bold"},
                                                            {"LiberationMono", "Courier"},
                                                            {"LiberationMono-Bold", "Courier-Bold"}};
    const auto t = nomi.find(p);
    return t == nomi.end() ? std::string() : t->second;
}

// The templates' pages printed and the text drawn on each page of the printed declaration; the
// fonts it embeds.
std::vector<TIstanza> istanze(const QString &Stampato, const QHash<QString, QByteArray> &Modelli, TCaratteriNudi &Caratteri)
{
    struct TPaginaModello {
        const QByteArray *modello;
        int pagina;
    };
    QHash<QByteArray, TPaginaModello> pagineModelli;
    std::vector<std::unique_ptr<QPDF>> letti;
    for (auto it = Modelli.cbegin(); it != Modelli.cend(); ++it) {
        auto &pdf = letti.emplace_back(std::make_unique<QPDF>());
        pdf->setSuppressWarnings(true);
        pdf->processMemoryFile("modello", it->constData(), size_t(it->size()));
        const auto pagine = QPDFPageDocumentHelper(*pdf).getAllPages();
        for (size_t k = 0; k < pagine.size(); ++k)
            pagineModelli.insert(contenutoModello(pagine[k]), {&*it, int(k)});
    }
    QPDF stampato;
    stampato.processFile(QFile::encodeName(Stampato).constData());
    std::vector<TIstanza> lista;
    for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(stampato).getAllPages()) {
        // The program's page: the template's own content, then "Q" and the text drawn (the values,
        // then the page number); the flattening's and the text's "q" and "Q" around them are left out.
        std::vector<QByteArray> flussi;
        for (QPDFObjectHandle f : p.getPageContents())
            if (QByteArray d = datiStream(f); d != "q\n" && d != "\nQ\n")
                flussi.push_back(d);
        size_t inizioTesto = 0;
        while (inizioTesto < flussi.size() && !flussi[inizioTesto].startsWith("Q\n"))
            ++inizioTesto;
        controlla(inizioTesto >= 1 && inizioTesto < flussi.size(), "pagina stampata");
        QByteArray proprio, testo;
        for (size_t k = 0; k < flussi.size(); ++k)
            if (k < inizioTesto)
                proprio += flussi[k] + '\x01';
            else
                testo += k == inizioTesto ? flussi[k].mid(2) : flussi[k];
        const auto trovata = pagineModelli.constFind(proprio);
        controlla(trovata != pagineModelli.cend(), "modello della pagina");
        // A new use of a template when the template changes or its pages start again.
        if (lista.empty() || lista.back().modello != trovata->modello || lista.back().pagine.back() >= trovata->pagina)
            lista.push_back({trovata->modello, {}, {}, {}});
        TIstanza &i = lista.back();
        QList<int> fonts;
        for (int f = 0; f <= 12; ++f)
            if (testo.contains("/QPFont" + QByteArray::number(f) + ' '))
                fonts << f;
        i.pagine.push_back(trovata->pagina);
        i.testi.push_back(testo);
        i.fonts.push_back(fonts);
        // The fonts the page carries, by the standard font each stands for.
        QPDFObjectHandle risorse = p.getAttribute("/Resources", false).getKey("/Font");
        for (auto [nome, font] : risorse.isDictionary() ? risorse.getDictAsMap() : std::map<std::string, QPDFObjectHandle>()) {
            QPDFObjectHandle d = font.getKey("/FontDescriptor");
            const std::string standard = d.isDictionary() ? nomeStandard(d.getKey("/FontName").getName().substr(1)) : std::string();
            if (standard.empty() || Caratteri.count(standard))
                continue;
            TCarattereNudo c;
            c.nome = QByteArray::fromStdString(d.getKey("/FontName").getName().substr(1));
            for (QPDFObjectHandle l : font.getKey("/Widths").aitems())
                c.larghezze.push_back(l.getIntValueAsInt());
            c.file = datiStream(d.getKey("/FontFile2"));
            c.descrittore = d.shallowCopy();
            Caratteri.emplace(standard, std::move(c));
        }
    }
    controlla(Caratteri.size() >= 3, "caratteri incorporati");
    return lista;
}

const char *const NomiFont[] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Helvetica",
                                "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman",
                                "Times-Bold", "Times-Italic", "Times-BoldItalic", "Symbol"};

// The standard fonts of the document's pages replaced by the embedded ones, each embedded once.
void incorpora(QPDF &Documento, const TCaratteriNudi &Caratteri)
{
    std::map<std::string, std::pair<QPDFObjectHandle, QPDFObjectHandle>> fatti;  // base name -> widths, descriptor
    std::set<QPDFObjGen> visti;
    for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(Documento).getAllPages()) {
        QPDFObjectHandle risorse = p.getAttribute("/Resources", false).getKey("/Font");
        if (!risorse.isDictionary())
            continue;
        for (auto [nome, font] : risorse.getDictAsMap()) {
            if (!visti.insert(font.getObjGen()).second || !font.getKey("/Subtype").isNameAndEquals("/Type1"))
                continue;
            const auto c = Caratteri.find(font.getKey("/BaseFont").getName().substr(1));
            controlla(c != Caratteri.end(), "carattere da incorporare");
            auto &f = fatti[c->first];
            if (!f.first.isInitialized()) {
                QPDFObjectHandle larghezze = QPDFObjectHandle::newArray();
                for (const int l : c->second.larghezze)
                    larghezze.appendItem(QPDFObjectHandle::newInteger(l));
                f.first = Documento.makeIndirectObject(larghezze);
                QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
                for (auto [k, v] : c->second.descrittore.getDictAsMap())
                    if (k != "/FontFile2")
                        d.replaceKey(k, v.isIndirect() ? v.shallowCopy() : v);
                QPDFObjectHandle file = Documento.newStream(c->second.file.toStdString());
                file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(c->second.file.size()));
                d.replaceKey("/FontFile2", file);
                f.second = Documento.makeIndirectObject(d);
            }
            font.replaceKey("/Subtype", QPDFObjectHandle::newName("/TrueType"));
            font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + c->second.nome.toStdString()));
            font.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
            font.replaceKey("/LastChar", QPDFObjectHandle::newInteger(255));
            font.replaceKey("/Widths", f.first);
            font.replaceKey("/FontDescriptor", f.second);
        }
    }
}

// The templates of the uses parsed, their fields flattened and their pages made whole, as the
// program keeps them.
std::map<const QByteArray *, std::unique_ptr<QPDF>> modelliNudi(const std::vector<TIstanza> &Istanze)
{
    std::map<const QByteArray *, std::unique_ptr<QPDF>> modelli;
    for (const TIstanza &i : Istanze) {
        std::unique_ptr<QPDF> &pdf = modelli[i.modello];
        if (pdf)
            continue;
        pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->processMemoryFile("modello", i.modello->constData(), size_t(i.modello->size()));
        QPDFPageDocumentHelper(*pdf).flattenAnnotations();
        for (QPDFPageObjectHelper p : QPDFPageDocumentHelper(*pdf).getAllPages())
            p.getObjectHandle().removeKey("/Annots");
        pdf->getRoot().removeKey("/AcroForm");
        pdf->pushInheritedAttributesToPage();
    }
    return modelli;
}

// The document written as durably as the program writes the one the user sees: a file of its own
// beside it synced, renamed over it, the folder synced (a document is reported written only when
// it is whole on the disk, its name too).
void scriviDurevole(const QString &File, const char *Dati, size_t Lunghezza)
{
    const QByteArray finale = QFile::encodeName(File), provvisorio = finale + ".tmp";
    const int fd = ::open(provvisorio.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    controlla(fd >= 0, "apertura del documento nudo");
    for (size_t scritti = 0; scritti < Lunghezza;) {
        const ssize_t n = ::write(fd, Dati + scritti, Lunghezza - scritti);
        controlla(n > 0, "scrittura del documento nudo");
        scritti += size_t(n);
    }
    controlla(::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(provvisorio.constData(), finale.constData()) == 0,
              "sostituzione del documento nudo");
    const int cartella = ::open(QFile::encodeName(QFileInfo(File).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    controlla(cartella >= 0 && ::fsync(cartella) == 0 && ::close(cartella) == 0, "sincronizzazione della cartella");
}

// The same pages with qpdf alone; the pages written.
int stampaNuda(const std::vector<TIstanza> &Istanze, const std::map<const QByteArray *, std::unique_ptr<QPDF>> &Modelli,
               const TCaratteriNudi &Caratteri, const QString &File)
{
    QPDF documento;
    documento.emptyPDF();
    QPDFPageDocumentHelper pagineDocumento(documento);
    std::vector<std::unique_ptr<QPDF>> usi;  // the sources live until the document is written
    int pagine = 0;
    for (const TIstanza &i : Istanze) {
        QPDF &pdf = *usi.emplace_back(std::make_unique<QPDF>());
        pdf.emptyPDF();
        QPDFPageDocumentHelper pagineUso(pdf);
        // the template's pages with data, copied from the template kept
        const auto tutte = QPDFPageDocumentHelper(*Modelli.at(i.modello)).getAllPages();
        for (const int k : i.pagine)
            pagineUso.addPage(tutte[size_t(k)], false);
        QHash<int, QPDFObjectHandle> font;
        const auto tenute = pagineUso.getAllPages();
        for (size_t k = 0; k < tenute.size(); ++k) {
            QPDFPageObjectHelper p = tenute[k];
            QPDFObjectHandle risorse = p.getAttribute("/Resources", true);
            QPDFObjectHandle fonts = risorse.getKey("/Font");
            if (!fonts.isDictionary()) {
                fonts = QPDFObjectHandle::newDictionary();
                risorse.replaceKey("/Font", fonts);
            }
            for (const int f : i.fonts[k]) {
                if (!font.contains(f))
                    font.insert(f, pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                       std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + NomiFont[f] +
                                       " /Encoding /WinAnsiEncoding >>")));
                fonts.replaceKey("/QPFont" + std::to_string(f), font.value(f));
            }
            p.addPageContents(pdf.newStream(std::string("q\n")), true);
            p.addPageContents(pdf.newStream("Q\n" + i.testi[k].toStdString()), false);
            pagineDocumento.addPage(p, false);
            ++pagine;
        }
    }
    incorpora(documento, Caratteri);
    QPDFWriter scrittore(documento);
    scrittore.setOutputMemory();
    scrittore.write();
    const std::shared_ptr<Buffer> dati = scrittore.getBufferSharedPointer();
    scriviDurevole(File, reinterpret_cast<const char *>(dati->getBuffer()), dati->getSize());
    return pagine;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QStringList{QString()} + ArgomentiBench();
    const bool postgres = a.value(1) == QLatin1String("postgres");
    // "--prima": one process's first print only, its seconds and CPU seconds on the last line.
    const bool soloPrima = a.value(4) == QLatin1String("--prima");
    const int dichiarazioni = soloPrima ? 1 : qMax(10, a.value(2, QStringLiteral("100")).toInt());
    const int prove = ProveBench(a.value(3));
    // The first print of a process, in processes of their own before the rest.
    QList<double> prima, primaCpu;
    double carico[3] = {};
    getloadavg(carico, 3);
    const double caricoInizio = carico[0];
    for (int n = 0; !soloPrima && n < prove; ++n) {
        QProcess figlio;
        figlio.start(QCoreApplication::applicationFilePath(), {a.value(1, QStringLiteral("sqlite")), QStringLiteral("1"),
                                                              QString::number(prove), QStringLiteral("--prima")});
        controlla(figlio.waitForFinished(LimiteAttesaMs) && figlio.exitCode() == 0, "prima stampa in un processo");
        const QList<QByteArray> misure = figlio.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        controlla(misure.size() == 2, "misure della prima stampa");
        prima << misure[0].toDouble();
        primaCpu << misure[1].toDouble();
    }
    QTemporaryDir cartella;
    PrgConf.AppInfo.Sigla = QStringLiteral(EDIZIONE_SIGLA);
    PrgConf.AppInfo.UserName = QStringLiteral("bench");
    PrgConf.NomeFileRes = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".INF");
    PrgConf.Dirs.Temp = cartella.path() + QLatin1Char('/');
    PrgConf.Dirs.Documenti = PrgConf.Dirs.Temp;
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ApplicazioneAvviata = true;
    TMessaggiBench messaggi;
    ImpostaInterfacciaMessaggi(&messaggi);
    TDBParams p;
    controlla(ApriArchivioBench(postgres, cartella.path(), p), "connessione");
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        controlla(CreaFileTabella(t), "tabella dei file");
    const QString dati = QString::fromUtf8(CartellaDatiSorgente);
    for (const char *m : {"*.DEF", "*.dpd", "*.pdf", "*.ini"})
        controlla(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), dati + QLatin1Char('/') + QLatin1String(m), false), m);
    controlla(AggiornaFileTabella(QStringLiteral("tbl_file_msk"), dati + QStringLiteral("/*.MSK"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_res"), dati + QStringLiteral("/*.res"), false) &&
                  AggiornaFileTabella(QStringLiteral("tbl_file_inf"), dati + QStringLiteral("/*.INF"), false),
              "definizioni");
    controlla(CreaResInfoList(PrgConf.NomeFileRes), "CreaResInfoList");
    controlla(InitLocks(p.Database), "tabella dei lock");
    QList<int> tabelle = {3, 24, 19, 18, 84, 95, 96, 22, 25, 38, 86, 4, 5, 6};
    for (const TSezioneMappaKQW &s : SezioniMappaKQW())
        if (!NomeTabellaDaIdRes(s.IdRes, false).isEmpty() && !tabelle.contains(s.IdRes))
            tabelle << s.IdRes;
    for (const int id : QList<int>{0, 500, 201} + tabelle)
        controlla(CreaTabellaDaIdRes(id, QString(), QString(), false, true), "crea tabella");
    // The instalment summary reads the F24 plans' table, which no section creates.
    controlla(CreaTabellaDaFileRes(QStringLiteral("f24-" EDIZIONE_ANNO "-rtkqw.res")), "tabella dei piani F24");
    preparaArchivio(dichiarazioni, tabelleMappate());

    TFormSelezioneModelli form(true, {});
    form.SelezionaTutti();
    const QString selezione = form.StringaSelezione();
    // The first print of the process: templates, layouts and maps not read yet.
    QElapsedTimer c;
    double u = cpu();
    c.start();
    const TStampa primaStampa = stampa(1, selezione);
    if (soloPrima) {
        std::printf("%.6f %.6f\n", c.nsecsElapsed() / 1e9, cpu() - u);
        controlla(messaggi.Mostrati == 0, "nessun messaggio");
        FreeLocks();
        FreeResInfoList();
        DisconnettiDatabase();
        if (postgres)
            EliminaDatabase(p.Database);
        FreeConnessioneSQLServer();
        ImpostaInterfacciaMessaggi(nullptr);
        return 0;
    }

    QHash<QString, QByteArray> modelli;
    for (const QFileInfo &f : QDir(dati).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        QFile file(f.filePath());
        controlla(file.open(QIODevice::ReadOnly), "modello");
        modelli.insert(f.fileName(), file.readAll());
    }
    TCaratteriNudi caratteri;
    const std::vector<TIstanza> nude = istanze(primaStampa.ultimo, modelli, caratteri);
    const auto modelliLetti = modelliNudi(nude);
    const QString fileNudo = PrgConf.Dirs.Temp + QStringLiteral("nudo.pdf");

    QList<double> una, unaCpu, nuda, nudaCpu, dieci, tutte;
    TStampa s1, s10, sN;
    int pagineNude = 0;
    for (int n = 0; n < prove; ++n) {
        // The two sides of the comparison alternate their order.
        for (int lato = 0; lato < 2; ++lato) {
            u = cpu();
            c.restart();
            if ((lato + n) % 2 == 0) {
                s1 = stampa(1, selezione);
                una << c.nsecsElapsed() / 1e9;
                unaCpu << cpu() - u;
            } else {
                pagineNude = stampaNuda(nude, modelliLetti, caratteri, fileNudo);
                nuda << c.nsecsElapsed() / 1e9;
                nudaCpu << cpu() - u;
            }
        }
        c.restart();
        s10 = stampa(10, selezione);
        dieci << c.nsecsElapsed() / 1e9;
        c.restart();
        sN = stampa(dichiarazioni, selezione);
        tutte << c.nsecsElapsed() / 1e9;
    }
    const int pagine1 = pagine(s1);
    const int pagine10 = pagine(s10), pagineN = pagine(sN);
    ControllaRisultato(messaggi.Mostrati == 0 && pagine1 > 0, "stampa non riuscita");
    // the same declarations: the same pages on both sides and in every batch
    ControllaFigure({{"pagine del lato nudo", pagineNude, pagine1},
                     {"pagine del documento nudo", paginePdf(fileNudo), pagine1},
                     {"pagine di 10 dichiarazioni", pagine10, 10LL * pagine1},
                     {"pagine del lotto grande", pagineN, qint64(dichiarazioni) * pagine1}});
    getloadavg(carico, 3);
    std::printf("%s, dichiarazioni complete con 10 soci, ogni quadro selezionato, %d pagine per dichiarazione; "
                "mediana di %d prove, carico medio %.2f all'inizio, %.2f alla fine\n",
                postgres ? "postgres" : "sqlite", pagine1, prove, caricoInizio, carico[0]);
    std::printf("prima stampa di un processo:             %8.3f s  (CPU %.3f s)\n", Mediana(prima), Mediana(primaCpu));
    std::printf("una dichiarazione (obiettivo <= 1 s):    %8.3f s  (CPU %.3f s, %.2f ms per pagina)\n", Mediana(una), Mediana(unaCpu),
                Mediana(una) * 1000 / pagine1);
    std::printf("stesse pagine con qpdf da solo:          %8.3f s  (CPU %.3f s, %.2f ms per pagina)\n", Mediana(nuda),
                Mediana(nudaCpu), Mediana(nuda) * 1000 / pagineNude);
    std::printf("rapporto per pagina programma/qpdf:      %8.2f (obiettivo <= 1.5)\n", Mediana(una) / Mediana(nuda));
    std::printf("10 dichiarazioni:                        %8.3f s  (%.3f s ciascuna, %.2f ms per pagina)\n", Mediana(dieci),
                Mediana(dieci) / 10, Mediana(dieci) * 1000 / pagine10);
    std::printf("%d dichiarazioni:                       %8.3f s  (%.3f s ciascuna, %.2f ms per pagina)\n", dichiarazioni,
                Mediana(tutte), Mediana(tutte) / dichiarazioni, Mediana(tutte) * 1000 / pagineN);
    std::printf("rapporto per pagina %d/10:              %8.2f (obiettivo: lineare, circa 1)\n", dichiarazioni,
                (Mediana(tutte) / pagineN) / (Mediana(dieci) / pagine10));
    Obiettivo("una dichiarazione stampata", Mediana(una), 1, " s");
    Obiettivo("per pagina, volte qpdf da solo", Mediana(una) / Mediana(nuda), 1.5);
    ObiettivoLineare("crescita lineare, tempo per pagina del lotto grande/10", (Mediana(tutte) / pagineN) / (Mediana(dieci) / pagine10));
    // The archive in use cannot be removed (on the server a schema): disconnected first.
    FreeLocks();
    FreeResInfoList();
    DisconnettiDatabase();
    if (postgres && !EliminaDatabase(p.Database))
        std::printf("archivio %s non eliminato\n", qPrintable(p.Database));
    FreeConnessioneSQLServer();
    ImpostaInterfacciaMessaggi(nullptr);
    return 0;
}
