/*
 * Connects the edition to the framework: one handler receives the framework's events and turns
 * each into calls to the edition's modules. The early events fill the shared PrgConf with the
 * edition's identity and the declarant selection, which later code reads, so they have to come
 * first. Around the opening and closing of sections the handler also serves pending requests to
 * recalculate land and buildings, recorded as markers in the trace log. After a table is created
 * it brings the data and the statuses into line. Work of optional subsystems is skipped when their
 * entry is not installed.
 */
#include "app/core/edizione/edizione.h"

#include "app/core/avvio/aggiornamento.h"
#include "app/core/edizione/comandicomuni.h"
#include "app/core/edizione/comandiedizione.h"
#include "app/core/edizione/importacontabilita.h"
#include "app/core/edizione/proceduraimmobili.h"
#include "app/core/principale/ribbonedizione.h"
#include "app/core/servizi/servizif24.h"
#include "app/core/edizione/riportoannoprecedente.h"
#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/serviziscambio.h"
#include "app/core/servizi/servizitelematico.h"
#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sistema/tracelog.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/servizinondisponibili.h"

// Empty until MSG_INIT_APP has been handled, because impostaIdentita assigns it; code that needs
// the previous year's definitions must run after that event.
QString NomeFileResAnnoPrecedente;

namespace {

// The edition's texts are joined to the EDIZIONE_ macros at compile time, so those macros must be
// string literals. A number or a variable would not compile here.
void impostaIdentita()
{
    PrgConf.SelDich.FiltroCF = tlSocieta;
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - " EDIZIONE_ANNO);
    PrgConf.AppInfo.SiglaTel = QStringLiteral(EDIZIONE_FORNITURA);
    PrgConf.NomeFileRes = QStringLiteral("KQW-" EDIZIONE_ANNO ".INF");
    PrgConf.NomeFileSQ = QStringLiteral("KQW-" EDIZIONE_ANNO "-SQ.MSK");
    PrgConf.AppInfo.ResRicevute = 202;
    PrgConf.GestioneVerificata = true;
    PrgConf.UpgradeInfo.UrlFileIni = UrlFileAggiornamentiEdizione();
    PrgConf.RintraccioImmobili = {IdResQuadroTerreni, IdResQuadroFabbricati};
    PrgConf.ElencoVariazioniImmobili = {IdResQuadroTerreni, IdResQuadroFabbricati};
    NomeFileResAnnoPrecedente = QStringLiteral("kqw-" EDIZIONE_ANNO_PRECEDENTE ".inf");
}

void impostaSelezioneDichiarante()
{
    PrgConf.SelDich.LabelCaption = QStringLiteral("Dichiarante");
    PrgConf.SelDich.NomeCampoCognome = QStringLiteral("denominazi");
    PrgConf.SelDich.IdRes = 3;
    PrgConf.SelDich.HintEditButton = QStringLiteral("Anagrafica");
    PrgConf.SelDich.View.ListaNomeCampi = QStringLiteral("denominazi,key3,key1,key20,key21,key22");
    PrgConf.SelDich.View.NomeCampoIndice = QStringLiteral("key1");
    PrgConf.SelDich.View.Filtro = fsTutti;
}

// Sections recomputed by the edition on its own: nothing to say when the sections are not there.
void ricalcolaInSilenzio(int quadro)
{
    // The outcome of the recalculation is dropped as well, so a section that fails to recompute
    // leaves no trace at this point.
    EseguiSeInstallato(ServiziQuadri().RicalcolaQuadro, DichiarazioneCorrente(), quadro);
}

// Renumbers the elements of every declarant; a table of one row per declarant (RX in this set of
// definitions) has no element numbers to compact.
void compattaElementi(int idRes)
{
    const QString tabella = GetNomeTabellaRes(idRes, 0);
    if (!tabella.isEmpty() && IsTabellaElementi(idRes))
        RicompattaElementiTutti(tabella, QString(), QString());
}

void ricalcolaFabbricatiDaFileImu()
{
    EseguiSeInstallato(ServiziImmobili().RicalcolaFabbricatiDaFileImu, DichiarazioneCorrente());
}

} // namespace

QString UrlFileAggiornamentiEdizione()
{
    return HostAggiornamenti() + QStringLiteral("uptxt/set-KQW-25-nrv.txt");
}

// Whoever records a request must build the key here, or ConsumaMarcatoreImmobili will not find it.
// The year is part of the key, so a request left by another year's edition does not match.
QString ChiaveMarcatoreImmobili(const QString &CodiceFiscale)
{
    return CodiceFiscale + QStringLiteral("-IMMOBILI-" EDIZIONE_ANNO ".RIC");
}

// Serves a pending request at most once: with no marker it returns at once, which lets several
// events call it freely. The marker is removed only after all three calculators have succeeded.
void ConsumaMarcatoreImmobili()
{
    const TPrgConfCurrDich &dichiarazione = DichiarazioneCorrente();
    const QString reale = dichiarazione.CodFiscReale;
    // Without a code the key would be just the suffix, the same for every declarant. Note that the
    // marker is looked up by CodFiscReale while the calculators work on CodFiscEsteso.
    if (reale.isEmpty())
        return;
    const QString chiave = ChiaveMarcatoreImmobili(reale);
    if (!EsisteTraceLog(chiave))
        return;
    // without the property calculators the request stays for when they can run
    const TServiziImmobili &immobili = ServiziImmobili();
    if (!immobili.EseguiCalcoloIrpefTerreni || !immobili.EseguiCalcoloIrpefFabbricati ||
        !immobili.EseguiCalcoloIrpefFabbricatiImpresa)
        return;
    bool esito = immobili.EseguiCalcoloIrpefTerreni(dichiarazione.CodFiscEsteso);
    // The call stands to the left of && on purpose: written the other way round, a failed land
    // calculation would skip the buildings. This way all three run, and one false is enough to
    // make the result false.
    esito = immobili.EseguiCalcoloIrpefFabbricati(dichiarazione.CodFiscEsteso) && esito;
    esito = immobili.EseguiCalcoloIrpefFabbricatiImpresa(dichiarazione.CodFiscEsteso) && esito;
    // a request that could not be served stays for the next occasion
    if (!esito)
        return;
    UpdateStatusSQ(0, dichiarazione.CodFiscEsteso);
    CancellaTraceLog(chiave);
    // RN comes before the instalment options, as in the full chain, because the later step reads
    // what the earlier one saved.
    ricalcolaInSilenzio(QuadroRN);
    ricalcolaInSilenzio(QuadroRateizzazione);
}

// Brings a newly created or imported table into line. Compaction is the last step, after the calls
// that may still work on the rows, and concerns RF, RG and RX alone; compattaElementi then leaves
// out a table without elements.
void DopoCreazioneTabella(int IdRes)
{
    const TServiziMaschere &maschere = ServiziMaschere();
    EseguiSeInstallato(maschere.TrascoAnagraficaAltro, IdRes);
    RiallineaDatiAnnoPrecedente(IdRes);
    EseguiSeInstallato(maschere.RicostuisciStatusCompletoByIdFile, IdRes);
    EseguiSeInstallato(maschere.ImpostaStatoAnnoPrecedente, IdRes, QList<int>());
    if (IdRes == QuadroRF || IdRes == QuadroRG || IdRes == QuadroRX)
        compattaElementi(IdRes);
}

// Returns 0 for every event except MSG_INIT_APP_BEFORE_BDE_START, which hands the outcome of the
// check back to the framework. The meaning of wParam depends on the event: a command, a menu id or
// a table id.
int EdizioneHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)
{
    (void)lParam;
    (void)Params;
    switch (Msg) {
    case MSG_INIT_APP:
        impostaIdentita();
        break;
    case MSG_INIT_APP_BEFORE_BDE_START: {
        // The outcome is kept aside so that the F24 archive is prepared whatever the check
        // answered, before the value is returned.
        const int esito = VerificaProceduraImmobili();
        EseguiSeInstallato(ServiziF24().PreparaArchivioF24);
        return esito;
    }
    case MSG_INIT_PRG:
        impostaSelezioneDichiarante();
        MostraRibbonEdizione();
        break;
    case MSG_BEFORE_RUN_PRG:
        EseguiSeInstallato(ServiziScambio().ImportazioneAutomaticaDaContabilita);
        ImportazioneFromContabilita();
        break;
    case MSG_INIT_SQ_FORM:
        MostraBarraComandiRapidi();
        break;
    case MSG_ON_NEW_DICH:
        ApriQuadroPerNumero(QuadroFrontespizio);
        break;
    case MSG_ON_MENU:
        // Both tables are offered the same id and each ignores the ids it does not know. An id
        // present in both would run twice, so the sets must stay apart: the edition's go from 101
        // to 1305, the common ones start at 9009.
        EseguiComandoEdizione(wParam);
        EseguiComandoComune(wParam);
        break;
    case MSG_OPEN_MASKFORM:
        // Pending calculations are served before the section opens, so that it shows the updated
        // figures instead of those saved earlier.
        ConsumaMarcatoreImmobili();
        ricalcolaFabbricatiDaFileImu();
        ApriQuadroDaMenu(wParam);
        break;
    case MSG_MODIFICA_AU:
        ChiamaServizio(ServiziMaschere().ApriMaskAnagraficaSelezione, QStringLiteral("Anagrafica unica"), false,
                       DichiarazioneDaAprire());
        break;
    case MSG_AFTER_CONVALIDA_DICHIARANTE:
        ConsumaMarcatoreImmobili();
        ricalcolaFabbricatiDaFileImu();
        break;
    case MSG_AFTER_FREE_MASKFORM:
        // Here wParam is the section just closed. Closing the land section serves the marker
        // alone; closing the buildings section serves the marker first and then recalculates from
        // the IMU file.
        if (wParam == IdResQuadroTerreni || wParam == IdResQuadroFabbricati)
            ConsumaMarcatoreImmobili();
        if (wParam == IdResQuadroFabbricati)
            ricalcolaFabbricatiDaFileImu();
        break;
    case MSG_DICHIARAZIONE_VERIFICATA:
        AbilitaPassaggioF24(IsDichiarazioneVerificata(DichiarazioneCorrente().CodFiscEsteso));
        break;
    case MSG_AFTER_CREATE_FILE_DBF:
    case MSG_IMPORTA_DA_TELEMATICO:
        DopoCreazioneTabella(wParam);
        break;
    case MSG_AFTER_RESTRUCTURE_FILE_DBF:
        // A restructured table already has its data, so the alignment done for new tables is not
        // repeated; RX alone has its elements renumbered.
        if (wParam == QuadroRX)
            compattaElementi(QuadroRX);
        break;
    case MSG_BATCH_ESPORTAZIONE:
        EseguiServizio(ServiziTelematico().createlematicoQX, QStringLiteral("Esportazione del file telematico"));
        break;
    default:
        break;
    }
    return 0;
}
