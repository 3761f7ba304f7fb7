#include "sections/core/quadri/quadroru.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include "sections/core/moduli/distintequadri.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "masks/core/definizione/regoleinput.h"

#include <array>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString TabellaCreditiRU = QStringLiteral("tbgen_" EDIZIONE_ANNO "_tributi_ru");

namespace {

using namespace campi::ru;

const QString IdRigoDistinta = QStringLiteral("RU512Altri");

const QStringList &codiciAltriCrediti()
{
    static const QStringList codici = {
        QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("09"), QStringLiteral("VS"), QStringLiteral("TS"),
        QStringLiteral("17"), QStringLiteral("24"), QStringLiteral("30"), QStringLiteral("34"), QStringLiteral("48"), QStringLiteral("50"),
        QStringLiteral("51"), QStringLiteral("53"), QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("63"), QStringLiteral("74"),
        QStringLiteral("75"), QStringLiteral("77"), QStringLiteral("78"), QStringLiteral("87"), QStringLiteral("93"), QStringLiteral("96"),
        QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6"), QStringLiteral("A7"), QStringLiteral("A8"), QStringLiteral("C7"),
        QStringLiteral("C2"), QStringLiteral("D1"), QStringLiteral("E9"), QStringLiteral("G1"), QStringLiteral("I8"), QStringLiteral("I9"),
        QStringLiteral("L2"), QStringLiteral("L6"), QStringLiteral("L9"), QStringLiteral("N7"), QStringLiteral("R3"), QStringLiteral("T2"),
        QStringLiteral("T8"), QStringLiteral("U1"), QStringLiteral("U5")};
    return codici;
}

// The code fields that pick from the credits' table, and the groups the table is attached to.
const QList<int> CampiCodiceRicevuti = {195, 200, 205, 210, 215};
const QList<int> CampiCodiceTrasferiti = {220, 225, 230, 235, 240};
const QList<int> CampiCodiceResidui1 = {264, 270, 276, 282};
const QList<int> CampiCodiceResidui2 = {287, 292, 297, 302};
const QList<int> CampiCodiceAltri = {307, 310, 313, 316};

bool isCampoCodice(int Id)
{
    return Id == CodiceCredito.Id || CampiCodiceRicevuti.contains(Id) || CampiCodiceTrasferiti.contains(Id) ||
           CampiCodiceResidui1.contains(Id) || CampiCodiceResidui2.contains(Id) || CampiCodiceAltri.contains(Id);
}

// The residual credits: (code, amount) of the first and of the second group of four lines.
constexpr std::array<std::pair<TCampoQuadro<Quadro, QString>, TCampoQuadro<Quadro, TDecimale>>, 4> Residui1 = {
    {{Codice264, Importo266}, {Codice270, Importo272}, {Codice276, Importo278}, {Codice282, Importo284}}};
constexpr std::array<std::pair<TCampoQuadro<Quadro, QString>, TCampoQuadro<Quadro, TDecimale>>, 4> Residui2 = {
    {{Codice287, Importo289}, {Codice292, Importo294}, {Codice297, Importo299}, {Codice302, Importo304}}};

TDecimale somma(std::initializer_list<TDecimale> Valori)
{
    TDecimale s;
    for (const TDecimale &v : Valori)
        s += v;
    return s;
}

} // namespace

bool IsCodiceAltriCrediti(const QString &Codice)
{
    return codiciAltriCrediti().contains(Codice);
}

QString TQuadroRU::codiceFiscale()
{
    return GetCodFiscReale(Campi().Dichiarazione());
}

void TQuadroRU::selezionaCodiceTributo(const QList<int> &Ids, const QStringList &Codici)
{
    try {
        CampiModulo().AssegnaTabellaDiControllo(Ids, TabellaCreditiRU, QStringLiteral("key1"), Codici);
    } catch (...) {
        ViewEccezione(QStringLiteral("SelezionaCodiceTributo"), {QStringLiteral("Nome tabella: ") + TabellaCreditiRU});
    }
}

void TQuadroRU::ImpostaDopoAvvio()
{
    auto c = Campi();
    for (int id : QList<int>{CodiceCredito.Id} + CampiCodiceRicevuti + CampiCodiceTrasferiti + CampiCodiceResidui1 + CampiCodiceResidui2 +
                      CampiCodiceAltri)
        CampiModulo().AddEditButtonMaskObj(id, VK_F8, -1, QStringLiteral("Tabella crediti"));
    c.Abilita({Importo120, Importo121, Importo123, Importo126, Importo257, Importo260, Importo261}, false);
    c.Visibili({ChiaveDistinta}, false);
    selezionaCodiceTributo({CodiceCredito.Id});
    selezionaCodiceTributo(CampiCodiceRicevuti);
    selezionaCodiceTributo(CampiCodiceTrasferiti);
    selezionaCodiceTributo(CampiCodiceResidui1);
    selezionaCodiceTributo(CampiCodiceResidui2);
    selezionaCodiceTributo(CampiCodiceAltri);
}

void TQuadroRU::descrizioneCredito()
{
    auto c = Campi();
    const QString codice = c.Testo(CodiceCredito).trimmed();
    if (codice.isEmpty()) {
        c.Svuota(Descrizione);
        return;
    }
    if (!EsisteTabella(TabellaCreditiRU, false))
        return;
    // the typed code reaches the statement only as a bound value
    const QVariant descrizione = SQLGetValoreCampo(TabellaCreditiRU, QStringLiteral("key1"), codice, QStringLiteral("descriz"), QVariant(), false);
    if (descrizione.isValid() && !descrizione.isNull())
        c.Scrivi(Descrizione, descrizione.toString().trimmed());
}

bool TQuadroRU::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();
    TServiziDistinte &distinte = ServiziDistinte();
    if (Modo == TModoCampo::Uscita) {
        if (IdMask == CodiceCredito.Id)
            descrizioneCredito();
        else if (IdMask == Importo245.Id && distinte.Conta && distinte.Totale &&
                 distinte.Conta(CampiModulo(), codiceFiscale(), IdRigoDistinta, ChiaveDistinta.Id) > 0 &&
                 distinte.Totale(CampiModulo(), codiceFiscale(), IdRigoDistinta, ChiaveDistinta.Id) != c[Importo245]) {
            ViewMessaggio({QStringLiteral("L'importo è diverso da quanto indicato nella distinta, modificare la distinta")}, QString(),
                          tmInformazione);
            c.Fuoco(Importo245);
        }
        return false;
    }
    if (Modo == TModoCampo::Bottone) {
        if (isCampoCodice(IdMask))
            CampiModulo().VediTabellaDiControllo(IdMask);
        else if (IdMask == Importo245.Id && distinte.Apri)
            distinte.Apri(CampiModulo(), codiceFiscale(), Importo245.Id, IdRigoDistinta, ChiaveDistinta.Id);
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    TCampiQuadro &m = CampiModulo();
    switch (IdMask) {
    case 105: m.ImpostaItemsComboBoxMaskObj(IdMask, {{"1", ""}, {"2", ""}}); break;
    case 165:
        m.ImpostaItemsComboBoxMaskObj(IdMask, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}, {"G", ""}, {"H", ""},
                                              {"I", ""}, {"L", ""}, {"M", ""}, {"N", ""}});
        break;
    case 176: m.ImpostaItemsComboBoxMaskObj(IdMask, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}, {"G", ""}}); break;
    case 196: case 201: case 206: case 211: case 216:
        m.ImpostaItemsComboBoxMaskObj(IdMask, {{"1", "in caso di cessione del credito ai sensi dell’art. 1260 c.c."},
                                              {"3", "in caso di operazione straordinaria o di trasferimento d'azienda"},
                                              {"4", "in caso di attribuzione del credito dalla società “trasparente” o dal Trust"}});
        break;
    case 221: case 226: case 231: case 236: case 241:
        m.ImpostaItemsComboBoxMaskObj(IdMask, {{"1", "in caso di cessione del credito ai sensi dell’art. 1260 c.c."},
                                              {"2", "in caso di trasferimento del credito per trasparenza"},
                                              {"3", "in caso di trasferimento del credito unitamente all’azienda"}});
        break;
    case 263: case 269: case 275: case 281:
        m.ClearItemsComboBoxMaskObj(IdMask);
        for (int anno = 2022; anno >= 2008; --anno)
            m.AddItemComboBoxMaskObj(IdMask, QString::number(anno), QString());
        break;
    default: break;
    }
    return false;
}

void TQuadroRU::Ripresa()
{
    auto c = Campi();
    if (ServiziDistinte().AggiornaBottone)
        ServiziDistinte().AggiornaBottone(CampiModulo(), codiceFiscale(), Importo245.Id, IdRigoDistinta, ChiaveDistinta.Id);
    if (c.Elemento() != 1)
        return;
    try {
        m_altriResiduo = m_altriRicevuto = m_altriSpettante = m_codice23Primo = m_codice23Secondo = TDecimale();
        // the further elements of this declaration (key2 is 1 or more)
        const auto righe = Dichiarazione().Righe(Diverso(NumeroModulo, 1), CodiceCredito, CreditoResiduo, CreditoRicevuto, CreditoSpettante,
                                                 Codice264, Importo266, Codice270, Importo272, Codice276, Importo278, Codice282, Importo284,
                                                 Codice287, Importo289, Codice292, Importo294, Codice297, Importo299, Codice302, Importo304);
        const QString ventitre = QStringLiteral("23");
        for (const auto &riga : righe) {
            if (IsCodiceAltriCrediti(riga[CodiceCredito])) {
                m_altriResiduo += riga[CreditoResiduo];
                m_altriRicevuto += riga[CreditoRicevuto];
                m_altriSpettante += riga[CreditoSpettante];
            }
            for (const auto &[codice, importo] : Residui1)
                if (riga[codice] == ventitre)
                    m_codice23Primo += riga[importo];
            for (const auto &[codice, importo] : Residui2)
                if (riga[codice] == ventitre)
                    m_codice23Secondo += riga[importo];
        }
    } catch (...) {
        m_altriResiduo = m_altriRicevuto = m_altriSpettante = m_codice23Primo = m_codice23Secondo = TDecimale();
        ViewEccezione(QStringLiteral("RipresaDaAltriElementi"), {QStringLiteral("Codice fiscale: ") + c.Dichiarazione()});
    }
}

void TQuadroRU::Calcolo()
{
    auto c = Campi();
    m_azzerati.clear();

    // RU12: the residual of the element
    const TDecimale residuo = somma({c[CreditoResiduo], c[CreditoRicevuto], c[CreditoSpettante], c[Importo124]}) -
                              somma({c[Importo116], c[Importo117], c[Importo118], c[Importo119], c[Importo120], c[Importo121],
                                     c[Importo122], c[Importo123], c[Importo125], c[Importo126], c[Importo127], c[Importo128],
                                     c[Importo129]});
    if (c.Testo(CodiceCredito).trimmed() == QLatin1String("06") || residuo < 0) {
        c.Scrivi(Importo131, TDecimale());
        if (residuo < 0)
            m_azzerati += QStringLiteral("RU12 - ");
    } else {
        c.Scrivi(Importo131, residuo);
    }

    c.Scrivi(Importo142, somma({c[Importo132], c[Importo135], c[Importo137], c[Importo139], c[Importo140], c[Importo141]}));
    c.Scrivi(Importo153, somma({c[Importo145], c[Importo148], c[Importo150], c[Importo151], c[Importo152]}));
    c.Scrivi(Importo163, somma({c[Importo155], c[Importo158], c[Importo160], c[Importo161], c[Importo162]}));
    c.Scrivi(Importo174, somma({c[Importo166], c[Importo169], c[Importo171], c[Importo172], c[Importo173]}));
    c.Scrivi(Importo185, somma({c[Importo177], c[Importo180], c[Importo182], c[Importo183], c[Importo184]}));
    c.Scrivi(Importo187, somma({c[Importo188], c[Importo189], c[Importo190]}));

    if (c.Elemento() < 2) {
        riepilogo();
    } else {
        for (int id = Importo246.Id; id <= Importo262.Id; ++id)
            CampiModulo().SetMaskObjAsString(id, QString());
    }

    c.Scrivi(Importo268, c[Importo266] - c[Importo267]);
    c.Scrivi(Importo274, c[Importo272] - c[Importo273]);
    c.Scrivi(Importo280, c[Importo278] - c[Importo279]);
    c.Scrivi(Importo286, c[Importo284] - c[Importo285]);
    c.Scrivi(Importo291, c[Importo289] - c[Importo290]);
    c.Scrivi(Importo296, c[Importo294] - c[Importo295]);
    c.Scrivi(Importo301, c[Importo299] - c[Importo300]);
    c.Scrivi(Importo306, c[Importo304] - c[Importo305]);
    c.Scrivi(Totale120e121, c[Importo120] + c[Importo121]);
}

void TQuadroRU::riepilogo()
{
    auto c = Campi();
    const QString codice = c.Testo(CodiceCredito).trimmed();
    const bool altri = IsCodiceAltriCrediti(codice);
    const QString ventitre = QStringLiteral("23");

    TDecimale a = m_altriResiduo + m_codice23Primo + m_codice23Secondo;
    if (altri)
        a += c[CreditoResiduo];
    for (const auto &[cod, importo] : Residui1)
        if (c.Testo(cod) == ventitre)
            a += c[importo];
    for (const auto &[cod, importo] : Residui2)
        if (c.Testo(cod) == ventitre)
            a += c[importo];
    c.Scrivi(Importo246, c[Importo245] + a);

    TDecimale b = m_altriRicevuto + m_altriSpettante;
    if (altri)
        b += c[CreditoRicevuto] + c[CreditoSpettante];
    c.Scrivi(Importo247, b);

    c.Scrivi(Importo248, c[Importo246] + c[Importo247]);
    c.Scrivi(Importo250, Massimo(c[Importo248] - c[Importo249], TDecimale()));
    if (c[Importo248] <= 250000) {
        c.Scrivi(Importo249, TDecimale());
        c.Scrivi(Importo250, TDecimale());
    }
    TDecimale limite;
    if (c[Importo250] > 250000 && TDecimale(2000000) - c[Importo251] > 0)
        limite = TDecimale(2000000) - c[Importo251] + 250000;
    c.Scrivi(Importo252, limite);
    const TDecimale eccedenza = c[Importo250] - c[Importo252];
    if (eccedenza < 0) {
        c.Scrivi(Importo253, TDecimale());
        m_azzerati += QStringLiteral("RU515 - ");
    } else {
        c.Scrivi(Importo253, eccedenza);
    }
    c.Scrivi(Importo258, somma({c[Importo254], c[Importo255], c[Importo256], c[Importo257]}));

    // the residuals of the first four lines as they stand before their differences are recomputed
    const TDecimale utilizzabile = Massimo(somma({c[Importo268], c[Importo274], c[Importo280], c[Importo286]}) + 2250000 -
                                               c[Importo258] - Minimo(c[Importo259], TDecimale(2000000)),
                                           TDecimale());
    const bool codiceUtilizzi = codice == QLatin1String("17") || codice == QLatin1String("99");
    c.Scrivi(Importo260, codiceUtilizzi ? c[Importo121] : TDecimale());
    c.Scrivi(Importo261, codiceUtilizzi ? c[Importo122] : TDecimale());
    c.Scrivi(Importo262, c[Importo260] + c[Importo261]);
    if (c[Importo262] > utilizzabile)
        ViewMessaggio({QStringLiteral("RU522001 + RU522002 superiore al \"Credito Residuo Utilizzabile\"")}, QString(), tmInformazione);
}

int TQuadroRU::ControlloSalvataggio()
{
    if (!m_azzerati.isEmpty())
        ViewMessaggio({QStringLiteral("I seguenti righi sono stati azzerati\n\rperchè risultano negativi : \n\r\n\r") + m_azzerati}, QString(),
                      tmAttenzione);
    return 0;
}

namespace {
const TRegistrazioneModulo<TQuadroRU> registrazioneRU;
}
