// The debts section on its real mask without window, both backends: the duplicate check on its
// eight keys (bound values), the deletion refused while a form is blocked or was sent, the forms
// removed after a deletion, the excise section of E078, the duplicate of a debt passed by the
// program, the copy of a user's debt cleared, and the silent recalculation of the plans.

#include "f24/archiviof24prova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "f24/core/quadrodebiti.h"
#include "f24/core/rateazione.h"

#include "database/core/sql/campi.h"
#include "foundation/core/servizi/eventi.h"
#include "masks/core/definizione/tipiinput.h"
#include "masks/core/finestra/maschera.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/finestra/maskobj.h"
#include "sections/core/moduli/campimaskform.h"
#include "support/testsupport.h"

#include <QDate>

namespace {

// The module on the debts mask, current while it lives.
struct TDebitiSuMaschera {
    TDebitiSuMaschera() : Form(tqElementi), Maschera(Form.Maschera())
    {
        Form.SetCurrIdRes(IdResQuadroDebiti);
        Form.SetCurrNomeTabella(GetNomeTabellaRes(IdResQuadroDebiti));
        Form.SetRicalcolo(true);
        Form.CostruisciMaschera();
        Form.SetCurrKey1(CfSocieta);
        Modulo.ImpostaCampi(&Campi);
        Modulo.HandleEventDebiti(MSG_INIT_MASK_FORM, 0, 0);
    }
    int Evento(quint32 Msg, int Param = 0) { return Modulo.HandleEventDebiti(Msg, Param, 0); }
    void Elemento(int Numero)
    {
        Form.SetCurrKey2(Numero);
        Form.SetTestoSelezione(QString::number(Numero));
    }
    void Scrivi(const QList<std::pair<int, QString>> &Valori)
    {
        for (const auto &[id, v] : Valori)
            Campi.SetMaskObjAsString(id, v);
    }
    QString Testo(int Id) { return Campi.GetMaskObjAsString(Id).trimmed(); }
    bool Obbligatorio(int Id) { return Maschera.GetMaskObj(Id)->Obbligatorio(); }

    TMaskFormCorrente Precedente{false};
    TMaskForm Form;
    TMaschera &Maschera;
    TCampiMaskForm Campi;
    TModuloDebiti Modulo;
};

class DbQuadroDebiti : public TProvaArchivioF24 {
protected:
    void SetUp() override
    {
        TProvaArchivioF24::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        PrgConf.CurrDich.CodFiscReale = CfSocieta;
        PrgConf.CurrDich.CodFiscEsteso = CfSocieta;
        // the registry and the cover page hold the state of the sections, recomputed after a deletion
        for (int id : {0, 500, 3})
            ASSERT_TRUE(CreaTabellaDaIdRes(id, QString(), QString(), false, true)) << id;
    }
    static QStringList righe(const QString &Sql) { return RigheQuery(Sql); }
    // A debt of the declaration with the eight keys of the duplicate check.
    static void Debito(int Key2, const QList<std::pair<const char *, QVariant>> &Valori)
    {
        QStringList colonne = {QStringLiteral("key1"), QStringLiteral("key2")};
        QVariantList valori = {CfSocieta, Key2};
        for (const auto &[c, v] : Valori) {
            colonne << QString::fromLatin1(c);
            valori << v;
        }
        Riga(IdResDebitiF24, colonne, valori);
    }
};

const QDate Scadenza(2026, 6, 30);

// The eight keys of the duplicate check as stored, and as typed in the mask.
const QList<std::pair<const char *, QVariant>> ChiaviStored = {
    {"provenienz", 0},        {"cod_trib_", QStringLiteral("1040")}, {"scad1", Scadenza},
    {"periodo", QStringLiteral("062026")}, {"codiceregi", QString()}, {"matricolai", QStringLiteral("M1")},
    {"cod_atto", QStringLiteral("A1")},   {"inailrifer", QStringLiteral("R1")}};

const QList<std::pair<int, QString>> ChiaviMaschera = {
    {100, QString()},          {148, QStringLiteral("1040")}, {114, QStringLiteral("30/06/2026")}, {150, QStringLiteral("062026")},
    {107, QString()},          {155, QStringLiteral("M1")},   {2252, QStringLiteral("A1")},        {203, QStringLiteral("R1")}};

} // namespace

// A second debt is refused only when all eight keys match; any one differing lets it be saved.
// The values typed reach the query bound: a quote in a key is just a different value.
TEST_F(DbQuadroDebiti, DuplicatoSoloConOttoChiaviUguali)
{
    Debito(1, ChiaviStored);
    const struct {
        const char *Caso;
        int Id;
        const char *Valore;
        int Atteso;
    } casi[] = {
        {"tutte uguali", 0, "", 2},
        {"provenienza", 100, "5", 0},
        {"codice tributo", 148, "1041", 0},
        {"scadenza", 114, "01/07/2026", 0},
        {"scadenza vuota", 114, "", 0},
        {"periodo", 150, "072026", 0},
        {"codice ente", 107, "0010", 0},
        {"matricola", 155, "M2", 0},
        {"codice atto", 2252, "A1' or '1'='1", 0},
        {"riferimento INAIL", 203, "R2", 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        host.Mostrati.clear();
        TDebitiSuMaschera m;
        m.Elemento(2);
        m.Scrivi(ChiaviMaschera);
        if (c.Id)
            m.Scrivi({{c.Id, QString::fromUtf8(c.Valore)}});
        EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), c.Atteso);
        if (c.Atteso == 2)
            EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("È già stato inserito un debito \r\ncon codice tributo: 1040\r\ne scadenza: "
                                                                "30/06/2026\r\nsalvataggio non possibile !!!")}));
        else
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    }
    // the element itself is not its own duplicate
    TDebitiSuMaschera m;
    m.Elemento(1);
    m.Scrivi(ChiaviMaschera);
    EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), 0);
}

// A debt whose form is blocked (dated before today, historical) or was sent telematically cannot
// be deleted; otherwise its forms go after the debt itself is deleted, a paid one stays.
TEST_F(DbQuadroDebiti, CancellazioneProtettaDaModelliBloccatiOInviati)
{
    const QDate oggi = QDate::currentDate();
    Modello(CfSocieta, 1, QStringLiteral("F-IERI"), "", "", "", oggi.addDays(-1));
    Modello(CfSocieta, 2, QStringLiteral("F-STORICO"), "", "", "X", oggi.addDays(10));
    Modello(CfSocieta, 3, QStringLiteral("F-INVIATO"), "", "PROT-1", "", oggi.addDays(10));
    Modello(CfSocieta, 4, QStringLiteral("F-LIBERO"), "", "", "", oggi.addDays(10));
    Modello(CfSocieta, 5, QStringLiteral("F-PAGATO"), "X", "", "", oggi.addDays(10));
    const QString rifiuto = QStringLiteral("Elemento non cancellabile in quanto già inserito in una delega \"BLOCCATA\" o con data inferiore a: ") +
                            oggi.toString(QStringLiteral("dd/MM/yyyy"));
    const struct {
        const char *Caso;
        int Campo;
        const char *Identif;
        int Atteso;
    } casi[] = {
        {"rata 1 in un modello di ieri", 1115, "F-IERI", 3},
        {"parte versata in un modello storico", 1110, "F-STORICO", 3},
        {"rata 10 in un modello inviato", 1450, "F-INVIATO", 3},
        {"rata 2 in un modello libero", 1119, "F-LIBERO", 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        host.Mostrati.clear();
        TDebitiSuMaschera m;
        m.Elemento(1);
        m.Scrivi({{c.Campo, QString::fromLatin1(c.Identif)}});
        EXPECT_EQ(m.Evento(MSG_ON_DELETE_DB), c.Atteso);
        EXPECT_EQ(host.Testi(), c.Atteso == 3 ? QStringList{rifiuto} : QStringList{});
    }
    // deleted: its free form goes with it, the paid one stays
    host.Mostrati.clear();
    TDebitiSuMaschera m;
    m.Elemento(1);
    m.Scrivi({{1115, QStringLiteral("F-LIBERO")}, {1119, QStringLiteral("F-PAGATO")}});
    ASSERT_EQ(m.Evento(MSG_ON_DELETE_DB), 0);
    m.Evento(MSG_ON_AFTER_DELETE_DB);
    EXPECT_EQ(righe(QStringLiteral("select identif from %1 where key1 = '%2' order by identif").arg(T(IdResModelliF24), CfSocieta)),
              QStringList({QStringLiteral("F-IERI"), QStringLiteral("F-INVIATO"), QStringLiteral("F-PAGATO"), QStringLiteral("F-STORICO")}));
    EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("Nota L'elemento appena cancellato \r\nera confluito in una delega\r\nè stata eliminata "
                                                        "anche la delega\r\nper evitare l'erroneo versamento del tributo")}));
}

// The tax code decides the excise section: E078 puts "0010" in the body code and asks province and
// identifier; E101 puts "0013" and asks neither; 1040 (section 1) asks the period.
TEST_F(DbQuadroDebiti, SezioneAcciseDalCodiceTributo)
{
    Tributo("E078", "6", "", "0", "D");
    Tributo("E101", "6", "", "0", "D");
    Tributo("1040", "1", "0000", "0", "D");
    const struct {
        const char *Codice;
        const char *Ente;
        bool Accise;
        bool Periodo;
    } casi[] = {
        {"E078", "0010", true, false},
        {"E101", "0013", false, false},
        {"1040", "", false, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Codice);
        TDebitiSuMaschera m;
        m.Evento(MSG_SETUP_CAMPI);
        m.Evento(MSG_ON_ENTER, 148);
        m.Scrivi({{148, QString::fromLatin1(c.Codice)}});
        m.Evento(MSG_ON_EXIT, 148);
        EXPECT_EQ(m.Testo(151), c.Codice[0] == 'E' ? QStringLiteral("6") : QStringLiteral("1"));
        EXPECT_EQ(m.Testo(107), QString::fromLatin1(c.Ente));
        EXPECT_EQ(m.Obbligatorio(206), c.Accise);
        EXPECT_EQ(m.Obbligatorio(208), c.Accise);
        EXPECT_EQ(m.Obbligatorio(150), c.Periodo);
        EXPECT_TRUE(m.Obbligatorio(148) && m.Obbligatorio(114) && m.Obbligatorio(109));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Every list field of the debts' mask the user can change offers its values: "Doppio click per
// selezionare" is never over an empty list.
TEST_F(DbQuadroDebiti, OgniElencoHaLeSueVoci)
{
    TDebitiSuMaschera m;
    m.Evento(MSG_SETUP_CAMPI);
    QStringList vuoti;
    int elenchi = 0;
    for (TMaskObj *campo : m.Maschera.CampiInOrdine()) {
        if (!IsTipoLista(campo->TipoInput()) || campo->IdMask() == 0 || !campo->Visible() || campo->ResInfoData().SolaLettura ||
            m.Evento(MSG_ON_ENTER, campo->IdMask()) == 1)
            continue;
        ++elenchi;
        if (campo->GetCountComboBox() == 0)
            vuoti << QStringLiteral("%1 %2").arg(campo->IdMask()).arg(campo->NomeCampo());
    }
    EXPECT_GT(elenchi, 0);
    EXPECT_EQ(vuoti, QStringList()) << vuoti.join(u'\n').toStdString();
    host.Mostrati.clear();
}

// A debt passed by the program (origin 2) cannot be duplicated; a user's can, and the copy loses
// its forms, due dates, amounts and instalments.
TEST_F(DbQuadroDebiti, DuplicaSoloDeiDebitiDellUtente)
{
    {
        TDebitiSuMaschera m;
        m.Elemento(1);
        m.Scrivi({{100, QStringLiteral("2")}});
        EXPECT_EQ(m.Evento(MSG_BEFORE_DUPLICA_ELEMENTO, 1), 4);
        EXPECT_EQ(host.Testi(), QStringList({QStringLiteral("È consentita la duplica di elementi inseriti e gestiti dall'utente, e non quelli "
                                                            "passati dai programmi")}));
    }
    host.Mostrati.clear();
    Debito(2, {{"cod_trib_", QStringLiteral("1040")}, {"impostadeb", 500}, {"debito", 500}, {"rata1", 250}, {"rata2", 250},
               {"scad1", Scadenza}, {"scad2", Scadenza.addMonths(1)}, {"id_f24_1", QStringLiteral("F-1")},
               {"annoprove", QStringLiteral(EDIZIONE_ANNO_PRECEDENTE)}});
    TDebitiSuMaschera m;
    m.Elemento(1);
    EXPECT_EQ(m.Evento(MSG_BEFORE_DUPLICA_ELEMENTO, 1), 0);
    PrgConf.Key1Duplica = CfSocieta;
    m.Evento(MSG_AFTER_DUPLICA_ELEMENTO, 2);
    EXPECT_EQ(righe(QStringLiteral("select cod_trib_, coalesce(impostadeb, 0), coalesce(rata1, 0), coalesce(id_f24_1, ''), "
                                   "coalesce(annoprove, ''), username, case when scad1 is null then 1 else 0 end, case when scad2 is null then 1 else 0 end from %1 where key1 = '%2' and key2 = 2")
                        .arg(T(IdResDebitiF24), CfSocieta)),
              QStringList({QStringLiteral("1040|0|0||" EDIZIONE_ANNO "|elemento duplicato|1|1")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The silent recalculation reads the debt type and the plan of a passed debt and writes back its
// instalments, due dates and interest; an instalment held by a paid form is left as it is.
TEST_F(DbQuadroDebiti, RicalcoloSilenzioso)
{
    Tributo("1100", "1", "0000", "0", "D");
    Modello(CfSocieta, 1, QStringLiteral("F-PAGATO"), "X", "", "", QDate::currentDate().addDays(10));
    Debito(1, {{"provenienz", 2}, {"annoprove", QStringLiteral(EDIZIONE_ANNO)}, {"tipoimpost", 14}, {"flagrate", 1}, {"rate", 2},
               {"reg_rip_", 100}, {"impostadeb", 1000}});
    Debito(2, {{"provenienz", 2}, {"annoprove", QStringLiteral(EDIZIONE_ANNO)}, {"tipoimpost", 20}, {"flagrate", 1}, {"rate", 3},
               {"reg_rip_", 100}, {"impostadeb", 900}, {"rata1", 100}, {"id_f24_1", QStringLiteral("F-PAGATO")}});
    ASSERT_TRUE(StartLock(CfSocieta, ltKey, QString()));
    ASSERT_TRUE(RicalcolaQuadroDebiti(PrgConf.CurrDich)) << host.Testi().join(u'|').toStdString();
    EndLock(CfSocieta, ltKey);
    EXPECT_EQ(righe(QStringLiteral("select key2, cod_trib_, rata1, rata2, rata3, int_2n, int_3n, scad1, scad2 from %1 where key1 = '%2' order by key2")
                        .arg(T(IdResDebitiF24), CfSocieta)),
              QStringList({QStringLiteral("1|1100|500|500|0|0.9|0|2025-06-30|2025-07-16"),
                           QStringLiteral("2|1242|100|300|300|0.54|1.53|2025-06-30|2025-07-16")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
