// Checks the mask definitions of a folder (default: the installation's definition set):
//   redditi-lint-maschere [cartella]
// Prints one line per problem and ends with 1 when it found any.
#include "masks/core/definizione/verificamaschere.h"
#include "cartellecompilazione.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    const QString cartella = argomenti.size() > 1 ? argomenti[1] : QString::fromUtf8(REDDITI_DATA_DIR);
    const TEsitoVerificaMaschere esito = VerificaMaschere(cartella);
    QTextStream out(stdout);
    for (const QString &p : esito.Problemi)
        out << p << Qt::endl;
    out << esito.Maschere << " maschere lette in " << cartella << ", " << esito.Problemi.size() << " problemi" << Qt::endl;
    return esito.Problemi.isEmpty() ? 0 : 1;
}
