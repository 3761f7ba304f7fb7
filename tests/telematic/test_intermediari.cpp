// The intermediaries' mask: the CAP of each address against its municipality and the list of the
// type of supplier.

#include "archiviotelematico.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskobj.h"
#include "masks/core/finestra/vistamaskform.h"
#include "telematic/core/invio/intermediari.h"

class DbIntermediari : public TProvaTelematico {};

TEST_F(DbIntermediari, CapDelComuneEVociDelTipoDiFornitore)
{
    // Milano's CAP is known; the CAP typed in the mask is not
    ASSERT_TRUE(Sql(QStringLiteral("create table tbgen_cfdati15 (key1 varchar(4), prov varchar(2), cap varchar(5), comune varchar(60))")));
    ASSERT_TRUE(Sql(QStringLiteral("insert into tbgen_cfdati15 (key1, prov, cap, comune) values (\"F205\", \"MI\", \"20121\", \"MILANO\")")));
    bool aperta = false;
    TServiziFinestraMaskForm servizi;
    servizi.ModaleSenzaFinestra = [&](TMaskForm &f) {
        aperta = true;
        struct Caso {
            int Cap, Comune, Provincia;
            const char *Valore;
            const char *Messaggio;
        };
        for (const Caso &c : {Caso{107, 108, 109, "99999", "CAP errato e/o inesistente"}, Caso{111, 112, 113, "99999", "CAP errato e/o inesistente"},
                              Caso{117, 118, 119, "99999", "CAP errato e/o inesistente"}, Caso{107, 108, 109, "20121", ""}}) {
            SCOPED_TRACE(c.Cap);
            host.Mostrati.clear();
            SetMaskObjAsString(c.Cap, QString::fromLatin1(c.Valore), true);
            SetMaskObjAsString(c.Comune, QStringLiteral("MILANO"), true);
            SetMaskObjAsString(c.Provincia, QStringLiteral("MI"), true);
            f.DoHandleEvent(MSG_ON_EXIT, c.Cap);
            EXPECT_EQ(host.Testi().join(u'|'), QString::fromUtf8(c.Messaggio));
            EXPECT_FALSE(GetMaskObj(c.Cap, true)->EditButtons().isEmpty());
        }
        // entering the type of supplier offers the seven entries, whatever it holds
        for (const char *valore : {"", "10"}) {
            SetMaskObjAsString(115, QString::fromLatin1(valore), true);
            f.DoHandleEvent(MSG_ON_ENTER, 115);
            TMaskObj *tipo = GetMaskObj(115, true);
            ASSERT_EQ(tipo->GetCountComboBox(), 7);
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(tipo->GetValoreComboBox(i + 1, {}), VociTipoFornitore()[i].first);
                EXPECT_EQ(tipo->GetDescrizioneComboBox(i + 1, {}), VociTipoFornitore()[i].second);
            }
        }
        // leaving the selection box with a wrong tax code: the messages, and the box is left
        host.Mostrati.clear();
        SetMaskObjAsString(15, QStringLiteral("VRDLGU70B02F205A"), true);
        EXPECT_EQ(f.DoHandleEvent(MSG_ON_EXIT_EDIT_EXTERNAL, 15), 0);
        EXPECT_FALSE(host.Mostrati.isEmpty());
        EXPECT_EQ(VociTipoFornitore()[0].first, QStringLiteral("01"));
        EXPECT_TRUE(VociTipoFornitore()[4].second.endsWith(QStringLiteral("DPR 322/98 ")));
        f.Chiudi();
    };
    const TServiziFinestraMaskForm precedenti = ImpostaServiziFinestraMaskForm(servizi);
    host.Rispondi(101);  // closing without saving, if asked
    EXPECT_TRUE(ApriTabellaIntermediari(PrgConf.CurrDich));
    ImpostaServiziFinestraMaskForm(precedenti);
    EXPECT_TRUE(aperta);
}
