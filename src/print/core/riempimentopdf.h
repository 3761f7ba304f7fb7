#pragma once
// The fill pipeline of every printed form: a template page is loaded, each value drawn inside the
// box its field map gives, each page saved as a page file, and at the end the page files merged
// into one PDF per document, decorated with the vertical footer, the print date or protocol line,
// the page number ("Pagina n di m", on a document of more than one page) and, on unverified
// declarations, the "Dichiarazione non verificata" watermark.
//
// One document is in progress for the whole program. Calling order: FastInizializzaPdf; for each
// page fastInitpagepdf, FastScrivodatopdf*, FastDonePagePdf; last FastGeneraMostraPdf. A batch is
// collected between InizioPdfTotale and DonePdfTotale: its documents are listed, not opened.

#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile;
class TQuickPDFApp;

// Starts the document of the declaration Dichiarazione (its extended code: the cover page's row the
// protocol line reads), named after B, A and C.
void FastInizializzaPdf(const QString &Dichiarazione, const QString &A, const QString &B, const QString &C, bool InDocumenti,
                        quint8 DocuWare, QString &NomeFile);
// The number of the document in progress, a new one from each FastInizializzaPdf (0 before the
// first): what a document's pages share can be read once under it.
quint64 NumeroDocumentoPdf();
void fastInitpagepdf(const QString &Template, const QString &Footer, int NumeroPagina, bool Verificata);
void FastScrivodatopdf(const QString &Campo, const QString &Valore, bool Spaziato = false, quint8 Allineamento = 0,
                       int Dimensione = 10, bool Adatta = false, quint8 Opzioni = 0);
void FastDonePagePdf(const QString &NomeFile, int NumeroPagina, bool Scarta);
// As FastDonePagePdf keeping only the template's pages in Tenute (from 1), in their order: the
// pages that carry data. None of them kept drops the page as Scarta does.
void FastDonePagePdf(const QString &NomeFile, int NumeroPagina, const QList<int> &Tenute);
// The pages kept from now on are numbered on their own ("Pagina 1 di 2" of this part, nothing on a
// part of one page): a statement handed to each partner counts only his pages.
void FastNuovaParteNumerata();
// The pages of the current template (from 1) on which its field map places the field.
QList<int> PagineCampoPdf(const QString &Campo);
void FastGeneraMostraPdf(const QString &NomeFile, const QString &RigaDocuWare);

// Draws the value at every place the field map gives for the field (section i is page i).
bool DrawTextPDF(TQuickPDFApp *PDF, TMemIniFile *MappaCampi, const QString &Campo, const QString &Valore, int IdFont,
                 quint8 Allineamento, int Dimensione, bool Adatta, quint8 Opzioni);

void InizioPdfTotale();
void DonePdfTotale(bool MostraFinestra);
// The batch list while collection is on (nullptr otherwise): "code|surname|name|pdf" per document.
const QStringList *ListaPdfTotale();

// "code|" + surname or company + "|" + name (natural persons only) + "|" from the central registry.
QString GetRigaDocuWare(const QString &CodiceFiscale);
void ValoreSeNonZero(const QString &Testo, QString &Risultato);
int DividiPerEccesso(int A, int B);
bool ValueRegExists(quint8 Radice, const QString &Chiave);
