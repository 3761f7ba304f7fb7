#include "print/core/prnpdfform.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/sistema/email.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "print/core/backendstampa.h"
#include "print/core/documentipdf.h"
#include "print/core/quickpdf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
std::function<void(TPrnPDFForm &)> &finestraPrnPDF()
{
    static std::function<void(TPrnPDFForm &)> f;
    return f;
}

QString soloCifre(const QString &testo)
{
    QString cifre;
    for (const QChar c : testo)
        if (c.isDigit())
            cifre += c;
    return cifre;
}
} // namespace

TPrnPDFForm::TPrnPDFForm(QString FileInfo) : m_fileInfo(std::move(FileInfo)) {}

void TPrnPDFForm::aggiorna()
{
    if (Aggiorna)
        Aggiorna();
    QCoreApplication::processEvents();
}

bool TPrnPDFForm::CaricaLista()
{
    Righe.clear();
    QString testo;
    ReadTextFile(m_fileInfo, testo);
    for (const QString &riga : DividiRighe(testo)) {
        if (riga.trimmed().isEmpty())
            continue;
        const QStringList parti = riga.split(QLatin1Char('|'));
        TRigaPdf r;
        r.CodiceFiscale = parti.value(0);
        r.Cognome = parti.value(1);
        r.Nome = parti.value(2);
        r.File = parti.mid(3).join(QLatin1Char('|'));
        if (r.File.isEmpty()) {
            ViewMessaggio({QStringLiteral("Formato del file non valido"), m_fileInfo}, QString(), tmErrore);
            return false;
        }
        Righe << r;
    }
    RigaFocus = 0;
    Intestazione = QStringLiteral("Lista File PDF");
    DescrizioneIntestazione = TestoStampante();
    aggiorna();
    return true;
}

void TPrnPDFForm::SelDeselTutti(bool Seleziona)
{
    for (TRigaPdf &r : Righe)
        r.Stampa = Seleziona;
    aggiorna();
}

void TPrnPDFForm::ImpostaSelezione(int Riga, bool Selezionata)
{
    if (Riga >= 0 && Riga < Righe.size())
        Righe[Riga].Stampa = Selezionata;
}

int TPrnPDFForm::Selezionati() const
{
    return int(std::count_if(Righe.cbegin(), Righe.cend(), [](const TRigaPdf &r) { return r.Stampa; }));
}

QStringList TPrnPDFForm::TestiStatusBar() const
{
    return {QStringLiteral("Totale: ") + QString::number(Righe.size()), QStringLiteral("Selezionati: ") + QString::number(Selezionati())};
}

bool TPrnPDFForm::AzioniRigaAbilitate() const
{
    return RigaFocus >= 0 && RigaFocus < Righe.size() && Righe[RigaFocus].Stampa;
}

QString TPrnPDFForm::NomeStampante() const
{
    const QString nome = BackendStampa().Stampante();
    return nome.isEmpty() ? QStringLiteral("Nessuna stampante trovata") : nome;
}

QString TPrnPDFForm::TestoStampante() const
{
    return (BackendStampa().FronteRetro() ? QStringLiteral("Stampante predefinita(modalità fronte/retro): ")
                                          : QStringLiteral("Stampante predefinita: ")) +
           NomeStampante();
}

QString TPrnPDFForm::HintStampa() const
{
    return QStringLiteral("Stampa su ") + NomeStampante();
}

bool TPrnPDFForm::VisualizzaPdf()
{
    if (RigaFocus < 0 || RigaFocus >= Righe.size())
        return false;
    return ApriPdf(Righe[RigaFocus].File);
}

bool TPrnPDFForm::ApriCartella()
{
    if (RigaFocus < 0 || RigaFocus >= Righe.size())
        return false;
    return ApriDocumento(QFileInfo(Righe[RigaFocus].File).absolutePath());
}

bool TPrnPDFForm::CreaEMail()
{
    if (RigaFocus < 0 || RigaFocus >= Righe.size())
        return false;
    const TRigaPdf &r = Righe[RigaFocus];
    QString indirizzo;
    if (IsDBAssegnato() && !GetNomeTabellaRes(0).isEmpty())
        indirizzo = SQLGetValoreCampo(GetNomeTabellaRes(0), QStringLiteral("key1"), r.CodiceFiscale,
                                      QStringLiteral("email"), QString(), false)
                        .toString()
                        .trimmed();
    return MakeEmail(indirizzo, QString(), r.File, {});
}

bool TPrnPDFForm::VisualizzaPdfUnico()
{
    QString nome;
    return CreaPDFUnico(nome) && ApriPdf(nome);
}

void TPrnPDFForm::segnalaMancanti(const QStringList &Mancanti)
{
    if (Mancanti.isEmpty())
        return;
    QStringList righe;
    for (const QString &f : Mancanti)
        righe << QStringLiteral("File non trovato: ") + f;
    ViewMessaggio(righe, QString(), tmAttenzione);
}

bool TPrnPDFForm::CreaPDFUnico(QString &NomeFile)
{
    NomeFile.clear();
    QString unico;
    try {
        Progresso = 0;
        MassimoProgresso = int(Righe.size());
        Intestazione = QStringLiteral("Lista File PDF (Attendere creazione file unico in corso... in ") +
                       PrgConf.Dirs.Temp + QStringLiteral(" )");
        const int copie = std::clamp(NumeroCopie, 1, 99);
        const bool fronteRetro = BackendStampa().FronteRetro();
        aggiorna();
        QStringList lista, mancanti;
        for (int i = 0; i < Righe.size(); ++i) {
            RigaFocus = i;
            Progresso = i + 1;
            if (!Righe[i].Stampa)
                continue;
            QString file = Righe[i].File;
            if (!QFileInfo(file).isFile()) {
                mancanti << file;
                continue;
            }
            if (fronteRetro) {
                const QString copia = PrgConf.Dirs.Temp + QLatin1Char('~') + QFileInfo(file).fileName();
                QString errore;
                QFile::remove(copia);
                if (!CopiaFilePdf(file, copia, errore) || !AggiungiPaginaVuotaFronteRetro(copia)) {
                    QFile::remove(copia);
                    segnalaMancanti(mancanti);
                    return false;
                }
                file = copia;
            }
            for (int k = 1; k <= copie; ++k) {
                lista << file;
                TestoAzione = QStringLiteral("Unione del file: ") + file + QStringLiteral("  copia(") + QString::number(k) +
                              QLatin1Char(')');
                aggiorna();
            }
        }
        segnalaMancanti(mancanti);
        const QDateTime adesso = QDateTime::currentDateTime();
        unico = PrgConf.Dirs.Temp + QStringLiteral("FilePDFUnico_") + soloCifre(adesso.toString(QStringLiteral("dd/MM/yyyy"))) +
                QLatin1Char('_') + soloCifre(adesso.toString(QStringLiteral("hh:mm:ss"))) + QStringLiteral(".pdf");
        if (!CancellaFileConAttesa(unico, 1000))
            return false;
        TestoAzione = QStringLiteral("Creazione file unico: ") + unico;
        aggiorna();
        if (!UnisciPDF(lista, unico, fronteRetro))
            return false;
        NomeFile = unico;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaPDFUnico"), QStringLiteral("Nome file: ") + unico);
        return false;
    }
}

bool AggiungiPaginaVuotaFronteRetro(const QString &NomeFile)
{
    bool esito = false;
    try {
        TQuickPDFApp *pdf = CreaQuickPDFCondiviso();
        if (pdf && CaricaDocumentoPDF(pdf, NomeFile)) {
            if (pdf->PageCount() % 2 == 0) {
                esito = true;
            } else {
                pdf->SelectPage(pdf->PageCount());
                esito = pdf->NewPage() && pdf->SaveToFile(NomeFile);
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiungiPaginaVuotaFronteRetro"), QStringLiteral("Nome file: ") + NomeFile);
        esito = false;
    }
    LiberaQuickPDFCondiviso();
    return esito;
}

bool TPrnPDFForm::stampaFile(const QString &NomeFile)
{
    QString errore;
    bool riuscito = false;
    if (OpzioniAcrobat) {
        QString programma = PrgConf.Impostazioni.Utente.VisualizzatorePdf.trimmed();
        if (programma.isEmpty())
            GetProgrammaAssociato(QStringLiteral(".pdf"), programma);
        riuscito = BackendStampa().StampaConProgramma(programma, {QStringLiteral("/p"), NomeFile}, errore);
    } else {
        riuscito = BackendStampa().StampaFile(NomeFile, errore);
    }
    if (!riuscito)
        ViewMessaggio({QStringLiteral("Stampa del file: ") + NomeFile, errore}, QString(), tmErrore);
    return riuscito;
}

bool TPrnPDFForm::stampaFileUnico()
{
    QString nome;
    try {
        if (!CreaPDFUnico(nome))
            return false;
        TestoAzione = QStringLiteral("Stampa del file: ") + nome;
        Intestazione = QStringLiteral("Lista File PDF (Attendere stampa in corso... su ") + NomeStampante() + QStringLiteral(" )");
        aggiorna();
        return stampaFile(nome);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("StampaFileUnico"), QStringLiteral("Nome file: ") + nome);
        return false;
    }
}

bool TPrnPDFForm::stampaFileSingoli()
{
    QString file;
    try {
        Intestazione = QStringLiteral("Lista File PDF (Attendere stampa in corso... su ") + NomeStampante() + QStringLiteral(" )");
        Progresso = 0;
        MassimoProgresso = int(Righe.size());
        const int copie = std::clamp(NumeroCopie, 1, 99);
        QStringList mancanti;
        for (int i = 0; i < Righe.size(); ++i) {
            RigaFocus = i;
            Progresso = i + 1;
            if (!Righe[i].Stampa)
                continue;
            file = Righe[i].File;
            if (!QFileInfo(file).isFile()) {
                mancanti << file;
                continue;
            }
            for (int k = 1; k <= copie; ++k) {
                TestoAzione = QStringLiteral("Stampa del file: ") + file + QStringLiteral("  copia(") + QString::number(k) +
                              QLatin1Char(')');
                aggiorna();
                if (!stampaFile(file)) {
                    segnalaMancanti(mancanti);
                    return false;
                }
            }
        }
        segnalaMancanti(mancanti);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("StampaFileSingoli"), QStringLiteral("Nome file: ") + file);
        return false;
    }
}

bool TPrnPDFForm::Stampa()
{
    StatoStampaVisibile = true;
    DescrizioneIntestazione = TestoStampante();
    aggiorna();
    const bool esito = CreaPdfUnico ? stampaFileUnico() : stampaFileSingoli();
    StatoStampaVisibile = false;
    TestoAzione.clear();
    Intestazione = QStringLiteral("Lista File PDF (Stampante predefinita: ") + NomeStampante() + QStringLiteral(" )");
    DescrizioneIntestazione = TestoStampante();
    aggiorna();
    return esito;
}

bool OpenPrnPDF(const QString &NomeFile)
{
    if (!QFileInfo::exists(NomeFile)) {
        ViewMessaggioTesto(QStringLiteral("File non trovato: ") + NomeFile, QString(), tmInformazione);
        return false;
    }
    try {
        TPrnPDFForm form(NomeFile);
        if (finestraPrnPDF())
            finestraPrnPDF()(form);
        else
            form.CaricaLista();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenPrnPDF"), QStringLiteral("NomeFile: ") + NomeFile);
        return false;
    }
}

void ImpostaFinestraPrnPDF(std::function<void(TPrnPDFForm &)> Finestra)
{
    finestraPrnPDF() = std::move(Finestra);
}
