#pragma once
// What the tests of the mask window share: a section callback that records every event (and answers
// from a table), the modal run of a mask driven by a script without window or in the offscreen
// window, and a declaration whose rows the tests write.

#include "archiviomaschere.h"
#include "modalemaskform.h"

#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/createmaskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/finestra/vistamaskform.h"
#include "masks/ui/maskform.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/campi.h"

#include <QMap>
#include <QTest>
#include <QTimer>

inline constexpr int IdResElementi = 41;
inline const QString Dichiarante = QStringLiteral("RSSMRA80A01H501U");

// The section callback: each event as "code" or "code wParam" (field events and 62, 63 with lParam
// too), answers by event code (0 for the others), and an action per event that runs before it answers.
class TRegistroEventi {
public:
    QStringList Eventi;
    QMap<quint32, int> Risposte;
    std::function<void(quint32 Msg, int wParam, int lParam)> Azione;

    THandleEventCallBack Callback()
    {
        return [this](quint32 msg, int w, int l, THandleEventParams &) {
            QString voce = QString::number(msg);
            if (w != 0 || l != 0)
                voce += u' ' + QString::number(w);
            if (l != 0)
                voce += u' ' + QString::number(l);
            Eventi << voce;
            if (Azione)
                Azione(msg, w, l);
            return Risposte.value(msg, 0);
        };
    }
    // The events from the first of a code on.
    QStringList Da(const QString &voce) const { return Eventi.mid(Eventi.indexOf(voce)); }
};

// A field's text as the mask holds it, and a text written into it.
inline QString TestoCampo(int IdMask)
{
    QString t;
    GetMaskObjAsString(IdMask, true, t);
    return t;
}
inline void ScriviCampo(int IdMask, const QString &Testo)
{
    SetMaskObjAsString(IdMask, Testo, true);
}

// The masks' archive with the declaration of the tests current, the cover page as the declarants'
// table and the element table of the fixture.
class TProvaMaskForm : public TProvaMaschere {
protected:
    void SetUp() override
    {
        TProvaMaschere::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        PrgConf.CurrDich.CodFiscEsteso = Dichiarante;
        PrgConf.CurrDich.CodFiscReale = Dichiarante;
        PrgConf.CurrDich.Elemento = 0;
        PrgConf.SelDich.IdRes = IdResFrontespizio;
        PrgConf.SelDich.LabelCaption = QStringLiteral("Codice fiscale");
        PrgConf.AppInfo.UserName = QStringLiteral("Prova");
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
        PrgConf.ShowProgressMaskForm = false;
    }
    void TearDown() override
    {
        PrgConf.CurrDich = {};
        PrgConf.SelDich.IdRes = 0;
        PrgConf.ShowProgressMaskForm = false;
        TProvaMaschere::TearDown();
    }
    static QString tabella(int IdRes) { return GetNomeTabellaRes(IdRes); }
    // Opens the mask of IdRes for the declaration; the script runs while it is shown.
    bool apri(int IdRes, bool Finestra, const TCopione &Copione, bool SolaConsultazione = false, const QList<int> &Relazioni = {})
    {
        TModale modale(Finestra, Copione);
        return CreateMaskForm(PrgConf.CurrDich, IdRes, {}, QStringLiteral("1.0.0"), eventi.Callback(), Relazioni, 0, CompattaElementi, false,
                              QString(), SolaConsultazione, 0);
    }
    bool ricalcola(int IdRes, const QList<int> &Elementi = {}, const QList<int> &Relazioni = {})
    {
        return CreateMaskForm(PrgConf.CurrDich, IdRes, Elementi, QString(), eventi.Callback(), Relazioni, 0, false, true, QString(), false, 0);
    }
    // An element row of the fixture's element table.
    static bool elemento(int n, const QString &testo, int intero = 0, const QString &stato = {})
    {
        return TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, key2, testo, intero, newstatus, ultmoddate, username) "
                                                     "values (\"%2\", %3, \"%4\", %5, \"%6\", \"202401010000\", \"altro\")")
                                          .arg(tabella(IdResElementi), Dichiarante)
                                          .arg(n)
                                          .arg(testo)
                                          .arg(intero)
                                          .arg(stato));
    }
    static bool verificata()
    {
        return TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, key20) values (\"%2\", \"X\")").arg(tabella(IdResFrontespizio), Dichiarante));
    }
    // Whether a text was shown (content or details of a dialog).
    bool mostrato(const QString &testo) const
    {
        for (const TRichiestaDialogo &r : host.Mostrati)
            if (r.Contenuto.contains(testo) || r.Dettagli.contains(testo))
                return true;
        return false;
    }
    TRegistroEventi eventi;
    bool CompattaElementi = true;
};
