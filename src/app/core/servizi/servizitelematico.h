#pragma once
// The telematic file and its submission as the edition and the common commands reach them. The
// telematic subsystem installs its windows and commands here, each complete in itself; until then
// the user is told that the function is not available, and the sending suite counts as not
// installed.

#include "app/core/servizi/serviziquadri.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QString>

#include <QStringList>

#include <functional>

struct TServiziTelematico {
    // Windows and commands of the common "Telematico" tab.
    std::function<void()> ApriTabellaIntermediari, SelezionaIntermediario, OpenRegTelForm, OpenDisplayTelematicoForm,
        FirmaAutomatica, StampaLettereImpegno, StampaFileTelematicoPDF, OpenFormInvii, ElaboraRicevuteEntratel,
        AvviaSuiteInvio, AvviaDesktopTelematico, UnisciFileTelematici, OpenAggiornamentoControlliTelematiciForm;
    // The edition's supply file (asks the intermediary and the declarations).
    std::function<void()> createlematicoKQW;
    // The export batch: one supply file of every verified declaration into the porting folder.
    std::function<void()> createlematicoQX;
    // A temporary supply file of the current declaration checked with the Agency's program.
    std::function<void(const TPrgConfCurrDich &Dichiarazione)> verificatramitetelematicokqv;
    // What keeps the declaration out of the supply file, each with the window where it is typed;
    // empty when it goes in. Marking the declaration verified refuses it by this list: the one the
    // writer leaves a declaration out by, then the record check and the consistency rules the
    // generation runs on the file (a rule on typed data asks, one in doubt is only said).
    std::function<QList<TDatoMancante>(const TPrgConfCurrDich &Dichiarazione)> DifettiDichiarazione;
    // The sending suite's folder (empty when not installed) and version code.
    std::function<QString()> GetPathSuiteInvio, GetVersioneSuiteInvio;
};

// The installed entries; the telematic subsystem assigns its own, tests their fakes.
TServiziTelematico &ServiziTelematico();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziTelematico &Servizi);
