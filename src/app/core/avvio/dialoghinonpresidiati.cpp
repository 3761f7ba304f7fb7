#include "app/core/avvio/dialoghinonpresidiati.h"

#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

QString tipo(TIconaDialogo icona)
{
    switch (icona) {
    case TIconaDialogo::Errore: return QStringLiteral("errore");
    case TIconaDialogo::Attenzione: return QStringLiteral("attenzione");
    case TIconaDialogo::Informazione: return QStringLiteral("informazione");
    case TIconaDialogo::Domanda: return QStringLiteral("domanda");
    case TIconaDialogo::Nessuna: break;
    }
    return QStringLiteral("messaggio");
}

void scriviRiga(const QString &riga)
{
    QTextStream errore(stderr);
    errore << riga << Qt::endl;
}

} // namespace

QString TDialoghiNonPresidiati::Riga(const TRichiestaDialogo &Richiesta)
{
    QStringList testi;
    for (const QString &t : {Richiesta.Istruzione, Richiesta.Contenuto, Richiesta.Dettagli})
        if (!t.trimmed().isEmpty())
            testi << t.trimmed();
    static const QRegularExpression aCapo(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QStringLiteral("Finestra di dialogo (") + tipo(Richiesta.Icona) + QStringLiteral("): ") +
           testi.join(QStringLiteral(" | ")).replace(aCapo, QStringLiteral(" / "));
}

TRispostaDialogo TDialoghiNonPresidiati::MostraDialogo(const TRichiestaDialogo &Richiesta)
{
    scriviRiga(Riga(Richiesta));
    return m_host.MostraDialogo(Richiesta);
}

void TDialoghiNonPresidiati::MostraMemo(const QStringList &Righe, const QString &Intestazione, bool Proporzionale)
{
    scriviRiga(QStringLiteral("Finestra di dialogo (memo): ") + Intestazione + QStringLiteral(" | ") + Righe.join(QStringLiteral(" / ")));
    m_host.MostraMemo(Righe, Intestazione, Proporzionale);
}
