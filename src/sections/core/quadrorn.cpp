/*
 * Builds the income summary in two stages. Ripresa reads the stored rows of the other sections
 * through m_lettura and writes their figures into the fields, keeping in members what the
 * calculation needs again: the original RF and RG incomes, the thresholds and the outcome of the
 * non-operating company test. Calcolo then raises an income to the minimum where required and
 * derives totals, marks and type from the fields, so it relies on Ripresa having run. Because it
 * starts from the members and not from fields 102 and 107, it can run repeatedly without raising
 * an income twice. GestioneCampo answers for the single field.
 */
#include "sections/core/quadrorn.h"

#include "sections/core/calcoliimmobili.h"
#include "sections/core/quadrocp.h"

#include "app/core/serviziquadri.h"
#include "database/core/campi.h"
#include "foundation/core/messaggi.h"

namespace {

const QString X = QStringLiteral("X");

// RP: the expense codes 1 to 13 of column x4 and the fields that take the sum of their x5.
const int CampiSpeseRP[13] = {1160, 165, 166, 167, 168, 3016, 3017, 3029, 3030, 3031, 3032, 3033, 3034};

// Replaces the list of the field with the numbers 1 to Fino, without descriptions; clearing first
// keeps repeated entries into the field from piling up items.
void listaNumeri(TCampiQuadro &c, int id, int Fino)
{
    c.ClearItemsComboBoxMaskObj(id);
    for (int n = 1; n <= Fino; ++n)
        c.AddItemComboBoxMaskObj(id, QString::number(n), QString());
}

} // namespace

// Built on the first call and shared: the base class and m_lettura are both set up from this one
// list. The columns that the methods below read from other sections all appear in it.
const TNomiQuadro &NomiQuadroRN()
{
    static const TNomiQuadro nomi(
        {102, 103, 105, 107, 108, 110, 112, 113, {116, 123}, 1121, 2118, 3118, 4118, 5118, 125, 126, 128, 130, 131, 133, 135,
         136, 138, 139, 140, 144, 147, 151, 153, 156, 157, 161, 162, 1160, 1162, {165, 168}, 1168, {3015, 3019}, {3028, 3034},
         {174, 178}, 185, 300, 1061, 1179, 1200, 1201, 1302, 2302, {3000, 3011}, 3021, 3023, 3025, 3027, 3179},
        {{QuadroRS, {QStringLiteral("rf85eff"), QStringLiteral("rf85pres"), QStringLiteral("rf7802"), QStringLiteral("rf87impmin"),
                     QStringLiteral("rf85"), QStringLiteral("rf86"), QStringLiteral("rf86_ace"), QStringLiteral("collegamen"),
                     QStringLiteral("rs045013")}},
         {QuadroRS3, {QStringLiteral("rs124002"), QStringLiteral("rs134003")}},
         {QuadroRF, {QStringLiteral("f43_2"), QStringLiteral("perditesl"), QStringLiteral("f53_1_08"), QStringLiteral("f56_2006")}},
         {QuadroRG, {QStringLiteral("g28_2"), QStringLiteral("g25_1_08"), QStringLiteral("g28_4_12")}},
         {QuadroRE, {QStringLiteral("e20")}},
         {QuadroRD, {QStringLiteral("rd015001"), QStringLiteral("rd016001")}},
         {QuadroRH, {QStringLiteral("rh012002"), QStringLiteral("rh013001"), QStringLiteral("rh014001"), QStringLiteral("rh007001"),
                     QStringLiteral("n8_3"), QStringLiteral("n8_4"), QStringLiteral("n8_bis_3"), QStringLiteral("n8_bis_4"),
                     QStringLiteral("n8_ter_3"), QStringLiteral("n8_ter_4")}},
         {QuadroRL, {QStringLiteral("l3_2"), QStringLiteral("l17_1"), QStringLiteral("l3_3"), QStringLiteral("l18_1")}},
         {QuadroRP, {QStringLiteral("x2"), QStringLiteral("x3"), QStringLiteral("x4"), QStringLiteral("x5"), QStringLiteral("x6"),
                     QStringLiteral("x7"), QStringLiteral("x8"), QStringLiteral("x9"), QStringLiteral("x10")}},
         {QuadroRM, {QStringLiteral("indennita1"), QStringLiteral("indennita2"), QStringLiteral("indennita3"), QStringLiteral("indennita4"),
                     QStringLiteral("indennita5"), QStringLiteral("indennita6"), QStringLiteral("reddito15"), QStringLiteral("reddito16"),
                     QStringLiteral("rit_acc_1"), QStringLiteral("rit_acc_2"), QStringLiteral("rit_acc_3"), QStringLiteral("rit_acc_4"),
                     QStringLiteral("rit_acc_5"), QStringLiteral("rit_acc_6")}},
         {QuadroTR, {QStringLiteral("tr005001"), QStringLiteral("tr005002")}}});
    return nomi;
}

TQuadroRN::TQuadroRN() : TModuloQuadro(QuadroRN, NomiQuadroRN()), m_lettura(QuadroRN, NomiQuadroRN()) {}

void TQuadroRN::Imposta()
{
    Campi().SetVisibleMaskObjs({3010, 3011}, false);
}

bool TQuadroRN::LeggiEsitoNonOperativa()
{
    // Reset before any return, so a company that is not non-operating leaves both at zero and
    // Calcolo applies no minimum.
    m_redditoMinimo = {};
    m_importoConfronto = {};
    const TRigaDichiarazione rs = m_lettura.PrimaRiga(
        QuadroRS, {QStringLiteral("rf85eff"), QStringLiteral("rf85pres"), QStringLiteral("rf7802"), QStringLiteral("rf87impmin"),
                   QStringLiteral("rf85"), QStringLiteral("rf86"), QStringLiteral("rf86_ace")});
    if (!rs.Trovata())
        return false;
    // A presumed revenue (there are assets to test) not exceeded by the effective one, and no cause
    // of exclusion. An RS row kept for other figures, without the test, says nothing: without a
    // presumed revenue the company is not non-operating.
    const TDecimale presunti = rs.Importo(QStringLiteral("rf85pres"));
    // Equality counts as not exceeded: with 1000 presumed, an effective revenue of 1000 still
    // leads to the minimum income and 1001 does not. Any text in rf7802 excludes the test.
    if (presunti <= 0 || rs.Importo(QStringLiteral("rf85eff")) > presunti || !rs.Testo(QStringLiteral("rf7802")).isEmpty())
        return false;
    m_redditoMinimo = rs.Importo(QStringLiteral("rf87impmin"));
    m_importoConfronto = rs.Importo(QStringLiteral("rf85")) - rs.Importo(QStringLiteral("rf86")) + rs.Importo(QStringLiteral("rf86_ace"));
    return true;
}

// Takes the figures over from the other sections. Fields such as 102 and 107 are zeroed before
// their row is looked for, so that a section deleted since the last run leaves 0 and not its old
// amount. The members are reset for the same reason, since Calcolo reads them whether or not a row
// was found.
void TQuadroRN::Ripresa()
{
    TCampiQuadro &c = Campi();
    const auto scrivi = [&c](int id, const TDecimale &v) { c.SetMaskObjAsDecimale(id, v); };
    const auto azzera = [&c](std::initializer_list<int> ids) {
        for (int id : ids)
            c.SetMaskObjAsDecimale(id, TDecimale());
    };

    m_nonOperativa = LeggiEsitoNonOperativa();
    m_redditoRF = m_redditoRG = m_sogliaRF = m_sogliaRG = m_sogliaRH = TDecimale();
    m_adeguato = false;
    m_collegamento.clear();

    azzera({3179});
    const TRigaDichiarazione rs3 = m_lettura.PrimaRiga(QuadroRS3, {QStringLiteral("rs124002")});
    if (rs3.Trovata())
        scrivi(3179, rs3.Importo(QStringLiteral("rs124002")));

    azzera({1179});
    const TRigaDichiarazione rs = m_lettura.PrimaRiga(QuadroRS, {QStringLiteral("collegamen"), QStringLiteral("rs045013")});
    if (rs.Trovata()) {
        m_collegamento = rs.Testo(QStringLiteral("collegamen"));
        // Gross figure for now: the last step of this method takes the ACE amounts and the RD
        // deduction off it.
        scrivi(1179, Massimo(rs.Importo(QStringLiteral("rs045013")), 0));
    }

    azzera({102});
    TDecimale aceRF, aceRG, deduzioneRD;
    const TRigaDichiarazione rf = m_lettura.PrimaRiga(
        QuadroRF, {QStringLiteral("f43_2"), QStringLiteral("perditesl"), QStringLiteral("f53_1_08"), QStringLiteral("f56_2006")});
    if (rf.Trovata()) {
        m_redditoRF = rf.Importo(QStringLiteral("f43_2"));
        scrivi(102, m_redditoRF);
        c.SetMaskObjAsString(1061, rf.Testo(QStringLiteral("perditesl")));
        m_sogliaRF = rf.Importo(QStringLiteral("f53_1_08"));
        aceRF = rf.Importo(QStringLiteral("f56_2006"));
    }

    azzera({107});
    const TRigaDichiarazione rg =
        m_lettura.PrimaRiga(QuadroRG, {QStringLiteral("g28_2"), QStringLiteral("g25_1_08"), QStringLiteral("g28_4_12")});
    if (rg.Trovata()) {
        m_redditoRG = rg.Importo(QStringLiteral("g28_2"));
        scrivi(107, m_redditoRG);
        m_sogliaRG = rg.Importo(QStringLiteral("g25_1_08"));
        aceRG = rg.Importo(QStringLiteral("g28_4_12"));
    }

    azzera({112});
    const TRigaDichiarazione re = m_lettura.PrimaRiga(QuadroRE, {QStringLiteral("e20")});
    if (re.Trovata())
        scrivi(112, re.Importo(QStringLiteral("e20")));

    azzera({116});
    calcolaTerreni();

    azzera({119});
    const TRigaDichiarazione rd = m_lettura.PrimaRiga(QuadroRD, {QStringLiteral("rd015001"), QStringLiteral("rd016001")});
    if (rd.Trovata()) {
        scrivi(119, rd.Importo(QStringLiteral("rd015001")));
        deduzioneRD = rd.Importo(QStringLiteral("rd016001"));
    }

    calcolaFabbricati();

    azzera({125, 130, 135, 126, 128, 131, 133, 136, 138});
    const TRigaDichiarazione rh = m_lettura.PrimaRiga(
        QuadroRH, {QStringLiteral("rh012002"), QStringLiteral("rh013001"), QStringLiteral("rh014001"), QStringLiteral("rh007001"),
                   QStringLiteral("n8_3"), QStringLiteral("n8_4"), QStringLiteral("n8_bis_3"), QStringLiteral("n8_bis_4"),
                   QStringLiteral("n8_ter_3"), QStringLiteral("n8_ter_4")});
    if (rh.Trovata()) {
        // the larger of RH's figure and the total of RS part 3
        scrivi(125, Massimo(rh.Importo(QStringLiteral("rh012002")), m_lettura.Somma(QuadroRS3, QStringLiteral("rs134003"))));
        scrivi(130, rh.Importo(QStringLiteral("rh013001")));
        scrivi(135, rh.Importo(QStringLiteral("rh014001")));
        m_sogliaRH = rh.Importo(QStringLiteral("rh007001"));
        scrivi(126, rh.Importo(QStringLiteral("n8_3")));
        scrivi(128, rh.Importo(QStringLiteral("n8_4")));
        scrivi(131, rh.Importo(QStringLiteral("n8_bis_3")));
        scrivi(133, rh.Importo(QStringLiteral("n8_bis_4")));
        scrivi(136, rh.Importo(QStringLiteral("n8_ter_3")));
        scrivi(138, rh.Importo(QStringLiteral("n8_ter_4")));
    }

    // The totals are used in the order of the columns asked for, so the indexes below depend on
    // this list: 139 is l3_2 plus l17_1, 140 is l3_3 plus l18_1.
    const QList<TDecimale> rl = m_lettura.Somme(
        QuadroRL, {QStringLiteral("l3_2"), QStringLiteral("l17_1"), QStringLiteral("l3_3"), QStringLiteral("l18_1")});
    scrivi(139, rl[0] + rl[1]);
    scrivi(140, rl[2] + rl[3]);

    // RP: the totals of its columns and, by expense code, the totals of the expenses
    azzera({161});
    TDecimale rp[7];
    TDecimale speseRP[13];
    // Position links this list to rp and to campiRP: x7 stands before x6 because 3015 stands
    // before 1168. A column moved here must be moved there too.
    const QStringList colonneRP = {QStringLiteral("x2"), QStringLiteral("x3"), QStringLiteral("x7"), QStringLiteral("x6"),
                                   QStringLiteral("x8"), QStringLiteral("x9"), QStringLiteral("x10")};
    for (const TRigaDichiarazione &r : m_lettura.Righe(QuadroRP, colonneRP + QStringList{QStringLiteral("x4"), QStringLiteral("x5")})) {
        for (int i = 0; i < 7; ++i)
            rp[i] += r.Importo(colonneRP[i]);
        // Both the conversion and the text comparison are needed: "01" converts to 1 but differs
        // from the text "1", so its amount enters no expense total, though the row still counts in
        // the column totals.
        bool ok = false;
        const QString codice = r.Testo(QStringLiteral("x4"));
        const int n = codice.toInt(&ok);
        // the code is compared as text: "1" to "13", nothing else
        if (ok && n >= 1 && n <= 13 && codice == QString::number(n))
            speseRP[n - 1] += r.Importo(QStringLiteral("x5"));
    }
    const int campiRP[7] = {162, 1162, 3015, 1168, 3018, 3019, 3028};
    for (int i = 0; i < 7; ++i)
        scrivi(campiRP[i], rp[i]);
    for (int i = 0; i < 13; ++i)
        scrivi(CampiSpeseRP[i], speseRP[i]);

    const QList<TDecimale> rm = m_lettura.Somme(
        QuadroRM, {QStringLiteral("indennita1"), QStringLiteral("indennita2"), QStringLiteral("indennita3"), QStringLiteral("indennita4"),
                   QStringLiteral("indennita5"), QStringLiteral("indennita6"), QStringLiteral("reddito15"), QStringLiteral("reddito16"),
                   QStringLiteral("rit_acc_1"), QStringLiteral("rit_acc_2"), QStringLiteral("rit_acc_3"), QStringLiteral("rit_acc_4"),
                   QStringLiteral("rit_acc_5"), QStringLiteral("rit_acc_6")});
    TDecimale redditiRM, ritenuteRM;
    // The first eight totals are the incomes and the remaining six the withholdings, in the order
    // of the request above; a column inserted there shifts both bounds.
    for (int i = 0; i < 8; ++i)
        redditiRM += rm[i];
    for (int i = 8; i < 14; ++i)
        ritenuteRM += rm[i];
    scrivi(156, redditiRM);
    scrivi(157, ritenuteRM);

    const QList<TDecimale> tr = m_lettura.Somme(QuadroTR, {QStringLiteral("tr005001"), QStringLiteral("tr005002")});
    scrivi(1200, tr[0]);
    scrivi(1201, tr[1]);

    // ACE: the larger of the section's own figure and the one RS keeps for it, then 1179 net of
    // both and of RD's deduction
    const auto aceRS = [this](const char *Quadro) {
        return m_lettura.PrimaRiga(QuadroRS, {QStringLiteral("rf86_ace")},
                                   QStringLiteral("collegamen = ") + LetteraleSQL(QString::fromLatin1(Quadro)))
            .Importo(QStringLiteral("rf86_ace"));
    };
    aceRF = Massimo(aceRF, aceRS("RF"));
    aceRG = Massimo(aceRG, aceRS("RG"));
    // With 1000 gross, 300 for RF, 200 for RG and 100 from RD, 400 is left; deductions above the
    // gross amount give 0. It has to come last, after RF, RG and RD have been read.
    scrivi(1179, Massimo(c.GetMaskObjAsDecimale(1179) - aceRF - aceRG - deduzioneRD, 0));
}

// Only the farmers' income goes through the bracket split shared with section CP;
// DominicaleNonSoggetto reaches 2118 as it is.
void TQuadroRN::calcolaTerreni()
{
    TCampiQuadro &c = Campi();
    const TTotaliTerreni t = CalcolaTerreniDichiarante();
    const TImponibileTerreniCDIAP r = CalcolaImponibileTerreniCDIAP(t.DominicaleIAP, t.AgrarioIAP);
    c.SetMaskObjAsDecimale(116, r.DominicaleImponibile);
    c.SetMaskObjAsDecimale(3118, r.AgrarioImponibile);
    c.SetMaskObjAsDecimale(4118, r.DominicaleNonImponibile);
    c.SetMaskObjAsDecimale(5118, r.AgrarioNonImponibile);
    c.SetMaskObjAsDecimale(2118, t.DominicaleNonSoggetto);
}

void TQuadroRN::calcolaFabbricati()
{
    TCampiQuadro &c = Campi();
    const TTotaliFabbricati f = CalcolaFabbricatiDichiarante();
    c.SetMaskObjAsDecimale(121, f.Imponibile);
    c.SetMaskObjAsDecimale(1121, f.NonSoggetto);
}

// Raises the income if the minimum applies, then rebuilds what depends on it. The order matters:
// the totals and the marks read 102 and 107, so they can only follow the branch that settles these
// two fields.
void TQuadroRN::Calcolo()
{
    TCampiQuadro &c = Campi();
    const auto d = [&c](int id) { return c.GetMaskObjAsDecimale(id); };
    const auto scrivi = [&c](int id, const TDecimale &v) { c.SetMaskObjAsDecimale(id, v); };

    const TDecimale dichiarato = d(144) + m_redditoRF + m_redditoRG;
    m_adeguato = false;
    // The zero test matters for losses: without a comparison amount, 0 would exceed a declared
    // income of -500 and open this branch.
    if (m_importoConfronto > dichiarato && !m_importoConfronto.IsZero()) {
        // minimum income: the income of the linked section is raised to it
        scrivi(175, dichiarato > m_redditoMinimo ? TDecimale() : m_redditoMinimo);
        // With a comparison amount of 5000, a minimum of 4500 and 3000 declared, the difference is
        // 1500, and it is added to the RF or RG income. With 4600 declared the branch is still
        // entered, but 175 and the difference are 0.
        const TDecimale differenza = Massimo(m_redditoMinimo - dichiarato, 0);
        if (m_collegamento == QLatin1String("RF"))
            scrivi(102, m_redditoRF + differenza);
        else if (m_collegamento == QLatin1String("RG"))
            scrivi(107, m_redditoRG + differenza);
        // the notice on entering the income tells of a raise that happened
        m_adeguato = differenza > 0 && (m_collegamento == QLatin1String("RF") || m_collegamento == QLatin1String("RG"));
    } else {
        // no minimum income applies: none is shown, whatever the row held
        scrivi(175, 0);
        // Puts the original incomes back, which undoes a raise left by an earlier run.
        scrivi(102, m_redditoRF);
        scrivi(107, m_redditoRG);
    }

    scrivi(147, d(102) + d(107) + d(112) + d(3118) + d(116) + d(119) + d(121) + d(122) + d(125) + d(130) + d(135) + d(139));
    scrivi(151, d(103) + d(108) + d(113) + d(117) + d(120) + d(123) + d(126) + d(131) + d(136) + d(140));
    scrivi(153, d(105) + d(110) + d(118) + d(128) + d(133) + d(138));

    TDecimale minimo;
    // Field 300 shows the largest of the four amounts, or 0 if no condition holds; m_redditoMinimo
    // is zero unless the non-operating test was met.
    if (m_nonOperativa || m_sogliaRF > 0 || m_sogliaRG > 0 || m_sogliaRH > 0)
        minimo = Massimo(Massimo(Massimo(m_redditoMinimo, m_sogliaRF), m_sogliaRG), m_sogliaRH);
    scrivi(300, minimo);

    c.SetMaskObjAsString(176, d(102).IsZero() ? QString() : X);
    c.SetMaskObjAsString(177, d(107).IsZero() ? QString() : X);
    c.SetMaskObjAsString(178, d(112).IsZero() ? QString() : X);
    // the last match wins
    QString tipo;
    // With both 102 and 107 filled the type ends as "3"; an amount in 112 turns it into "2"
    // whatever the others hold.
    if (!c.GetMaskObjAsString(176).isEmpty())
        tipo = QStringLiteral("1");
    if (!c.GetMaskObjAsString(177).isEmpty())
        tipo = QStringLiteral("3");
    if (!c.GetMaskObjAsString(178).isEmpty())
        tipo = QStringLiteral("2");
    if (!tipo.isEmpty())
        c.SetMaskObjAsString(185, tipo);
}

// True closes a field that the section fills by itself, false leaves it to the user. The ids that
// do not depend on the entry event are settled first; what follows the second Entrata test only
// loads lists.
bool TQuadroRN::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    TCampiQuadro &c = Campi();
    switch (IdMask) {
    case 102:
    case 107:
        if (Modo != TModoCampo::Entrata)
            return false;
        // m_adeguato is set by Calcolo only for a raise that took place, so entering an income
        // left as it was shows nothing. The text gives the sum of the two original incomes, not
        // the one of the field entered.
        if (m_adeguato)
            ViewMessaggio({QStringLiteral("Il reddito del rigo RN1/RN2 è stato adeguato al REDDITO IMPONIBILE MINIMO"),
                           QStringLiteral("Reddito originale = ") + (m_redditoRF + m_redditoRG).Testo()},
                          QString(), tmInformazione);
        return true;
    case 112: case 116: case 119: case 121: case 122: case 125: case 130: case 135: case 139:
    case 147: case 151: case 153: case 156: case 157: case 174: case 176: case 177: case 178:
        return true;
    case 2302:
        // Set again at each event, since 1302 may have changed meanwhile: with 150 there, the
        // range of 2302 is 0 to 150.
        c.SetMaskObjStringRange(2302, QStringLiteral("0"), c.GetMaskObjAsDecimale(1302).Testo());
        return false;
    default: break;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    switch (IdMask) {
    case 185:
        // Calcolo can write "1", "2" and "3"; "4" is left to the user and lasts only while 176,
        // 177 and 178 are empty, because a mark makes each calculation overwrite the type.
        c.ImpostaItemsComboBoxMaskObj(185, {{"1", "Contabilità Ordinaria"},
                          {"2", "associazioni fra artisti e professionisti o società semplici"},
                          {"3", "contabilità semplificata"},
                          {"4", "società semplici"}});
        break;
    case 3000: case 3002: case 3003: case 3004: case 3005: case 3006: case 3007: case 3008: case 3011:
        c.ImpostaItemsComboBoxMaskObj(IdMask,
                 {{"1", "per indicare che si tratta di spesa con detrazione in misura ordinaria"},
                  {"2", "nel caso di spesa con detrazione al 110%"},
                  {"3", " nel caso di spesa per cui spetta sia la detrazione nella misura del 110 per cento sia l’incremento del "
                        "50 per cento dei corrispondenti limiti"},
                  {"4", " "},
                  {"5", " "}});
        break;
    case 3001: case 3009: listaNumeri(c, IdMask, 5); break;
    case 3021: case 3023: case 3025: listaNumeri(c, IdMask, 3); break;
    case 3027: listaNumeri(c, IdMask, 2); break;
    default: break;
    }
    return false;
}
