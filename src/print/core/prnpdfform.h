#pragma once
// The print window of the produced PDFs: the list a batch wrote (one document a line,
// "code|surname|name|pdf"), the ticks, the number of copies, printing one by one or merged into a
// single file padded for duplex printers, viewing, the folder and an e-mail of one document.
// This object holds the state and the rules; the window (print/ui) shows it and forwards clicks.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TRigaPdf {
    bool Stampa = true;
    QString CodiceFiscale, Cognome, Nome, File;
};

class TPrnPDFForm {
public:
    explicit TPrnPDFForm(QString FileInfo);

    // Reads the list file: every line a ticked row. A line without its fourth part stops the load
    // with "Formato del file non valido" (false).
    bool CaricaLista();
    const QString &FileInfo() const { return m_fileInfo; }

    QList<TRigaPdf> Righe;
    int RigaFocus = 0;
    bool CreaPdfUnico = true;     // "Crea PDF unico prima della stampa"
    bool OpzioniAcrobat = false;  // "Opzioni di stampa per Acrobat Reader"
    int NumeroCopie = 1;          // 1 to 99

    // Header of the list and its description; the action text and the progress of the status bar.
    QString Intestazione, DescrizioneIntestazione, TestoAzione;
    int Progresso = 0, MassimoProgresso = 0;
    bool StatoStampaVisibile = false;
    // Called after every change the window must show (the list is repainted between files).
    std::function<void()> Aggiorna;

    void SelDeselTutti(bool Seleziona);
    void ImpostaSelezione(int Riga, bool Selezionata);
    int Selezionati() const;
    QStringList TestiStatusBar() const;  // "Totale: n", "Selezionati: n"
    bool StampaAbilitata() const { return Selezionati() > 0; }
    // "Visualizza PDF", "Crea E-Mail", "Apri cartella file PDF": the focused row is ticked.
    bool AzioniRigaAbilitate() const;
    bool VisualizzaPdfUnicoAbilitato() const { return CreaPdfUnico; }

    // "Stampante predefinita(modalità fronte/retro): " or "Stampante predefinita: " + the printer.
    QString TestoStampante() const;
    QString HintStampa() const;
    QString NomeStampante() const;

    bool VisualizzaPdf();
    bool ApriCartella();
    bool CreaEMail();
    bool VisualizzaPdfUnico();
    // Merges the ticked PDFs, each NumeroCopie times (padded to an even page count on a duplex
    // printer, through "~" copies), into "FilePDFUnico_<date>_<time>.pdf" of the temporary folder.
    bool CreaPDFUnico(QString &NomeFile);
    // "Stampa": the merged file once, or each ticked file NumeroCopie times.
    bool Stampa();

private:
    bool stampaFile(const QString &NomeFile);
    bool stampaFileUnico();
    bool stampaFileSingoli();
    void aggiorna();
    // Reports the ticked files that are missing (they are skipped, the others go on).
    void segnalaMancanti(const QStringList &Mancanti);
    QString m_fileInfo;
};

// Adds a blank last page to a PDF with an odd page count (saved over itself); false when it
// cannot be read or written.
bool AggiungiPaginaVuotaFronteRetro(const QString &NomeFile);

// Opens the window on the list file; "File non trovato: " when it is missing.
bool OpenPrnPDF(const QString &NomeFile);
// The window, modal (installed by the print windows; a test double; without one OpenPrnPDF only loads).
void ImpostaFinestraPrnPDF(std::function<void(TPrnPDFForm &)> Finestra);
