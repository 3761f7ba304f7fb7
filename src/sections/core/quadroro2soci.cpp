/*
 * Works out what one partner receives of the company's income. Ripresa reads the partner's quota
 * in field 113, applies it to the stored figures of RN, RF, RG and CP and fills the fields; for a
 * loss it also gathers, from the stored partners, how much the limited ones bear. Calcolo uses
 * these members to correct the partner's loss in 201 and to settle the marks 4118 and 4119, so it
 * depends on the last Ripresa. Leaving the quota, 1118 or one of the marks runs Ripresa again.
 * Saving only warns when the quotas exceed 100.
 */
#include "sections/core/quadroro2soci.h"

#include "app/core/serviziquadri.h"
#include "database/core/campi.h"
#include "database/core/dbgrid.h"
#include "database/core/resinfo.h"
#include "masks/core/anagraficacentrale.h"
#include "masks/core/regoleinput.h"
#include "foundation/core/codicefiscale.h"
#include "foundation/core/eccezioni.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"

namespace {

constexpr qint32 Blu = 0x00FF0000;  // $00BBGGRR

// One column of RN and the field that takes the partner's share of it; a pair added to QuoteRN
// enters both the column list and the take-over loop.
struct TQuotaRN {
    const char *Colonna;
    int Campo;
};

// The columns of RN whose share goes to the partner's field (besides n11_1, n11_5 and n11_7).
const TQuotaRN QuoteRN[] = {
    {"n10_1", 204},     {"n13_1", 205},     {"n17_1", 161},     {"n17_2", 162},     {"n17_3", 1162},    {"n17_4", 1160},
    {"n17_5", 165},     {"n17_6", 166},     {"n17_7", 167},     {"n17_8", 168},     {"n17_10", 1168},   {"n17_11", 1169},
    {"n17_12", 1170},   {"n17_13", 2166},   {"n17_14", 1166},   {"n21_15", 625},    {"n17_16", 1174},   {"n17_19", 1175},
    {"n17_22", 1176},   {"n17_23", 1177},   {"n17_24", 1178},   {"n17_25", 1179},   {"n17_26", 1180},   {"n17_27", 3014},
    {"n17_28", 3015},   {"n17_29", 3016},   {"n17_30", 3017},   {"n17_31", 3018},   {"n17_32", 3019},   {"n17_33", 3020},
    {"n17_34", 3022},   {"n17_35", 3024},   {"n17_36", 3026},   {"n17_37", 3028},   {"n17_38", 3029},   {"n17_39", 3030},
    {"n17_40", 3031},   {"n17_41", 3032},   {"n17_42", 3033},   {"n17_43", 3034},   {"n21_2012", 622},  {"pnt22_14", 1202},
    {"pnt23_14", 1203}, {"pnt24_14", 1204}, {"pnt25_14", 1205}, {"redditomin", 214}, {"n12_1_08", 215}, {"n13_3_09", 216},
    {"n13_1_08", 218},
};

QString s(const char *Testo)
{
    return QString::fromLatin1(Testo);
}

// The RN columns the take-over reads: the three totals, the land and building figures, the pairs
// above, the ten code texts and their amounts.
QStringList colonneRN()
{
    QStringList c = {s("n11_1"), s("n11_5"), s("n11_7"), s("n4_4_13"), s("n4_5_18"), s("n6_1_13"), s("n6_1")};
    for (const TQuotaRN &q : QuoteRN)
        c << s(q.Colonna);
    for (int n = 1; n <= 10; ++n)
        c << QStringLiteral("d%1").arg(n) << QStringLiteral("n%1").arg(n);
    return c;
}

} // namespace

// The share keeps the sign of the amount: 25 of -1000 is -250. A quota of zero or less gives 0,
// not a share of opposite sign.
TDecimale QuotaImporto(const TDecimale &Quota, const TDecimale &Importo)
{
    if (Quota <= 0)
        return {};
    return Importo * Quota / 100;
}

const TNomiQuadro &NomiQuadroRO2Soci()
{
    static const TNomiQuadro nomi({111, {113, 115}, 118, 161, 162, {165, 168}, {201, 205}, {214, 216}, 218, {601, 625}, 1118, 1160, 1162,
                                   1166, {1168, 1170}, {1174, 1180}, {1202, 1205}, 2118, 2166, 3118, {3014, 3020}, 3022, 3024, 3026,
                                   {3028, 3034}, 4118, 4119, 5001, 5003},
                                  {{QuadroRO2Soci, {s("key2"), s("cod_fiscal"), s("quota"), s("qualifica"), s("capitalsas")}},
                                   {QuadroRN, colonneRN()},
                                   {QuadroRF, {s("f56_2006")}},
                                   {QuadroRG, {s("g28_4_12")}},
                                   {QuadroCP, {s("cp001001"), s("cp007004")}}});
    return nomi;
}

TQuadroRO2Soci::TQuadroRO2Soci() : TModuloQuadro(QuadroRO2Soci, NomiQuadroRO2Soci()), m_lettura(QuadroRO2Soci, NomiQuadroRO2Soci()) {}

void TQuadroRO2Soci::Imposta()
{
    Campi().AddEditButtonMaskObj(113, VK_F5, -1, QStringLiteral("Visualizza quote"));
    // Created empty; ripartisciRedditi gives it a text when the company is a limited partnership.
    m_etichetta = Campi().AddLabelRigaSezione(1, 400, 4, QString(), 9, Blu);
}

void TQuadroRO2Soci::ripartisciRedditi()
{
    TCampiQuadro &c = Campi();
    const auto scrivi = [&c](int id, const TDecimale &v) { c.SetMaskObjAsDecimale(id, v); };

    // everything this element's calculation reads is its own
    m_ripreso = m_sas = false;
    m_quotaPerditaSocio = m_perditaSocieta = m_perditaAccomandanti = m_quoteNonAccomandanti = m_importo4119 = TDecimale();

    const TDecimale q = c.GetMaskObjAsDecimale(113);
    const TSchedaAnagrafica scheda = GetAnagraficaUnica(PrgConf.CurrDich.CodFiscReale);
    const QString natura = scheda.Dati.Cod_natura_giuridica.trimmed();
    // Settled before the quota is looked at, because GestioneCampo opens the capital field 621 by
    // m_sas even while the quota is empty.
    if (scheda.Trovata && (natura == QLatin1String("25") || natura == QLatin1String("32"))) {
        m_sas = true;
        c.SetCaptionLabelSezione(m_etichetta, QStringLiteral("Società in accomandita semplice"));
    }
    // Without a quota no share is written. m_ripreso stays false and the loss zero, so Calcolo
    // leaves 201 alone and does not fill 624 from mark 4119.
    if (q.IsZero())
        return;
    m_ripreso = true;
    const auto quota = [&q](const TDecimale &Importo) { return QuotaImporto(q, Importo); };

    scrivi(623, quota(m_lettura.Somma(QuadroRF, s("f56_2006")) + m_lettura.Somma(QuadroRG, s("g28_4_12"))));

    const TRigaDichiarazione rn = m_lettura.PrimaRiga(QuadroRN, colonneRN());
    if (rn.Trovata()) {
        const TDecimale risultato = rn.Importo(s("n11_1"));
        // A result of -10000 with a quota of 25 gives -2500 here and -10000 in m_perditaSocieta;
        // with a profit the latter is 0, which ends Calcolo before its loss rules.
        m_quotaPerditaSocio = quota(risultato);
        scrivi(201, m_quotaPerditaSocio);
        m_perditaSocieta = risultato > 0 ? TDecimale() : risultato;
        // Field 1118 is taken off the share, down to 0 at the least: 300 less 100 writes 200. This
        // is why leaving 1118 repeats the take-over.
        scrivi(202, Massimo(quota(rn.Importo(s("n11_5"))) - c.GetMaskObjAsDecimale(1118), 0));
        scrivi(203, quota(rn.Importo(s("n11_7"))));
        for (const TQuotaRN &r : QuoteRN)
            scrivi(r.Campo, quota(rn.Importo(s(r.Colonna))));
        // Amounts go to the even fields, n1 to 602 and n10 to 620; the code texts, which are not
        // shared out, go to the odd ones from 601 to 619.
        for (int n = 1; n <= 10; ++n)
            scrivi(600 + 2 * n, quota(rn.Importo(QStringLiteral("n%1").arg(n))));
        // Kept aside because it reaches 624 only if mark 4119 is set, which Calcolo decides.
        m_importo4119 = quota(rn.Importo(s("n4_4_13"))) + quota(rn.Importo(s("n4_5_18"))) + quota(rn.Importo(s("n6_1_13")));
        if (!c.GetMaskObjAsString(4118).isEmpty()) {
            c.SetMaskObjAsString(4119, QString());
            scrivi(2118, quota(rn.Importo(s("n4_4_13"))));
            scrivi(3118, quota(rn.Importo(s("n6_1"))));
        } else {
            scrivi(2118, 0);
            scrivi(3118, 0);
        }
        for (int n = 1; n <= 10; ++n)
            c.SetMaskObjAsString(599 + 2 * n, rn.Testo(QStringLiteral("d%1").arg(n)));
    }

    const TRigaDichiarazione cp = m_lettura.PrimaRiga(QuadroCP, {s("cp001001"), s("cp007004")});
    if (cp.Trovata()) {
        scrivi(5001, quota(cp.Importo(s("cp001001"))));
        scrivi(5003, quota(cp.Importo(s("cp007004"))));
    }
    // Capital counts only in a limited partnership, so outside one a value left over is removed.
    if (!m_sas)
        scrivi(621, 0);
    // Comes after the RN block, since it needs m_perditaSocieta.
    recuperoDatiSas();
}

// Prepares the two figures with which Calcolo spreads a loss. Take a loss of 10000, a partner "B"
// with quota 25 and capital 1000, and one other with quota 75: the first would bear 2500 but is
// stopped at 1000, so m_perditaAccomandanti is 1000 and m_quoteNonAccomandanti 75.
void TQuadroRO2Soci::recuperoDatiSas()
{
    try {
        // As stored: the loss of the limited partners, each at most its capital, and the quotas of
        // every other partner (general or not), who bear the excess between them.
        for (const TRigaDichiarazione &r : m_lettura.Righe(QuadroRO2Soci, {s("quota"), s("qualifica"), s("capitalsas")})) {
            if (r.Testo(s("qualifica")) != QLatin1String("B")) {
                m_quoteNonAccomandanti += r.Importo(s("quota"));
                continue;
            }
            // The loss is held as a negative number; the minus makes it positive so that it can be
            // compared with the capital.
            const TDecimale quota = -m_perditaSocieta * r.Importo(s("quota")) / 100;
            const TDecimale capitale = r.Importo(s("capitalsas"));
            m_perditaAccomandanti += quota < capitale ? quota : capitale;
        }
    } catch (const EAbort &) {
        // An abort must reach the caller; the handler below would turn it into a message.
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("Recupero_dati_sas"), {});
    }
}

void TQuadroRO2Soci::Ripresa()
{
    try {
        ripartisciRedditi();
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("doripresa"), {});
    }
}

void TQuadroRO2Soci::Calcolo()
{
    TCampiQuadro &c = Campi();
    // the two marks exclude each other; 4118 wins
    if (!c.GetMaskObjAsString(4118).isEmpty()) {
        c.SetMaskObjAsString(4119, QString());
        c.SetMaskObjAsDecimale(624, 0);
    }
    // the amount of mark 4119 is known only when the element's shares were taken over
    if (!c.GetMaskObjAsString(4119).isEmpty() && m_ripreso) {
        c.SetMaskObjAsString(4118, QString());
        c.SetMaskObjAsDecimale(624, m_importo4119);
    }
    // The rest concerns a limited partnership at a loss; in other cases 201 keeps the plain share
    // from Ripresa.
    if (!m_sas || !m_perditaSocieta.IsNegativo())
        return;
    if (c.GetMaskObjAsString(115) == QLatin1String("B")) {
        // a limited partner bears the loss up to the capital
        const TDecimale capitale = c.GetMaskObjAsDecimale(621);
        // With capital 1000 and a share of -2500 the field gets -1000; with capital 3000 it gets
        // the full -2500.
        c.SetMaskObjAsDecimale(201, capitale >= m_quotaPerditaSocio.Abs() ? m_quotaPerditaSocio : -capitale);
    } else {
        // the part of the loss the limited partners do not bear, by quota among the others
        const TDecimale eccedenza = -m_perditaSocieta - m_perditaAccomandanti;
        // With 10000 lost and 1000 borne by the limited partners, the excess is 9000 and a partner
        // with 75 out of 75 gets -9000. Without quotas among the others the field is set to 0,
        // which avoids a division by zero.
        c.SetMaskObjAsDecimale(201, m_quoteNonAccomandanti > 0
                                        ? -TDecimale::MoltiplicaDividi(eccedenza, c.GetMaskObjAsDecimale(113), m_quoteNonAccomandanti)
                                        : TDecimale());
    }
}

int TQuadroRO2Soci::ControlloSalvataggio()
{
    // the stored quotas of the other partners and the quota being saved
    const QString altri = QStringLiteral("key2 <> ") + QString::number(Campi().GetMaskObjAsInteger(IdSelezioneMaschera));
    const TDecimale totale = m_lettura.Somma(QuadroRO2Soci, s("quota"), altri) + Campi().GetMaskObjAsDecimale(113);
    if (totale > 100)
        ViewMessaggio({QStringLiteral("Il totale delle quote indicate è > del 100%")}, QString(), tmInformazione);
    // 0 in either case: the notice does not alter the result of the check.
    return 0;
}

void TQuadroRO2Soci::visualizzaQuote()
{
    const QString sql = QStringLiteral("select key2, cod_fiscal, quota from ") + GetNomeTabellaRes(QuadroRO2Soci) +
                        QStringLiteral(" where key1 = ") + LetteraleSQL(PrgConf.CurrDich.CodFiscEsteso) + QStringLiteral(" order by key2");
    QVariant scelto;
    ViewDBGridFormBySQLLarghezzeAuto(sql, {s("key2"), s("cod_fiscal"), s("quota")},
                                     {QStringLiteral("Socio"), QStringLiteral("Codice fiscale"), QStringLiteral("Quota")},
                                     QStringLiteral("Riepilogo quote - registrate nell'archivio"), QString(), QString(), QuadroRO2Soci,
                                     QString(), scelto);
}

bool TQuadroRO2Soci::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    TCampiQuadro &c = Campi();
    switch (IdMask) {
    case 111:
        // the partner's code, checked as the registry checks it (with the names of its card)
        if (Modo == TModoCampo::Uscita) {
            const QString codice = c.GetMaskObjAsString(111).trimmed().toUpper();
            // An empty code gives empty names without a query.
            const auto nome = [&codice](const char *Colonna) {
                return codice.isEmpty() ? QString()
                                        : SQLGetValoreCampo(GetNomeTabellaRes(0), s("key1"), codice, s(Colonna), QString(), false)
                                              .toString()
                                              .trimmed();
            };
            VerificaCodiceFiscale(codice, nome("cogn_rag_s"), nome("nome"), false);
        }
        return false;
    case 113:
        if (Modo == TModoCampo::Uscita)
            Ripresa();
        else if (Modo == TModoCampo::Bottone)
            visualizzaQuote();
        return false;
    case 1118:
    case 4118:
    case 4119:
        if (Modo == TModoCampo::Uscita)
            Ripresa();
        return false;
    case 114:
        if (Modo == TModoCampo::Entrata) {
            c.ClearItemsComboBoxMaskObj(114);
            for (int n = 1; n <= 11; ++n)
                c.AddItemComboBoxMaskObj(114, QString::number(n).rightJustified(2, u'0'), QString());
        }
        return false;
    case 115:
        // Calcolo and recuperoDatiSas test for "B"; any other value, empty included, counts among
        // those who bear the excess.
        if (Modo == TModoCampo::Entrata)
            c.ImpostaItemsComboBoxMaskObj(115, {{"A", "amministratore"}, {"B", "accomandante"}, {"R", "altro"}});
        return false;
    case 118:
        if (Modo == TModoCampo::Entrata) {
            c.DisplayInfoMask(true, QStringLiteral("Qualora il socio o associato abbia diritto al credito d’imposta per i canoni "));
            c.DisplayInfoMask(false,
                              QStringLiteral("di locazione non percepiti di cui al comma 5 dell’art. 8 della legge n. 431 del 1998"));
            c.DisplayInfoMask(false, QStringLiteral("a seguito della rideterminazione del reddito effettuato dalla società "));
        }
        return false;
    case 621:
        return Modo == TModoCampo::Entrata && !m_sas;
    case 161: case 162: case 165: case 166: case 167: case 168: case 201: case 202: case 203: case 204: case 205:
    case 214: case 215: case 216: case 217: case 218: case 625: case 1160: case 1162: case 1166: case 1168: case 1169:
    case 1170: case 1174: case 1175: case 1176: case 1177: case 1178: case 1179: case 1180: case 1202: case 1203:
    case 1204: case 1205: case 2166:
        return true;
    default:
        // 601 to 620: the code texts and amounts of RN
        return IdMask >= 601 && IdMask <= 620;
    }
}
