#include "print/core/riempimentopdf.h"
#include "foundation/core/file/scritturafile.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/fileini.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/registro.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/sistema/utilita.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "print/core/documentipdf.h"
#include "print/core/mappacampi.h"
#include "print/core/prnpdfform.h"
#include "print/core/quickpdf.h"
#include "print/core/splashcreapdf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <optional>

namespace {
// The document in progress.
struct TDocumentoInCorso {
    std::unique_ptr<TQuickPDFApp> pdf;  // the fill object, from the first page to the end
    std::shared_ptr<TMemIniFile> mappa;  // field map of the current page (held by the maps read, never changed)
    int idPagina = 0;                    // document of the current page in the fill object
    QList<int> finite;                   // the documents of the pages kept, in order, to be numbered and merged
    QList<qsizetype> parti;              // where in finite a part numbered on its own begins
    int idFont = 0;
    QString nomeFile;
    QString dichiarazione;  // the extended code of the declaration printed
    // The templates' and maps' files are not changed while a document is made: each is looked
    // for and read once per document.
    QHash<QString, QString> fileDiLavoro;                   // name -> path found
    QHash<QString, std::shared_ptr<TMemIniFile>> mappe;     // path -> map read
    bool docuWare = false;
    std::unique_ptr<TAdSplashCrea_PDF> avanzamento;
};

TDocumentoInCorso &corrente()
{
    static TDocumentoInCorso d;
    return d;
}

quint64 &numeroDocumento()
{
    static quint64 n = 0;
    return n;
}

std::unique_ptr<QStringList> &listaTotale()
{
    static std::unique_ptr<QStringList> l;
    return l;
}

const QString ListaPagine = QStringLiteral("fastpdf");

QString ora()
{
    QString t;
    GetTempoTrascorso(t);
    return t;
}

void mostra(int riga, const QString &testo)
{
    if (corrente().avanzamento)
        corrente().avanzamento->ImpostaRiga(riga, testo);
}

// The template or field map in the temporary folder, written there from the file store when missing.
QString fileDiLavoro(const QString &nome)
{
    const QString sicuro = NomeFileSicuro(QFileInfo(nome).fileName()).toLower();
    const QString percorso = PrgConf.Dirs.Temp + sicuro;
    if (!sicuro.isEmpty() && !QFile::exists(percorso) && IsDBAssegnato() && EsisteFileTabella(sicuro))
        FileTabellaToFile(sicuro, percorso);
    return percorso;
}

// As fileDiLavoro, a file found once is not looked for again while the document is made.
QString fileNelDocumento(TDocumentoInCorso &d, const QString &nome)
{
    if (const auto it = d.fileDiLavoro.constFind(nome); it != d.fileDiLavoro.cend())
        return *it;
    // one missing from the store too stays missing for the document
    const QString percorso = fileDiLavoro(nome);
    d.fileDiLavoro.insert(nome, percorso);
    return percorso;
}

// The field map of a template, read once while the file stays the same.
std::shared_ptr<TMemIniFile> mappaCampi(const QString &nome)
{
    struct TLetta {
        QByteArray dati;
        std::shared_ptr<TMemIniFile> mappa;
    };
    thread_local QHash<QString, TLetta> lette;
    QFile file(nome);
    if (!file.open(QIODevice::ReadOnly)) {
        lette.remove(nome);
        return nullptr;
    }
    const QByteArray dati = file.readAll();
    file.close();
    const auto it = lette.constFind(nome);
    if (it != lette.cend() && it->dati == dati)
        return it->mappa;
    std::shared_ptr<TMemIniFile> mappa = OpenMemIniFile(nome);
    // Bounded: a print reads one map per template.
    if (lette.size() >= 64)
        lette.clear();
    if (mappa)
        lette.insert(nome, {dati, mappa});
    return mappa;
}

// Every drawing sets font, size, alignment, mode and colour of its own: the PDF object keeps what
// the last value of the previous page left.
void impostaTesto(TQuickPDFApp &pdf, int font, double dimensione)
{
    pdf.SelectFont(font);
    pdf.SetTextSize(dimensione);
    pdf.SetTextAlign(0);
    pdf.SetTextMode(0);
    pdf.SetTextColor(0, 0, 0);
}

void disegnaPiePagina(TQuickPDFApp &pdf, const QString &footer)
{
    QString testo = footer;
    if (PrgConf.AppInfo.RootBase.compare(QLatin1String("Marendil\\"), Qt::CaseInsensitive) != 0
        && PrgConf.AppInfo.RootBase.compare(QLatin1String("Marendil/"), Qt::CaseInsensitive) != 0)
        testo = PrgConf.Copyright.Azienda + QLatin1Char(' ') + PrgConf.Copyright.Indirizzo + QLatin1Char(' ') +
                PrgConf.Copyright.Citta;
    const int font = pdf.AddStandardFont(4);
    for (int p = 1; p <= pdf.PageCount(); ++p) {
        pdf.SelectPage(p);
        impostaTesto(pdf, font, 6);
        pdf.DrawRotatedText(13, 450, 90, testo);
    }
}

void disegnaDataProtocollo(TQuickPDFApp &pdf, const QString &Dichiarazione)
{
    QString riga;
    if (PrgConf.Impostazioni.Globale.StampaDataSuPdf)
        riga = QStringLiteral("data/ora di stampa: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (PrgConf.ProtocolloEntratel.StampaProtocollo && IsDBAssegnato()) {
        // The cover page's rows are keyed by the declaration (the extended code).
        const QString sql = QStringLiteral("select key99 from ") + GetNomeTabellaRes(3) + QStringLiteral(" where key1 = ?");
        if (TUniQuery *q = EseguiQueryValori(sql, {Dichiarazione}, false, QString(), false)) {
            // A declaration not sent yet has no protocol: the print date, when asked for, stays.
            const QString protocollo = q->IsEmpty() ? QString() : q->Valore(QStringLiteral("key99")).toString().trimmed();
            if (!protocollo.isEmpty())
                riga = QStringLiteral("Protocollo Entratel: ") + protocollo;
            ChiudiQuery(q);
        }
    }
    if (riga.isEmpty())
        return;
    const int font = pdf.AddStandardFont(4);
    for (int p = 1; p <= pdf.PageCount(); ++p) {
        pdf.SelectPage(p);
        impostaTesto(pdf, font, 6);
        pdf.DrawText(13, 830, riga);
    }
}

void disegnaFiligrana(TQuickPDFApp &pdf)
{
    const int fontPrecedente = pdf.SelectedFont();
    const double dimensionePrecedente = pdf.GetTextSize();
    const int font = pdf.AddStandardFont(1);
    for (int p = 1; p <= pdf.PageCount(); ++p) {
        pdf.SelectPage(p);
        impostaTesto(pdf, font, 45);
        pdf.SetTextMode(1);
        pdf.SetTextColor(1, 0, 0);
        pdf.DrawRotatedText(40, pdf.PageHeight() - 175, 45, QStringLiteral("Dichiarazione non verificata"));
        pdf.SetTextMode(0);
        pdf.SetTextSize(8);
        pdf.DrawText(5, 20,
                     QStringLiteral("NOTA: Per eliminare la dicitura \"Dichiarazione non verificata\" barrare il flag "
                                    "\"dichiarazione verificata\""));
    }
    pdf.SetTextColor(0, 0, 0);
    pdf.SetTextSize(dimensionePrecedente);
    if (fontPrecedente)
        pdf.SelectFont(fontPrecedente);
}

QString nomeSenzaPagine(const QString &NomeFile)
{
    return QStringLiteral("File non trovato : ") + NomeFile;
}
} // namespace

void FastInizializzaPdf(const QString &Dichiarazione, const QString &A, const QString &B, const QString &C, bool InDocumenti,
                        quint8 DocuWare, QString &NomeFile)
{
    try {
        TDocumentoInCorso &d = corrente();
        QString nome = B + QLatin1Char('-') + A;
        if (!C.isEmpty())
            nome += QLatin1Char('-') + QString(C).remove(QLatin1Char('/'));
        nome = NomeFileSicuro(nome).left(35) + QStringLiteral(".PDF");
        NomeFile = (InDocumenti ? PrgConf.Dirs.Documenti : PrgConf.Dirs.Temp) + nome;
        d.docuWare = DocuWare == 1 && ValueRegExists(rrMacchina, QStringLiteral("\\SOFTWARE\\DOCUNET\\DocuWare"));
        AvviaCronometro();
        d.avanzamento = CreaSplashCreaPdf();
        mostra(1, QStringLiteral("Generazione: ") + nome);
        mostra(2, QStringLiteral(" Elaborato in: ") + ora() + QStringLiteral(" secondi"));
        mostra(3, QStringLiteral("Creazione del PDF - fast"));
        d.nomeFile = NomeFile;
        d.dichiarazione = Dichiarazione;
        ++numeroDocumento();
        d.mappa.reset();
        d.pdf.reset();
        d.idPagina = 0;
        d.finite.clear();
        d.parti.clear();
        d.fileDiLavoro.clear();
        d.mappe.clear();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FastInizializzaPdf"), QStringLiteral("Nome file: ") + NomeFile);
    }
}

quint64 NumeroDocumentoPdf()
{
    return numeroDocumento();
}

void fastInitpagepdf(const QString &Template, const QString &Footer, int NumeroPagina, bool Verificata)
{
    TDocumentoInCorso &d = corrente();
    try {
        if (!d.pdf) {
            d.pdf = std::make_unique<TQuickPDFApp>();
            d.pdf->ClearFileList(ListaPagine);
            if (d.avanzamento)
                d.avanzamento->ImpostaCaption(QStringLiteral("Creazione del PDF in corso"));
        }
        QString nomeTemplate = Template;
        if (QFileInfo(nomeTemplate).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
            nomeTemplate += QStringLiteral(".pdf");
        const QString filePdf = fileNelDocumento(d, nomeTemplate);
        const QString fileMappa = fileNelDocumento(d, QFileInfo(nomeTemplate).completeBaseName() + QStringLiteral(".ini"));
        if (!d.pdf->LoadTemplate(filePdf))
            ViewMessaggio({QStringLiteral("Errore nella lettura del PDF:") + filePdf,
                           QStringLiteral("Dettaglio tecnico: ") + d.pdf->UltimoErrore()},
                          QString(), tmErrore);
        if (const auto letta = d.mappe.constFind(fileMappa); letta != d.mappe.cend()) {
            d.mappa = *letta;
        } else {
            d.mappa = QFile::exists(fileMappa) ? mappaCampi(fileMappa) : nullptr;
            if (!d.mappa)
                d.mappa = std::make_shared<TMemIniFile>();
            d.mappe.insert(fileMappa, d.mappa);
        }
        // Our own pages are not the approved model: the footer names who made them and claims nothing.
        const QString footer =
            Footer.isEmpty() ? (PrgConf.Copyright.Azienda + QLatin1Char(' ') + PrgConf.Copyright.Indirizzo).trimmed() : Footer;
        d.pdf->SetOrigin(1);
        d.pdf->SetMeasurementUnits(0);
        disegnaPiePagina(*d.pdf, footer);
        disegnaDataProtocollo(*d.pdf, d.dichiarazione);
        d.idFont = d.pdf->AddStandardFont(1);
        if (!Verificata && PrgConf.GestioneVerificata)
            disegnaFiligrana(*d.pdf);
        const int campi = d.pdf->FormFieldCount();
        for (int i = 1; i <= campi; ++i)
            d.pdf->SetFormFieldChildTitle(i, d.pdf->GetFormFieldTitle(i) + QStringLiteral("__") + QString::number(NumeroPagina));
        d.idPagina = d.pdf->SelectedDocument();
        mostra(3, QStringLiteral("Creazione della singola pagina PDF"));
    } catch (...) {
        d.mappa.reset();
        ViewEccezioneTesto(QStringLiteral("fastInitpagepdf"), QStringLiteral("Template: ") + Template);
    }
}

namespace {
// Where a field map puts a field: the page (from 0, the section's place) and its box, normalised.
struct TPostoCampo {
    int pagina = 0;
    TBoxCampo box;
};
// A field map read into places by field (its folded name), each field's places in section order.
struct TPostiMappa {
    int sezioni = 0;
    QHash<QString, QList<TPostoCampo>> campi;
};

QString nomeCampo(const QString &Campo)
{
    return PiegaNome(QStringView(Campo).trimmed());
}

// The places of a map, worked out once for each content of it (a map drawn on hundreds of times
// is not read again for each value).
std::shared_ptr<const TPostiMappa> postiMappa(const TMemIniFile &Mappa)
{
    thread_local QHash<quint64, std::shared_ptr<const TPostiMappa>> fatti;
    if (const auto it = fatti.constFind(Mappa.Versione()); it != fatti.cend())
        return *it;
    auto posti = std::make_shared<TPostiMappa>();
    const QStringList sezioni = Mappa.ReadSections();
    posti->sezioni = int(sezioni.size());
    for (int i = 0; i < sezioni.size(); ++i) {
        // a key given twice in a section is read as its first
        QSet<QString> lette;
        for (const QString &chiave : Mappa.ReadSection(sezioni[i])) {
            const QString nome = nomeCampo(chiave);
            if (lette.contains(nome))
                continue;
            lette.insert(nome);
            const QString valore = Mappa.ReadString(sezioni[i], chiave);
            if (!valore.trimmed().isEmpty())
                posti->campi[nome].append({i, NormalizzaBoxCampo(LeggiBoxCampo(valore))});
        }
    }
    // Bounded: a print reads one map per template.
    if (fatti.size() >= 64)
        fatti.clear();
    fatti.insert(Mappa.Versione(), posti);
    return posti;
}
} // namespace

bool DrawTextPDF(TQuickPDFApp *PDF, TMemIniFile *MappaCampi, const QString &Campo, const QString &Valore, int IdFont,
                 quint8 Allineamento, int Dimensione, bool Adatta, quint8 Opzioni)
{
    if (!MappaCampi || !PDF)
        return true;
    try {
        const std::shared_ptr<const TPostiMappa> posti = postiMappa(*MappaCampi);
        // section i is page i + 1: the sections beyond the document's pages are left out
        const int pagine = std::min(posti->sezioni, PDF->PageCount());
        if (pagine <= 0)
            return true;
        PDF->SelectFont(IdFont);
        PDF->SetTextSize(Dimensione);
        const auto campo = posti->campi.constFind(nomeCampo(Campo));
        double larghezza = -1;  // of the value, measured once
        for (const TPostoCampo &posto : campo == posti->campi.cend() ? QList<TPostoCampo>() : *campo) {
            if (posto.pagina >= pagine || !PDF->SelectPage(posto.pagina + 1))
                continue;
            TBoxCampo box = posto.box;
            PDF->SetTextAlign(Allineamento);
            // Left- and right-aligned text keeps 2 points from both edges of its box: a value that
            // would reach an edge is shrunk (when it may be) instead of touching it.
            if ((Allineamento == 0 || Allineamento == 2) && box.Width > 4) {
                box.Left += 2;
                box.Width -= 4;
            }
            if (box.Height < PDF->GetTextHeight())
                box.Height = PDF->GetTextHeight();
            if (Adatta && larghezza < 0)
                larghezza = PDF->GetTextWidth(Valore);
            if (Adatta && larghezza > box.Width)
                PDF->FitTextBox(box.Left, box.Top, box.Width, box.Height, Valore, 0);
            else
                PDF->DrawTextBox(box.Left, box.Top, box.Width, box.Height, Valore, Opzioni);
            if (PrgConf.CommandLine.ShowBoxPDF)
                PDF->DrawBox(box.Left, box.Top, box.Width, box.Height, 0);
        }
        // the last page of the map stays selected
        PDF->SelectPage(pagine);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("DrawTextPDF"),
                      {QStringLiteral("NomeFileIni: ") + (MappaCampi->FileName().isEmpty()
                                                              ? QStringLiteral("File coordinate non trovato")
                                                              : MappaCampi->FileName()),
                       QStringLiteral("NomeCampo: ") + Campo, QStringLiteral("Valore: ") + Valore});
        return false;
    }
}

void FastScrivodatopdf(const QString &Campo, const QString &Valore, bool Spaziato, quint8 Allineamento, int Dimensione,
                       bool Adatta, quint8 Opzioni)
{
    if (Valore.isEmpty())
        return;
    TDocumentoInCorso &d = corrente();
    try {
        QString valore = Valore;
        int dimensione = Dimensione;
        if (Spaziato) {
            valore.clear();
            for (const QChar c : Valore)
                valore += c + QStringLiteral(" ");
            dimensione = 12;
        }
        if (!d.pdf)
            return;
        d.pdf->SelectDocument(d.idPagina);
        if (!DrawTextPDF(d.pdf.get(), d.mappa.get(), Campo, valore, d.idFont, Allineamento, dimensione, Adatta, Opzioni))
            ViewMessaggioTesto(QStringLiteral("Errore nella scrittura del campo del PDF: ") + Campo +
                                   QStringLiteral(" Dato: ") + Valore,
                               QString(), tmErrore);
    } catch (...) {
        ViewEccezione(QStringLiteral("FastScrivodatopdf"), {QStringLiteral("Campo: ") + Campo, QStringLiteral("Valore: ") + Valore});
    }
}

QList<int> PagineCampoPdf(const QString &Campo)
{
    QList<int> pagine;
    const TDocumentoInCorso &d = corrente();
    if (!d.mappa || Campo.isEmpty())
        return pagine;
    const std::shared_ptr<const TPostiMappa> posti = postiMappa(*d.mappa);
    if (const auto campo = posti->campi.constFind(nomeCampo(Campo)); campo != posti->campi.cend())
        for (const TPostoCampo &posto : *campo)
            pagine << posto.pagina + 1;
    return pagine;
}

namespace {
// Closes the current page: its template pages in Tenute are finished and kept for the document,
// the others dropped; no page kept drops the whole page.
void chiudiPagina(int NumeroPagina, const std::optional<QList<int>> &Tenute)
{
    TDocumentoInCorso &d = corrente();
    try {
        if (!d.pdf || !d.pdf->SelectDocument(d.idPagina)) {
            ViewMessaggioTesto(QStringLiteral("Errore nella select del PDF"), QString(), tmErrore);
            d.mappa.reset();
            return;
        }
        const int pagine = d.pdf->PageCount();
        bool tenuta = !Tenute || std::any_of(Tenute->cbegin(), Tenute->cend(), [&](int p) { return p >= 1 && p <= pagine; });
        // The pages without data go, from the last one, so the numbers of the others stay.
        for (int p = pagine; tenuta && Tenute && p >= 1; --p)
            if (!Tenute->contains(p) && !d.pdf->DeletePages(p, 1)) {
                ViewMessaggio({QStringLiteral("La pagina %1 non è stata aggiunta al PDF: non è stato possibile togliere le sue "
                                              "parti senza dati.").arg(NumeroPagina),
                               QStringLiteral("Dettaglio tecnico: ") + d.pdf->UltimoErrore()},
                              QString(), tmErrore);
                tenuta = false;
            }
        // A page kept is finished and waits in memory for the document's end; a dropped one is not finished.
        if (tenuta && !d.pdf->FlattenFormFields()) {
            ViewMessaggio({QStringLiteral("La pagina %1 non è stata aggiunta al PDF: non è stato possibile togliere i "
                                          "suoi campi modificabili.").arg(NumeroPagina),
                           QStringLiteral("Dettaglio tecnico: ") + d.pdf->UltimoErrore()},
                          QString(), tmErrore);
            tenuta = false;
        }
        if (tenuta)
            d.finite << d.idPagina;
        else
            d.pdf->RemoveDocument(d.idPagina);
        d.idPagina = 0;
        d.mappa.reset();
        mostra(3, QStringLiteral("Salvataggio della pagina: ") + QString::number(NumeroPagina));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FastDonePagePdf"), QStringLiteral("Pagina: ") + QString::number(NumeroPagina));
    }
}

// "Pagina n di m" at the foot of every page of the document (of each part numbered on its own),
// right of the date or protocol line, then the pages go to the list to be merged.
void numeraEAccoda(TDocumentoInCorso &d)
{
    // the part of each page document and the pages of each part
    QList<int> parte(d.finite.size(), 0), totali{0};
    for (qsizetype i = 0; i < d.finite.size(); ++i) {
        if (i > 0 && d.parti.contains(i))
            totali << 0;
        parte[i] = int(totali.size()) - 1;
        if (d.pdf->SelectDocument(d.finite[i]))
            totali.last() += d.pdf->PageCount();
    }
    int numero = 0, numeroNellaParte = 0;
    const int font = d.pdf->AddStandardFont(4);
    for (qsizetype i = 0; i < d.finite.size(); ++i) {
        const int id = d.finite[i];
        if (i > 0 && parte[i] != parte[i - 1])
            numeroNellaParte = 0;
        if (!d.pdf->SelectDocument(id))
            continue;
        const int totale = totali[parte[i]];
        for (int p = 1; p <= d.pdf->PageCount(); ++p) {
            ++numero;
            ++numeroNellaParte;
            if (totale < 2)
                continue;
            d.pdf->SelectPage(p);
            impostaTesto(*d.pdf, font, 7);
            d.pdf->SetTextAlign(2);
            d.pdf->DrawText(d.pdf->PageWidth() - 30, 830, QStringLiteral("Pagina %1 di %2").arg(numeroNellaParte).arg(totale));
        }
        if (!d.pdf->AddDocumentToFileList(ListaPagine, id))
            ViewMessaggio({QStringLiteral("La pagina %1 non è stata aggiunta al PDF.").arg(numero),
                           QStringLiteral("Dettaglio tecnico: ") + d.pdf->UltimoErrore()},
                          QString(), tmErrore);
    }
    d.finite.clear();
    d.parti.clear();
}
} // namespace

void FastNuovaParteNumerata()
{
    TDocumentoInCorso &d = corrente();
    d.parti << d.finite.size();
}

void FastDonePagePdf(const QString &NomeFile, int NumeroPagina, bool Scarta)
{
    (void)NomeFile;
    chiudiPagina(NumeroPagina, Scarta ? std::optional<QList<int>>(QList<int>()) : std::nullopt);
}

void FastDonePagePdf(const QString &NomeFile, int NumeroPagina, const QList<int> &Tenute)
{
    (void)NomeFile;
    chiudiPagina(NumeroPagina, Tenute);
}

void FastGeneraMostraPdf(const QString &NomeFile, const QString &RigaDocuWare)
{
    TDocumentoInCorso &d = corrente();
    try {
        if (NomeFile.isEmpty()) {
            d.avanzamento.reset();
            return;
        }
        // An empty file left by an earlier failed run would hide this document: it goes.
        if (QFileInfo::exists(NomeFile) && QFileInfo(NomeFile).size() == 0)
            QFile::remove(NomeFile);
        if (d.pdf) {
            numeraEAccoda(d);
            const int pagine = d.pdf->FileListCount(ListaPagine);
            // The new document replaces the old one in one step; when none is written, an earlier
            // document of the same name goes, so it is never taken for this one.
            bool scritto = false;
            if (pagine > 0 && !(scritto = d.pdf->MergeFileListFast(ListaPagine, NomeFile))) {
                ViewMessaggio({QStringLiteral("Nome file: ") + NomeFile, QStringLiteral("Errore: ") + d.pdf->UltimoErrore()},
                              QString(), tmErrore);
            }
            if (!scritto)
                QFile::remove(NomeFile);
            d.pdf->ClearFileList(ListaPagine);
            d.pdf.reset();
            mostra(3, QStringLiteral("Salvataggio del PDF finale su disco"));
        }
        const bool prodotto = QFileInfo(NomeFile).size() > 0;
        // A document with no page left is not listed: the print window would stop on it.
        if (listaTotale() && prodotto)
            *listaTotale() << RigaDocuWare + d.nomeFile;
        if (d.docuWare && prodotto) {
            const QString cartella = PrgConf.Dirs.Documentale.Documentale;
            const QString copia = cartella + QFileInfo(NomeFile).fileName();
            const bool nuova = !QFile::exists(copia);
            VerificaCreaCartella(cartella);
            // The folder is a setting: the copy and the index are written whole, never through
            // another account's link, and a failure is told while the document is still shown.
            QString errore;
            if (!CopiaFilePdf(NomeFile, copia, errore)) {
                ViewMessaggio({QStringLiteral("Il documento non è stato copiato nella cartella dell'archivio documentale: ") + copia,
                               errore},
                              QString(), tmErrore);
            } else if (nuova) {
                const QString indice = cartella + QStringLiteral("DocuWare.txt");
                QByteArray righe;
                if (!QFileInfo::exists(indice))
                    righe += "Anno|CodiceFiscale|Cognome|Nome|Modello|NomefilePDF\r\n";
                righe += TestoAnsi(QStringLiteral(EDIZIONE_ANNO "|") + RigaDocuWare + PrgConf.AppInfo.Titolo + QLatin1Char('|') +
                                   QFileInfo(NomeFile).fileName()) +
                         "\r\n";
                try {
                    AccodaAFile(indice, righe);
                } catch (const EErroreScrittura &e) {
                    ViewMessaggio({QStringLiteral("Il documento non è stato aggiunto all'indice dell'archivio documentale: ") + indice,
                                   e.Messaggio(), QString(), QStringLiteral("Dettaglio tecnico: ") + e.DettaglioTecnico()},
                                  QString(), tmErrore);
                }
            }
        }
        mostra(2, QFileInfo(NomeFile).fileName() + QStringLiteral(" Elaborato in: ") + ora() + QStringLiteral(" secondi"));
        d.avanzamento.reset();
        if (!listaTotale()) {
            if (prodotto)
                ApriPdf(NomeFile);
            else
                ViewMessaggioTesto(nomeSenzaPagine(NomeFile), QString(), tmInformazione);
        }
    } catch (...) {
        d.avanzamento.reset();
        ViewEccezioneTesto(QStringLiteral("FastGeneraMostraPdf"), QStringLiteral("Nome file: ") + NomeFile);
    }
}

void InizioPdfTotale()
{
    listaTotale() = std::make_unique<QStringList>();
}

const QStringList *ListaPdfTotale()
{
    return listaTotale().get();
}

void DonePdfTotale(bool MostraFinestra)
{
    if (!listaTotale())
        return;
    QString nomeFile;
    try {
        QString stamp;
        DataOraCompatta(true, stamp);
        nomeFile = PrgConf.Dirs.Temp + stamp + QStringLiteral(".txt");
        const QStringList lista = *listaTotale();
        listaTotale().reset();
        // The list lives in the run's own temporary folder and only the print window of this run
        // reads it, at once: a work file, checked but not synced (the documents listed are).
        ScriviFileDiLavoro(nomeFile, (lista.join(QStringLiteral("\r\n")) + (lista.isEmpty() ? QString() : QStringLiteral("\r\n"))).toUtf8());
        if (!lista.isEmpty() && MostraFinestra)
            OpenPrnPDF(nomeFile);
    } catch (...) {
        listaTotale().reset();
        ViewEccezioneTesto(QStringLiteral("DonePdfTotale"), QStringLiteral("Nome file: ") + nomeFile);
    }
}

QString GetRigaDocuWare(const QString &CodiceFiscale)
{
    QString riga = CodiceFiscale + QStringLiteral("|||");
    if (!IsDBAssegnato())
        return riga;
    const QString tabella = GetNomeTabellaRes(0);
    if (tabella.isEmpty())
        return riga;
    QVariantList valori{QVariant(), QVariant()};
    if (GetValoreCampi(tabella, QStringLiteral("key1"), CodiceFiscale, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")},
                       valori, false))
        riga = CodiceFiscale + QLatin1Char('|') + valori[0].toString() + QLatin1Char('|') +
               (CodiceFiscale.size() == 16 ? valori[1].toString() : QString()) + QLatin1Char('|');
    return riga;
}

void ValoreSeNonZero(const QString &Testo, QString &Risultato)
{
    Risultato = VuotoSeZero(Testo);
}

int DividiPerEccesso(int A, int B)
{
    if (B == 0)
        return 0;
    return A / B + (A % B > 0 ? 1 : 0);
}

bool ValueRegExists(quint8 Radice, const QString &Chiave)
{
    try {
        std::unique_ptr<QSettings> registro = CreaRegistro(Radice == rrMacchina ? rrMacchina : rrUtente);
        QString gruppo = QString(Chiave).replace(QLatin1Char('\\'), QLatin1Char('/'));
        while (gruppo.startsWith(QLatin1Char('/')))
            gruppo.remove(0, 1);
        while (gruppo.endsWith(QLatin1Char('/')))
            gruppo.chop(1);
        if (!registro || gruppo.isEmpty())
            return false;
        const QStringList chiavi = registro->allKeys();
        return std::any_of(chiavi.cbegin(), chiavi.cend(), [&](const QString &k) {
            return k.startsWith(gruppo + QLatin1Char('/'), Qt::CaseInsensitive);
        });
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ValueRegExists"), QStringLiteral("Chiave: ") + Chiave);
        return false;
    }
}
