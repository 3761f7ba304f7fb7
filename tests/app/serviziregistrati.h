/*
 * Fills the global service structures with lambdas that log each call through reg() and give back
 * prepared answers. A test creates one object, sets the outcome fields, runs the edition's code
 * and compares the list from Prendi() with the calls it expects, in order. The destructor undoes
 * the installation, so that no entry is left pointing at a dead object.
 */
#pragma once
// Recording fakes of every subsystem entry the edition reaches: each call is written in Chiamate
// ("ApriQuadro(22)", "F24" ...) and answers from the fields below. Installed for the object's
// lifetime; the entries are emptied again at the end.

#include "app/core/edizione/comandicomuni.h"
#include "app/core/principale/ribbonedizione.h"
#include "app/core/servizi/servizif24.h"
#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/serviziscambio.h"
#include "app/core/servizi/servizistampe.h"
#include "app/core/servizi/servizitelematico.h"
#include "foundation/core/servizi/servizimaschere.h"

#include <QSet>
#include <QStringList>

// The lambdas hold this, so the object must stay where it was built while services can be called.
// One at a time: a second object would replace the entries of the first, and whichever ended first
// would empty them for both.
class TServiziRegistrati {
public:
    QStringList Chiamate;
    // Everything succeeds unless a test says otherwise. The fields are read at each call, so they
    // can be changed after construction, between one step and the next.
    bool EsitoRicalcolo = true, EsitoF24 = true, EsitoCalcoliImmobili = true, EsitoImport = true;
    QSet<int> QuadriFalliti;  // hidden recalculations that fail
    QSet<int> FlagImpostati;  // cover-page flags that are set

    TServiziRegistrati()
    {
        auto &q = ServiziQuadri();
        q.ApriQuadro = [this](const TPrgConfCurrDich &, int n) { return reg(QStringLiteral("ApriQuadro(%1)").arg(n)); };
        q.RicalcolaQuadro = [this](const TPrgConfCurrDich &, int n) {
            reg(QStringLiteral("RicalcolaQuadro(%1)").arg(n));
            // Fails for one section or for all: with 22 in QuadriFalliti, section 22 fails and 5
            // succeeds, while EsitoRicalcolo = false fails both. The call is logged either way.
            return TEsitoRicalcolo{EsitoRicalcolo && !QuadriFalliti.contains(n), 1, 0};
        };
        q.VerificaFlagFrontespizio = [this](const TPrgConfCurrDich &, int t, bool avvisa) {
            // The bool is written as a number: type 3 with the warning on gives "Flag(3,1)".
            reg(QStringLiteral("Flag(%1,%2)").arg(t).arg(avvisa));
            return FlagImpostati.contains(t);
        };
        q.MostraRiepilogoQuadro = [this](const TPrgConfCurrDich &, const QString &t, const QStringList &c, const QStringList &) {
            // Of the lists only the size of the first is logged, and the second is ignored; a test
            // cannot check their contents from here.
            reg(QStringLiteral("Riepilogo(%1,%2)").arg(t).arg(c.size()));
        };
        q.PassaQuoteSociRH = [this](const TPrgConfCurrDich &) { reg(QStringLiteral("PassaQuoteSociRH")); };
        q.VisualizzaTabellaStudi = [this] { reg(QStringLiteral("TabellaStudi")); };
        auto &i = ServiziImmobili();
        i.ApriQuadroTerreni = [this](const TPrgConfCurrDich &) { return reg(QStringLiteral("Terreni")); };
        i.ApriQuadroFabbricati = [this](const TPrgConfCurrDich &) { return reg(QStringLiteral("Fabbricati")); };
        // reg() stands on the left of && so that the call is recorded even when the outcome is set
        // to fail. As it returns true, the field alone decides the answer.
        i.EseguiCalcoloIrpefTerreni = [this](const QString &) { return reg(QStringLiteral("IrpefTerreni")) && EsitoCalcoliImmobili; };
        i.EseguiCalcoloIrpefFabbricati = [this](const QString &) { return reg(QStringLiteral("IrpefFabbricati")) && EsitoCalcoliImmobili; };
        i.EseguiCalcoloIrpefFabbricatiImpresa = [this](const QString &) {
            return reg(QStringLiteral("IrpefFabbricatiImpresa")) && EsitoCalcoliImmobili;
        };
        i.RicalcolaFabbricatiDaFileImu = [this](const TPrgConfCurrDich &d) { reg(QStringLiteral("FileImu(%1)").arg(d.CodFiscReale)); };
        i.GeneraTabellaImmobiliIrpef = [this](int t, const QString &n, const QString &) {
            return reg(QStringLiteral("Genera(%1,%2)").arg(t).arg(n));
        };
        ServiziF24().EseguiPassaggioDatiF24 = [this](const TPrgConfCurrDich &) { return reg(QStringLiteral("F24")) && EsitoF24; };
        auto &s = ServiziStampe();
        s.OpenFormSelezioneModelli = [this](bool m, const TPrgConfCurrDich &) { reg(QStringLiteral("Modelli(%1)").arg(m)); };
        s.OpenStampePersForm = [this] { return reg(QStringLiteral("StampePers")); };
        s.StampaProspettoQuote = [this] { reg(QStringLiteral("ProspettoQuote")); };
        auto &t = ServiziTelematico();
        t.ApriTabellaIntermediari = [this] { reg(QStringLiteral("Intermediari")); };
        t.OpenRegTelForm = [this] { reg(QStringLiteral("RegistroTelematici")); };
        t.createlematicoKQW = [this] { reg(QStringLiteral("TelematicoKQW")); };
        t.createlematicoQX = [this] { reg(QStringLiteral("TelematicoQX")); };
        // Some labels differ from the entry's name, as here and in "StatoQuadro" below;
        // expectations must use the label.
        t.verificatramitetelematicokqv = [this](const TPrgConfCurrDich &) { reg(QStringLiteral("ControlloEntratel")); };
        auto &x = ServiziScambio();
        x.RipresaDaAscii = [this](const QString &f, int m) {
            // Only the file name is logged, so expectations do not depend on the folder:
            // "/tmp/x/dati.txt" with m = 2 gives "Ripresa(dati.txt,2)".
            return reg(QStringLiteral("Ripresa(%1,%2)").arg(nomeFile(f)).arg(m)) && EsitoImport;
        };
        x.RipresaDaAsciiPerAU = [this](const QString &f, int o) {
            return reg(QStringLiteral("RipresaAU(%1,%2)").arg(nomeFile(f)).arg(o)) && EsitoImport;
        };
        x.ImportazioneAutomaticaDaContabilita = [this] { reg(QStringLiteral("ImportazioneAutomatica")); };
        x.ViewFormAscii = [this] { reg(QStringLiteral("FormAscii")); };
        x.ControlloElementi = [this](int f) { reg(QStringLiteral("ControlloElementi(%1)").arg(f)); };
        // These entries are not assigned in place like the others: the structure is filled locally
        // and installed whole by ImpostaServiziMaschere(), so it must be complete before that
        // call.
        TServiziMaschere m;
        m.ApriMaskAnagraficaDichiarante = [this](const TPrgConfCurrDich &) { return reg(QStringLiteral("AnagraficaDichiarante")); };
        m.ApriMaskAnagraficaSelezione = [this](const TPrgConfCurrDich &) { return reg(QStringLiteral("AnagraficaSelezione")); };
        m.TrascoAnagraficaAltro = [this](int n) { reg(QStringLiteral("TrascoAnagraficaAltro(%1)").arg(n)); };
        m.RicostuisciStatusCompletoByIdFile = [this](int n) { reg(QStringLiteral("StatoQuadro(%1)").arg(n)); };
        m.ImpostaStatoAnnoPrecedente = [this](int n, const QList<int> &l) {
            // The list is reduced to its length: section 5 with three numbers gives
            // "StatoAnnoPrecedente(5,3)".
            reg(QStringLiteral("StatoAnnoPrecedente(%1,%2)").arg(n).arg(l.size()));
        };
        m.ApriFormAttenzione = [this](const QString &) { reg(QStringLiteral("ApriAttenzione")); };
        m.ChiudiFormAttenzione = [this] { reg(QStringLiteral("ChiudiAttenzione")); };
        ImpostaServiziMaschere(std::move(m));
        auto &r = CostruttoreRibbon();
        // The only ribbon entry set here; the rest of the structure stays as it was until the
        // destructor empties it.
        r.AbilitaItem = [this](int id, bool a) { reg(QStringLiteral("AbilitaItem(%1,%2)").arg(id).arg(a)); };
    }
    ~TServiziRegistrati()
    {
        ServiziQuadri() = {};
        ServiziImmobili() = {};
        ServiziF24() = {};
        ServiziStampe() = {};
        ServiziTelematico() = {};
        ServiziScambio() = {};
        // Restored, not emptied. The copy was taken by the member's initialiser, before the
        // constructor's body ran, so a test may replace these entries freely during the object's
        // life.
        ServiziComandiComuni() = m_comandiComuni;
        CostruttoreRibbon() = {};
        ImpostaServiziMaschere({});
    }
    // The calls recorded since the last look, which are then forgotten.
    QStringList Prendi() { return std::exchange(Chiamate, {}); }

private:
    // The shell's own windows are installed by default: put them back as they were.
    const TServiziComandiComuni m_comandiComuni = ServiziComandiComuni();

    // The constant true serves entries that must return a bool and the && expressions above, where
    // it leaves the result to the outcome field.
    bool reg(const QString &chiamata)
    {
        Chiamate << chiamata;
        return true;
    }
    // Takes what follows the last slash; a name without slashes comes back whole, and a path
    // ending in one gives an empty string.
    static QString nomeFile(const QString &f) { return f.section(QLatin1Char('/'), -1); }
};
