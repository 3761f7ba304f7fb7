// Section RT on its real mask: gains and losses per group, the franchise of group 7, the taxes and
// the shares at their factors kept unrounded in the result fields, and the save refused while a
// first column exceeds its second; both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadrort.h"

#include "app/core/servizi/serviziquadri.h"

namespace {

// Tests drive the RT section through its mask: a new TModulo is filled by field id, recomputed or
// sent the save event, then its fields and the messages collected in host are checked.
class DbQuadroRT : public TProvaQuadroDb {
protected:
    struct TModulo : TModuloSuMaschera<TQuadroRT> {
        // Element 1 is selected on construction, so no test has to do it before writing fields.
        TModulo() : TModuloSuMaschera<TQuadroRT>(QuadroRT) { Elemento(1); }
        // Valore is text as typed in the mask, with a decimal comma, as in "1000,5".
        void Scrivi(int Id, const char *Valore) { Campi.SetMaskObjAsString(Id, QString::fromLatin1(Valore)); }
    };
};

TEST_F(DbQuadroRT, Calcolo)
{
    // In group 1 the pair 107/108 counts only with box 106 set: 1000 - 400 = 600 without it, and
    // 600 + 100 - 300 = 400 with it. Group 7 drops the first 2000 of a gain or loss, so 2500
    // leaves 500. The share 183 is 1300 x 0,7692 = 999,96, capped by 167; what remains in 203 goes
    // back through 1,3, as 1300 - 500 x 1,3 = 650 shows, since dividing by 0,7692 would not give a
    // round 650.
    struct {
        const char *Nome;
        QList<std::pair<int, const char *>> Dati;
        QList<std::pair<int, const char *>> Attesi;
    } casi[] = {
        {"gruppo 1 senza casella", {{103, "1000"}, {104, "400"}, {107, "100"}, {108, "300"}}, {{164, "0"}, {165, "600"}}},
        {"gruppo 1 con casella", {{103, "1000"}, {104, "400"}, {107, "100"}, {108, "300"}, {106, "X"}}, {{164, "0"}, {165, "400"}}},
        {"gruppo 1 in perdita", {{103, "100"}, {104, "400"}}, {{164, "300"}, {165, "0"}}},
        {"gruppo 2 con opzione", {{114, "500"}, {118, "0"}, {119, "50"}, {117, "1"}}, {{167, "450"}, {166, "0"}}},
        {"gruppo 7 a 1999", {{152, "1999"}}, {{176, "0"}, {177, "0"}}},
        {"gruppo 7 a 2000", {{152, "2000"}}, {{176, "0"}, {177, "0"}}},
        {"gruppo 7 a 2500", {{152, "2500"}}, {{176, "0"}, {177, "500"}}},
        {"gruppo 7 a -2000", {{153, "2000"}}, {{176, "0"}, {177, "0"}}},
        {"gruppo 7 a -2500", {{153, "2500"}}, {{176, "500"}, {177, "0"}, {222, "500"}}},
        {"quota a 0,7692", {{104, "1300"}, {114, "10000"}}, {{164, "1300"}, {167, "10000"}, {183, "999,96"}, {203, "0,052"}}},
        {"quota limitata da 167", {{104, "1300"}, {114, "500"}}, {{183, "500"}, {203, "650"}, {186, "0"}}},
        {"imposta al 20 per cento", {{103, "1000"}, {112, "50"}}, {{180, "1000"}, {181, "200"}, {182, "150"}}},
        {"imposta al 26 per cento", {{114, "1000,5"}}, {{186, "1000,5"}, {187, "260,13"}, {188, "260,13"}}},
        {"quote a 0,4972 e 0,5814", {{131, "100,01"}, {125, "10"}}, {{190, "100,01"}, {193, "49,724972"}, {192, "4"}}},
        {"compensazione fra gruppi 1 e 2", {{103, "300"}, {114, "0"}, {115, "200"}}, {{166, "200"}, {178, "200"}, {208, "0"}, {179, "200"}, {180, "100"}}},
        {"differenze e somme", {{231, "10"}, {232, "3"}, {237, "5"}, {238, "9"}, {130, "1"}, {151, "2"}}, {{233, "7"}, {239, "-4"}, {229, "3"}}},
    };
    // Each case gets its own module, so fields written by one case cannot alter the next.
    for (const auto &caso : casi) {
        TModulo rt;
        for (const auto &[id, v] : caso.Dati)
            rt.Scrivi(id, v);
        rt.Ricalcola();
        for (const auto &[id, v] : caso.Attesi)
            EXPECT_EQ(rt.Importo(id), Dec(v)) << caso.Nome << ", campo " << id << " = " << rt.Testo(id).toStdString();
    }
    // Checked once after the loop: no case may have raised a message.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The unrounded result is shown and read back as it was computed.
TEST_F(DbQuadroRT, RisultatoConTreDecimali)
{
    TModulo rt;
    rt.Scrivi(104, "1300");
    rt.Scrivi(114, "10000");
    rt.Ricalcola();
    // 1300 - 999,96 x 1,3 = 0,052; rounding to cents would show 0,05.
    EXPECT_EQ(rt.Testo(203), QStringLiteral("0,052"));
    EXPECT_EQ(rt.Importo(203), Dec("0.052"));
}

// The save event is sent without a recompute, so the check works on the columns as written.
TEST_F(DbQuadroRT, SalvataggioRifiutatoConColonnaPrimaMaggiore)
{
    // Answer 2 refuses the save and 0 lets it go on. Equal columns pass, and several faulty lines
    // share one message.
    struct {
        QList<std::pair<int, const char *>> Dati;
        int Risposta;
        const char *Testo;
    } casi[] = {
        {{{110, "500"}, {111, "400"}}, 2, "RT4 col. 1 maggiore di RT4 col. 2\n\r"},
        {{{110, "500"}, {111, "500"}}, 0, nullptr},
        {{{121, "2"}, {122, "1"}, {161, "3"}}, 2, "RT14 col. 1 maggiore di RT14 col. 2\n\rRT44 col. 1 maggiore di RT44 col. 2\n\r"},
        {{}, 0, nullptr},
    };
    for (const auto &caso : casi) {
        TModulo rt;
        for (const auto &[id, v] : caso.Dati)
            rt.Scrivi(id, v);
        EXPECT_EQ(rt.Evento(MSG_ON_SAVE_DB), caso.Risposta);
        if (caso.Testo) {
            // Stops the test here if no message arrived, before Mostrati[0] is read.
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_EQ(host.Mostrati[0].Contenuto, QString::fromLatin1(caso.Testo));
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        }
        // host outlives the loop pass; a message left over would fail the next case's check.
        host.Mostrati.clear();
    }
}

} // namespace
