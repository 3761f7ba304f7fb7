#include "print/core/esportazioneschermo.h"

#include "foundation/core/sistema/libreriadinamica.h"
#include "print/core/motorepdf.h"

#include <algorithm>

QList<TBandaSchermo> TagliPagineSchermo(const QList<TBandaSchermo> &Controlli, int Altezza, int AltezzaPrima,
                                        int AltezzaPagina)
{
    QList<TBandaSchermo> pagine;
    AltezzaPagina = std::max(1, AltezzaPagina);
    AltezzaPrima = std::max(1, AltezzaPrima);
    int inizio = 0;
    while (inizio < Altezza || pagine.isEmpty()) {
        const int limite = inizio + (pagine.isEmpty() ? AltezzaPrima : AltezzaPagina);
        if (limite >= Altezza) {
            pagine << TBandaSchermo{inizio, std::max(inizio, Altezza)};
            break;
        }
        // A cut at y is clean when no control that fits on a page spans it.
        auto pulito = [&](int y) {
            return std::none_of(Controlli.begin(), Controlli.end(), [&](const TBandaSchermo &c) {
                return c.Fine - c.Inizio <= AltezzaPagina && c.Inizio < y && y < c.Fine;
            });
        };
        int taglio = pulito(limite) ? limite : 0;
        if (taglio == 0)
            for (const TBandaSchermo &c : Controlli)
                if (c.Inizio > inizio && c.Inizio <= limite && c.Inizio > taglio && pulito(c.Inizio))
                    taglio = c.Inizio;
        if (taglio <= inizio)
            taglio = limite;
        pagine << TBandaSchermo{inizio, taglio};
        inizio = taglio;
    }
    return pagine;
}

TTestiPagina TestiIntestazione(const TTestiPagina &Dati, int Pagina, int Pagine)
{
    TTestiPagina t = Dati;
    if (t.Destra.isEmpty())
        t.Destra = QStringLiteral("%1 di %2").arg(Pagina).arg(Pagine);
    return t;
}

TTestiPagina TestiPiede(const TTestiPagina &Dati, const QDateTime &Stampa)
{
    TTestiPagina t = Dati;
    if (t.Destra.isEmpty())
        t.Destra = Stampa.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return t;
}

bool ScriviPdfConProprieta(const QByteArray &Pdf, const TProprietaPdf &Proprieta, const QString &NomeFile,
                           QString &Errore)
{
    try {
        return ModuloPdf().ScriviPdfConProprieta(Pdf, Proprieta, NomeFile, Errore);
    } catch (const ELibreriaMancante &e) {
        Errore = e.Messaggio();
        return false;
    }
}
