#pragma once
// The pieces of a screen's PDF that need no widget: where the pages break (never through a
// control that fits on a page), the texts of the page header and footer with their defaults, and
// writing the document with its properties (title, author, creator, subject, keywords) in one step.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A horizontal band of the screen, in its own pixels: [Inizio, Fine).
struct TBandaSchermo {
    int Inizio = 0;
    int Fine = 0;
    bool operator==(const TBandaSchermo &) const = default;
};

// The bands of the pages of a screen Altezza high, whose controls take the bands Controlli: the
// first page holds AltezzaPrima, the others AltezzaPagina. A page ends at the lowest top of a
// control, or at the page's end, that cuts no control fitting on a page; a control taller than a
// page is cut where the page ends. An empty screen gives one empty page.
QList<TBandaSchermo> TagliPagineSchermo(const QList<TBandaSchermo> &Controlli, int Altezza, int AltezzaPrima,
                                        int AltezzaPagina);

// Header and footer of every page: left, centre, right.
struct TTestiPagina {
    QString Sinistra, Centro, Destra;
};
// The right header, when empty, is "n di m"; the right footer, when empty, the print date and time.
TTestiPagina TestiIntestazione(const TTestiPagina &Dati, int Pagina, int Pagine);
TTestiPagina TestiPiede(const TTestiPagina &Dati, const QDateTime &Stampa);

struct TProprietaPdf {
    QString Title, Author, Creator, Subject, Keywords;
};
// Writes the PDF with its properties set (empty ones left out) over NomeFile, replacing it only
// once complete; false with the reason in Errore.
bool ScriviPdfConProprieta(const QByteArray &Pdf, const TProprietaPdf &Proprieta, const QString &NomeFile,
                           QString &Errore);
