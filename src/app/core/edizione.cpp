/*
 * Answers two of the framework's start-up events by filling the shared PrgConf with this edition's
 * settings; other messages are ignored. MSG_INIT_APP sets the identity, file names and update
 * address, and MSG_INIT_PRG then describes how declarants are selected and listed. Every message
 * gets 0 as its answer.
 */
#include "app/core/edizione.h"

#include "app/core/aggiornamento.h"
#include "foundation/core/prgconf.h"

// Empty until MSG_INIT_APP has been handled, so it must not be read earlier.
QString NomeFileResAnnoPrecedente;

namespace {

void impostaIdentita()
{
    PrgConf.SelDich.FiltroCF = tlSocieta;
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - 2025");
    PrgConf.AppInfo.SiglaTel = QStringLiteral("RSP25");
    PrgConf.NomeFileRes = QStringLiteral("KQW-2025.INF");
    PrgConf.NomeFileSQ = QStringLiteral("KQW-2025-SQ.MSK");
    PrgConf.AppInfo.ResRicevute = 202;
    PrgConf.GestioneVerificata = true;
    PrgConf.UpgradeInfo.UrlFileIni = UrlFileAggiornamentiEdizione();
    PrgConf.RintraccioImmobili = {50, 51};
    PrgConf.ElencoVariazioniImmobili = {50, 51};
    NomeFileResAnnoPrecedente = QStringLiteral("kqw-2024.inf");
}

void impostaSelezioneDichiarante()
{
    PrgConf.SelDich.LabelCaption = QStringLiteral("Dichiarante");
    PrgConf.CurrDich.NomeCampoCognome = QStringLiteral("denominazi");
    PrgConf.SelDich.IdRes = 3;
    PrgConf.SelDich.HintEditButton = QStringLiteral("Anagrafica");
    PrgConf.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,key3,key1,key20,key21,key22");
    PrgConf.SelDich.View.NomeCampoIndice = QStringLiteral("key1");
    PrgConf.SelDich.View.Filtro = fsTutti;
}

} // namespace

QString UrlFileAggiornamentiEdizione()
{
    // The two parts are joined as they are, with no slash added, so the host setting has to end
    // with one.
    return HostAggiornamenti() + QStringLiteral("uptxt/set-KQW-25-nrv.txt");
}

int EdizioneHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)
{
    (void)wParam;
    (void)lParam;
    (void)Params;
    switch (Msg) {
    case MSG_INIT_APP:
        impostaIdentita();
        break;
    case MSG_INIT_PRG:
        impostaSelezioneDichiarante();
        break;
    default:
        break;
    }
    return 0;
}
