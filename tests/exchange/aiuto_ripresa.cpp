// A second program that runs one import on the test archive and stops for good, inside the
// import's transaction, at the n-th statement holding a text, until it is killed:
//   aiuto_ripresa sqlite|postgres <cartella sqlite> <database> ascii|anagrafica|telematico|riporto <percorso>
//                 <cartella temporanea> <testo> <n>
// ascii: the exchange file <percorso> unattended; anagrafica: <percorso> as a ".aun"; telematico: the folder <percorso> with the maps
// in <cartella temporanea>; riporto: table "vecchia" into "nuova" through "prova.trc". It prints
// "A META" when it stops. PostgreSQL connects with the PG* environment variables.
#include "database/core/definizioni/nometabellares.h"
#include "exchange/core/ripresaascii.h"
#include "exchange/core/ripresatelematico.h"
#include "exchange/core/trascofiles.h"
#include "support/postazioneprova.h"
#include "tabelleripresa.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 9)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")) || !InitDBMonitor())
        return 1;
    ImpostaRisolviNomeTabellaRes(TabellaRipresaProva);
    PrgConf.Dirs.Norvalis = a[5] + QLatin1Char('/');
    PrgConf.Dirs.Temp = a[6] + QLatin1Char('/');
    FermaAllIstruzione(a[7], a[8].toInt());
    if (a[4] == QLatin1String("ascii"))
        RipresaDaAscii(a[5], 2);
    else if (a[4] == QLatin1String("anagrafica"))
        RipresaDaAsciiPerAU(a[5], 0);
    else if (a[4] == QLatin1String("telematico"))
        ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
    else if (a[4] == QLatin1String("riporto"))
        TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false);
    // not stopped: the statement was not seen
    return 3;
}
