#pragma once
// The office's suggestions: one text file in the shared configuration folder
// (PrgConf.Suggerimenti.FileName), its page layout for the PDF copy, and the workstation
// information step, which records nothing in this edition.

#include <QList>
#include <QString>
#include <QStringList>

// The lines of the file; none when it does not exist.
QStringList LeggiSuggerimenti(const QString &NomeFile);
// Replaces the file with the lines (UTF-8, CRLF), atomically; raises when it cannot be written.
void SalvaSuggerimenti(const QString &NomeFile, const QStringList &Righe);
// The PDF copy's name: the same path with the extension ".pdf".
QString NomeFilePDFSuggerimenti(const QString &NomeFile);

// One page of the PDF copy, in points from the top-left corner.
struct TPaginaSuggerimenti {
    QList<int> Y;  // the y of each line
    QStringList Righe;
    QString Pagina;  // "Pagina n di m"
};
// Lines from y = 25 down by AltezzaRiga; a line below AltezzaPagina - 25 starts a new page.
QList<TPaginaSuggerimenti> ImpaginaSuggerimenti(const QStringList &Righe, int AltezzaPagina, int AltezzaRiga);

// Records nothing in this edition: false at once.
bool AggiornaInfoPC();
