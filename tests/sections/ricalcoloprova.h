#pragma once
// "Ricalcolo" on the real masks: a section saved by its own module (run hidden on its rows, as a
// save from the mask would), then the edition's chain, and RN and the partners read back from their
// tables. TConRicalcolo<Base> adds this to a section's database fixture.

#include "quadriprova.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/importidichiarazione.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/campidef.h"
#include "masks/core/finestra/createmaskform.h"

#include <memory>

template <class TBase>
class TConRicalcolo : public TBase {
protected:
    void SetUp() override
    {
        TBase::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        InstallaQuadri();
        PrgConf.ShowProgressMaskForm = false;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    }
    void TearDown() override
    {
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        TBase::TearDown();
    }
    // The section's rows loaded, taken over, calculated and saved by its module without window.
    template <class TModulo>
    static bool Salva(int IdRes)
    {
        TArgomentiMaschera a;
        return ArgomentiQuadroConModulo(PrgConf.CurrDich, IdRes, true, std::make_unique<TModulo>(), a) && ServiziMascheraQuadri().CreateMaskForm(a);
    }
    // "Ricalcolo" as the command runs it; its outcome, shown as the last message, is checked to be a
    // success and taken off the messages shown, so a test sees only what the sections said.
    bool Ricalcolo()
    {
        auto &mostrati = this->host.Mostrati;
        const qsizetype prima = mostrati.size();
        const bool esito = EseguiRicalcolo();
        if (!esito || mostrati.size() != prima + 1 || !mostrati.last().Contenuto.startsWith(QStringLiteral("Ricalcolo completato.")))
            return false;
        mostrati.removeLast();
        return true;
    }
    // The RN row and two partners with 60 and 40 per cent.
    static void DueSoci()
    {
        TBase::Semina(QuadroRN, {{"rn_144", 0}});
        TBase::Semina(QuadroRO2Soci, {{"quota", QStringLiteral("60")}, {"qualifica", QStringLiteral("A")}}, 1);
        TBase::Semina(QuadroRO2Soci, {{"quota", QStringLiteral("40")}, {"qualifica", QStringLiteral("A")}}, 2);
    }
    // An amount of the first stored row of a section.
    static TDecimale Importo(int IdRes, const char *Colonna)
    {
        const QString c = QString::fromLatin1(Colonna);
        const QList<TRigaDichiarazione> righe = RigheDichiarazione(CfSocieta, IdRes, {c});
        return righe.isEmpty() ? TDecimale() : righe[0].Importo(c);
    }
    static TDecimale RN(const char *Colonna) { return Importo(QuadroRN, Colonna); }
    // The partners' shares of the income (p1), in element order.
    static QList<TDecimale> Quote()
    {
        QList<TDecimale> q;
        for (const TRigaDichiarazione &r : RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1")}))
            q << r.Importo(QStringLiteral("p1"));
        return q;
    }
    // Every stored column of the declaration's rows of the section but the time of the last change.
    static QStringList Righe(int IdRes)
    {
        QStringList colonne = GetNomiCampiRes(IdRes).split(u',');
        colonne.removeAll(QStringLiteral("ultmoddate"));
        return RigheQuery(QStringLiteral("select %1 from %2 where key1 = %3 order by %4")
                              .arg(colonne.join(u','), GetNomeTabellaRes(IdRes), LetteraleSQL(PrgConf.CurrDich.CodFiscEsteso),
                                   IsTabellaElementi(IdRes) ? QStringLiteral("key2") : QStringLiteral("key1")));
    }
};
