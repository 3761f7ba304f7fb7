// A second program that imports declarants from a dump folder and stops for good half-way through
// the first declarant, at its first row written into the edition's quadro_rf (after its other tables
// were replaced), until it is killed:
//   aiuto_importa sqlite|postgres <cartella sqlite> <database> <cartella dump> <codice>...
// It prints "A META" when it stops. PostgreSQL connects with the PG* environment variables.
#include "database/core/definizioni/nometabellares.h"
#include "exchange/core/importadichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")) || !InitDBMonitor())
        return 1;
    ImpostaRisolviNomeTabellaRes([](int id, bool) {
        switch (id) {
        case 0: return QStringLiteral("tbl_au");
        case 1: return QStringLiteral("dich_" EDIZIONE_ANNO);
        case 2: return QStringLiteral("quadro_rf_" EDIZIONE_ANNO);
        case 500: return QStringLiteral("tbl_au2");
        default: return QString();
        }
    });
    TImportaDichiaranti importa(a[4]);
    importa.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                                QStringLiteral("quadro_rf_" EDIZIONE_ANNO)});
    FermaAllIstruzione(QStringLiteral("insert into quadro_rf_" EDIZIONE_ANNO));
    importa.Importa(a.mid(5), {});
    // not stopped: the statements were not seen
    return 3;
}
