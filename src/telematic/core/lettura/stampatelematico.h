#pragma once
// "Stampa file": any supply file as a readable listing in a PDF. Positional records (A, B, Z, S,
// U, T, X, V) are numbered rows of 100 characters under a ruler; detail records are their
// 89-character header, then their field slots four to a row.

#include <QString>

class TStampaTEL {
public:
    // Writes the listing of NomeRisultato into the work file NomeTestoStampaTelematico(), deleting
    // the previous one first. A missing file, or one that fails the check of its records
    // (AccettaFileTelematico), is reported and leaves no work file; so does a listing the user
    // interrupts, without message.
    explicit TStampaTEL(const QString &NomeRisultato);
    bool Scritta() const { return m_scritta; }

private:
    bool m_scritta = false;
};

// The listing text: the temporary folder + "tel2pdf".
QString NomeTestoStampaTelematico();
// The PDF: the documents folder + "Telematico-" + the user + ".pdf".
QString NomePdfStampaTelematico();

// The command: the user picks a file in the telematic folder, its listing becomes the PDF above,
// which is then opened. Nothing is converted when the listing could not be written.
void StampaFileTelematicoPDF();
