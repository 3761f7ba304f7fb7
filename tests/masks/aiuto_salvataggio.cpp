// Another workstation saving a section of the masks' fixture: it opens the element section (41) of
// the declarant, links field 512 to the registry's name, writes the text in fields 501 and 512 and
// saves (the row, the registry's name and the dependency marks of sections 22, 5 and 17). Given a
// statement, it stops for good at the first statement of the save that holds it, until it is
// killed:
//   aiuto_salvataggio sqlite|postgres <cartella sqlite> <database> <dichiarante> <testo> [<istruzione>]
// Prints "A META" when it stops, "salvato" when the save went through. PostgreSQL connects with
// the PG* environment variables.
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/configurazione/globali.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/createmaskform.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/vistamaskform.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")) ||
        !CreaResInfoList(QStringLiteral("maschere.inf")) || !InitDBMonitor())
        return 1;
    AggiornaTabellaLookupAnagraficaUnica();
    ApplicazioneAvviata = true;
    const QString dichiarante = a[4], testo = a[5];
    PrgConf.CurrDich.CodFiscEsteso = dichiarante;
    PrgConf.CurrDich.CodFiscReale = dichiarante;
    PrgConf.SelDich.IdRes = IdResFrontespizio;
    PrgConf.SelDich.LabelCaption = QStringLiteral("Codice fiscale");
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    PrgConf.ShowProgressMaskForm = false;
    bool salvato = false;
    TServiziFinestraMaskForm servizi;
    servizi.ModaleSenzaFinestra = [&](TMaskForm &f) {
        f.Anagrafica().CollegaSelezione({QStringLiteral("nome")}, {512});
        SetMaskObjAsString(501, testo, true);
        SetMaskObjAsString(512, testo, true);
        if (a.size() > 6)
            FermaAllIstruzione(a[6]);
        salvato = f.Salva(false);
        if (!f.Chiusa())
            f.Chiudi();
    };
    ImpostaServiziFinestraMaskForm(std::move(servizi));
    const bool aperta = CreateMaskForm(PrgConf.CurrDich, 41, {}, QStringLiteral("1.0.0"),
                                       [](quint32, int, int, THandleEventParams &) { return 0; }, {22, 5, 17}, 0, true, false,
                                       QString(), false, 0);
    FreeResInfoList();
    FreeLocks();
    FreeConnessioneSQLServer();
    if (!aperta || !salvato)
        return 3;
    std::puts("salvato");
    return 0;
}
