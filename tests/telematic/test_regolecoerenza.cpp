// The consistency rules of the return: the edition's data file read whole, each of its fields one
// the supply file carries (tools/definizioni/regole.py holds them against the Agency's catalog);
// per family of rules, a declaration that breaks one and one that passes, written as a supply file
// and read back as the check reads it; a data file's mistakes told by line.

#include "fornituradiprova.h"
#include "telematic/core/controlli/regolecoerenza.h"
#include "telematic/core/fornitura/generatelematicokqw.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

const QString Cf = QStringLiteral("01234567897");

struct TCampoDiProva {
    const char *Codice;
    int Modulo;
    const char *Valore;
};

// A supply file of one declarant whose records C carry the fields, one record per module.
QString FileDiProva(const QTemporaryDir &Cartella, const QList<TCampoDiProva> &Campi)
{
    QMap<int, QList<QPair<QString, QString>>> moduli;
    for (const TCampoDiProva &c : Campi)
        moduli[c.Modulo] << QPair<QString, QString>{QLatin1String(c.Codice), QString::fromUtf8(c.Valore)};
    QList<QByteArray> record{RecordDiProva('B', Cf)};
    for (auto m = moduli.cbegin(); m != moduli.cend(); ++m) {
        auto campi = m.value();
        std::sort(campi.begin(), campi.end());
        record << RecordDiProva('C', Cf, m.key(), campi);
    }
    const QString nome = Cartella.filePath(QStringLiteral("regole.tel"));
    EXPECT_TRUE(ScriviFileDiRecord(nome, FornituraDiProva(record)));
    return nome;
}

// "FIELD/module:b" (stops the file), ":c" (asks), ":a" (warns), sorted.
QStringList Violazioni(const TEsitoRegoleFile &Esito)
{
    QStringList v;
    for (const TViolazioneRegola &x : Esito.Violazioni)
        v << QStringLiteral("%1/%2:%3")
                 .arg(x.Campo)
                 .arg(x.Modulo)
                 .arg(QChar(x.Gravita() == TGravitaRegola::Blocca ? u'b' : x.Gravita() == TGravitaRegola::Chiede ? u'c' : u'a'));
    v.sort();
    return v;
}

} // namespace

TEST(RegoleCoerenza, DatiDellEdizione)
{
    const TRegoleCoerenza regole = RegoleCoerenzaEdizione();
    ASSERT_TRUE(regole.Valide()) << regole.Errori.join(u'\n').toStdString();
    // the families: business income, RN against its sources, RX against its sources, the partners'
    // shares, the non-operating outcome, balances and totals, code and amount pairs, warnings
    QSet<QString> sezioni;
    bool coppie = false, avvisi = false, digitate = false;
    for (const TRegolaCoerenza &r : regole.Regole) {
        sezioni.insert(r.Campo.left(2));
        coppie |= r.Tipo == TTipoRegola::Coppia;
        avvisi |= r.Avviso;
        digitate |= !r.Calcolato;
    }
    for (const char *s : {"RF", "RG", "RN", "RO", "RS", "RT", "RV", "RX"})
        EXPECT_TRUE(sezioni.contains(QLatin1String(s))) << s;
    EXPECT_TRUE(coppie && avvisi && digitate);
}

// Every field of the rules is one the supply file carries: a section's map or a field the writer
// writes by itself. A rule on a field never written would never be broken.
TEST(RegoleCoerenza, CampiScrittiNelFile)
{
    TCodiciMappe codici;
    const QDir dati(PercorsoDatiTest(QStringLiteral("../../data")));
    for (const QString &mappa : dati.entryList({QStringLiteral("*.DEF")}, QDir::Files)) {
        QFile f(dati.filePath(mappa));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << mappa.toStdString();
        codici.AggiungiMappa(QString::fromLatin1(f.readAll()));
    }
    AggiungiCodiciKQW(codici);
    const TRegoleCoerenza regole = RegoleCoerenzaEdizione();
    ASSERT_TRUE(regole.Valide());
    for (const TRegolaCoerenza &r : regole.Regole) {
        QStringList campi{r.Campo};
        for (const TCondizioneRegola &c : r.Condizioni)
            for (const TEspressioneRegola *e : {&c.Sinistra, &c.Destra})
                for (const TTermineRegola &t : e->Termini)
                    if (t.Campo)
                        campi << t.Campo->Codice;
        for (const TTermineRegola &t : r.Valore.Termini)
            if (t.Campo)
                campi << t.Campo->Codice;
        if (r.Tipo == TTipoRegola::Esclusa)
            continue;  // a rule the program leaves out names the catalog's fields
        for (const QString &c : campi)
            EXPECT_TRUE(codici.Conosce(c)) << c.toStdString() << " (regola alla riga " << r.Riga << ")";
    }
}

// Per family, a declaration that breaks the rule (the faults the computations had) and one that
// keeps it; the other fields are absent, which every other rule takes as zero.
TEST(RegoleCoerenza, FamiglieDiRegole)
{
    const TRegoleCoerenza regole = RegoleCoerenzaEdizione();
    ASSERT_TRUE(regole.Valide()) << regole.Errori.join(u'\n').toStdString();
    // a profit of 15000 with 1500 of withholdings, the partners holding 50, 30 and 20 %
    const QList<TCampoDiProva> soci = {{"RN001001", 1, "15000"}, {"RN001002", 1, "1500"}, {"RO010001", 1, "BNCGNN75C03F205K"},
                                       {"RO010008", 1, "50,00"}, {"RO011001", 1, "RSSMRA80A01H501U"}, {"RO011008", 1, "30,00"},
                                       {"RO012001", 1, "SCNGNN80A01F205M"}, {"RO012008", 1, "20,00"},
                                       {"RO010012", 1, "750"}, {"RO011012", 1, "450"}};
    // buildings and land of the partnership, shared by the partners' columns 13 and 15
    const QList<TCampoDiProva> immobili = {{"RA001011", 1, "1000"}, {"RA027011", 1, "1000"}, {"RN004001", 1, "1000"},
                                           {"RB013009", 1, "2000"}, {"RN006001", 1, "2000"}, {"RO010013", 1, "1000"},
                                           {"RO011013", 1, "600"}, {"RO010015", 1, "500"}, {"RO011015", 1, "300"}};
    // the tax of two modules, their total in the first
    const QList<TCampoDiProva> rm = {{"RM015001", 1, "1000"}, {"RM015002", 1, "26,00"}, {"RM015003", 1, "260"},
                                     {"RM017003", 1, "323"}, {"RM016001", 2, "500"}, {"RM016002", 2, "12,50"},
                                     {"RM016003", 2, "63"}, {"RM019001", 1, "10000"},
                                     {"RM019002", 1, "800"}, {"RM019004", 1, "800"}};
    // two modules of RH, type 1: 10000 (withholdings 100, credits 30) and 5000 (50, 20)
    const QList<TCampoDiProva> rh = {{"RH001002", 1, "1"}, {"RH001004", 1, "10000"}, {"RH001007", 1, "100"}, {"RH001008", 1, "30"},
                                     {"RH001002", 2, "1"}, {"RH001004", 2, "5000"},  {"RH001007", 2, "50"},  {"RH001008", 2, "20"}};
    // a profit of 1000 from the income statement to RF63, each total holding
    const QList<TCampoDiProva> utile = {{"RF004001", 1, "1000"}, {"RF057001", 1, "1000"}, {"RF060002", 1, "1000"}};
    const QList<TCampoDiProva> rt = {{"RT051002", 1, "13000"}, {"RT062001", 1, "13000"}, {"RT063001", 1, "2600"},
                                     {"RT064001", 1, "2600"}};
    const struct {
        const char *Nome;
        QList<TCampoDiProva> Campi;
        QStringList Attese;
    } casi[] = {
        // business income: RF64 col. 1 beyond the income turned 1000 into a loss of 4000
        {"RF: perdite di periodo oltre il reddito",
         utile + QList<TCampoDiProva>{{"RF063001", 1, "1000"}, {"RF064001", 1, "5000"}, {"RF064004", 1, "5000"}, {"RF066001", 1, "-4000"}},
         {"RF064001/1:b"}},
        {"RF: perdite entro il reddito",
         utile + QList<TCampoDiProva>{{"RF063001", 1, "1000"}, {"RF064001", 1, "1000"}, {"RF064004", 1, "1000"}}, {}},
        {"RF: reddito e perdite non tornano",
         utile + QList<TCampoDiProva>{{"RF063001", 1, "1000"}, {"RF064001", 1, "300"}, {"RF064004", 1, "300"}, {"RF066001", 1, "800"},
                                      {"RN001001", 1, "800"}},
         {"RF066001/1:b"}},
        // RN against its sources
        {"RN4 senza i terreni ordinari", {{"RA001011", 1, "1750"}, {"RA027011", 1, "1750"}, {"RN004001", 1, "750"}}, {"RN004001/1:b"}},
        {"RN4 con i terreni di RA", {{"RA001011", 1, "1750"}, {"RA027011", 1, "1750"}, {"RN004001", 1, "1750"}}, {}},
        {"RN7 senza le plusvalenze di RT",
         {{"RT053002", 1, "250"}, {"RT081001", 1, "250"}, {"RT082001", 1, "100"}, {"RT054002", 2, "100"},
          {"RT081002", 2, "100"}, {"RT082002", 2, "50"}},
         {"RN007001/1:b"}},
        {"RN7 somma dei moduli di RT",
         {{"RT053002", 1, "250"}, {"RT081001", 1, "250"}, {"RT082001", 1, "100"}, {"RT054002", 2, "100"},
          {"RT081002", 2, "100"}, {"RT082002", 2, "50"}, {"RN007001", 1, "150"}},
         {}},
        // a section whose first module holds the totals: the others' own figures are not added again
        {"RN22 dal primo modulo di TR", {{"TR005001", 1, "100"}, {"TR005001", 2, "40"}, {"RN022001", 1, "100"}}, {}},
        {"RN22 diverso da TR", {{"TR005001", 1, "100"}, {"TR005001", 2, "40"}, {"RN022001", 1, "140"}}, {"RN022001/1:b"}},
        // each module of RT against its own fields
        {"RT: un modulo sbagliato",
         {{"RT053002", 1, "250"}, {"RT081001", 1, "250"}, {"RT082001", 1, "100"}, {"RT053002", 2, "100"},
          {"RT081001", 2, "100"}, {"RT082001", 2, "50"}, {"RN007001", 1, "150"}},
         {"RT082001/2:b"}},
        // RX against its sources: the tax of RT that reached no line
        {"RX1 senza l'imposta di RT", rt, {"RX001001/1:b"}},
        {"RX1 con l'imposta di RT", rt + QList<TCampoDiProva>{{"RX001001", 1, "2600"}}, {}},
        {"RX1 con i maggiori crediti del quadro DI", rt + QList<TCampoDiProva>{{"DI001002", 1, "1130"}, {"DI001005", 1, "600"}}, {}},
        // RX24 the IVAFE due of RW, less the greater credits of DI with code 4043 (those of other codes stay)
        {"RX24 senza l'IVAFE di RW", {{"RW006001", 1, "150"}, {"RW006005", 1, "150"}}, {"RX024001/1:b"}},
        {"RX24 con l'IVAFE meno i maggiori crediti del quadro DI",
         {{"RW006001", 1, "150"}, {"RW006005", 1, "150"}, {"DI001002", 1, "4043"}, {"DI001005", 1, "50"}, {"DI002002", 1, "1130"},
          {"DI002005", 1, "70"}, {"RX024001", 1, "100"}},
         {}},
        {"RX24 senza i maggiori crediti del quadro DI",
         {{"RW006001", 1, "150"}, {"RW006005", 1, "150"}, {"DI001002", 1, "4043"}, {"DI001005", 1, "50"}, {"RX024001", 1, "150"}},
         {"RX024001/1:b"}},
        // the partners' columns against RN, each the share of what it means: the income share has no
        // column (the partners' withholdings do not make the income)
        {"RO: ritenute dei soci che fanno quelle di RN", soci + QList<TCampoDiProva>{{"RO012012", 1, "300"}}, {}},
        {"RO: ritenute dei soci meno quelle che non prendono", soci, {}},
        {"RO: ritenute dei soci oltre quelle di RN", soci + QList<TCampoDiProva>{{"RO012012", 1, "3000"}}, {"RO010-018012/1:b"}},
        {"RO: fabbricati e terreni dei soci entro RN6 e RN4", soci + immobili, {}},
        {"RO: fabbricati e terreni dei soci oltre RN6 e RN4",
         soci + immobili + QList<TCampoDiProva>{{"RO012013", 1, "500"}, {"RO012015", 1, "300"}},
         {"RO010-018013/1:b", "RO010-018015/1:b"}},
        {"RO: quote di partecipazione che non fanno cento",
         soci.mid(0, 7) + QList<TCampoDiProva>{{"RO012008", 1, "10,00"}} + soci.mid(8) + QList<TCampoDiProva>{{"RO012012", 1, "150"}},
         {"RO010-018008/1:c"}},
        // RX5 the tax on capital income of RM (parts V and VI, every module), not the revaluation of RM19
        {"RX5 con l'imposta dei redditi di capitale", rm + QList<TCampoDiProva>{{"RX005001", 1, "323"}}, {}},
        {"RX5 con l'imposta della rivalutazione", rm + QList<TCampoDiProva>{{"RX005001", 1, "800"}}, {"RX005001/1:b"}},
        {"RX5 senza l'imposta di RM", rm, {"RX005001/1:b"}},
        {"RM17: il totale di ogni modulo nel suo modulo",
         rm.mid(0, 3) + QList<TCampoDiProva>{{"RM017003", 1, "260"}, {"RM016003", 2, "63"}, {"RM017003", 2, "63"}, {"RX005001", 1, "323"}},
         {"RM017003/1:b", "RM017003/2:b"}},
        // RH: the totals of every module in the first, each line counted by its type and sign
        {"RH: i totali dei due moduli nel primo",
         rh + QList<TCampoDiProva>{{"RH007002", 1, "15000"}, {"RH009002", 1, "15000"}, {"RH011002", 1, "15000"}, {"RH014001", 1, "150"},
                                   {"RH015001", 1, "50"}, {"RN008001", 1, "15000"}, {"RN008002", 1, "150"}},
         {}},
        {"RH: i totali di ogni modulo nel suo modulo",
         rh + QList<TCampoDiProva>{{"RH007002", 1, "10000"}, {"RH009002", 1, "10000"}, {"RH011002", 1, "10000"}, {"RH014001", 1, "100"},
                                   {"RH015001", 1, "30"}, {"RH007002", 2, "5000"}, {"RH009002", 2, "5000"}, {"RH011002", 2, "5000"},
                                   {"RH014001", 2, "50"}, {"RH015001", 2, "20"}, {"RN008001", 1, "10000"}},
         {"RH007002/1:b", "RH007002/2:b", "RH009002/2:b", "RH011002/2:b", "RH014001/1:b", "RH014001/2:b", "RH015001/1:b",
          "RH015001/2:b"}},
        {"RH: perdite, reddito minimo, associazioni e società semplici",
         {{"RH001002", 1, "1"}, {"RH001004", 1, "-2000"}, {"RH002002", 1, "2"}, {"RH002004", 1, "300"}, {"RH003002", 1, "4"},
          {"RH003004", 1, "800"}, {"RH001002", 2, "1"}, {"RH001004", 2, "5000"}, {"RH001006", 2, "4000"}, {"RH002002", 2, "5"},
          {"RH002004", 2, "1000"}, {"RH007001", 1, "4000"}, {"RH007002", 1, "6000"}, {"RH008001", 1, "2000"}, {"RH009002", 1, "4000"},
          {"RH011002", 1, "4000"}, {"RH012001", 1, "300"}, {"RH013001", 1, "800"}, {"RN008001", 1, "4000"}, {"RN008B01", 1, "300"},
          {"RN008T01", 1, "800"}},
         {}},
        {"RH: la perdita di tipo 1 non tolta",
         {{"RH001002", 1, "1"}, {"RH001004", 1, "-2000"}, {"RH001002", 2, "1"}, {"RH001004", 2, "5000"}, {"RH007002", 1, "5000"},
          {"RH009002", 1, "5000"}, {"RH011002", 1, "5000"}, {"RN008001", 1, "5000"}},
         {"RH008001/1:b"}},
        // the non-operating outcome: revenues equal to the presumed ones give no minimum income
        {"RS: ricavi pari ai presunti",
         {{"RS012001", 1, "100000"}, {"RS012004", 1, "100000"}, {"RS018002", 1, "1000"}, {"RS018003", 1, "1000"},
          {"RS018005", 1, "750"}, {"RS020001", 1, "750"}},
         {"RS018005/1:b", "RS020001/1:b"}},
        {"RS: ricavi sotto i presunti, entro la tolleranza",
         {{"RS012001", 1, "100399"}, {"RS012004", 1, "100000"}, {"RS018002", 1, "1000"}, {"RS018003", 1, "500"},
          {"RS018005", 1, "750"}, {"RS020001", 1, "750"}},
         {}},
        // balances and totals
        {"RS: saldo negativo", {{"RS002001", 1, "100"}, {"RS002002", 1, "300"}, {"RS002004", 1, "-200"}}, {"RS002004/1:b"}},
        {"RV: riportabile oltre l'importo e totali mancanti", {{"RV048001", 1, "100"}, {"RV048002", 1, "300"}, {"RV049001", 1, "50"}},
         {"RV048002/1:b", "RV050001/1:b", "RV050002/1:b"}},
        {"RV: totali", {{"RV048001", 1, "100"}, {"RV048002", 1, "100"}, {"RV049001", 1, "50"}, {"RV050001", 1, "150"},
                        {"RV050002", 1, "100"}},
         {}},
        // code and amount pairs, typed: asked
        {"RF: codice senza importo", {{"RF031003", 1, "46"}}, {"RF031003/1:c"}},
        {"RF: importo senza codice nel secondo modulo",
         {{"RF055002", 2, "10"}, {"RF055055", 2, "10"}, {"RF056001", 2, "10"}, {"RF057001", 2, "-10"}, {"RF060002", 2, "-10"},
          {"RF063001", 2, "-10"}, {"RF066001", 2, "-10"}},
         {"RF055001/2:c"}},
        {"RF: codice e importo",
         {{"RF031001", 1, "46"}, {"RF031002", 1, "500"}, {"RF031055", 1, "500"}, {"RF032001", 1, "500"}, {"RF057001", 1, "500"},
          {"RF060002", 1, "500"}, {"RF063001", 1, "500"}, {"RF066001", 1, "500"}, {"RN001001", 1, "500"}},
         {}},
        // the totals that feed the result: a line left out of a total, a minimum income not applied
        {"RF32 senza una variazione in aumento", {{"RF013001", 1, "200"}}, {"RF032001/1:b"}},
        {"RF32 e RF56 che tornano",
         {{"RF013001", 1, "200"}, {"RF032001", 1, "200"}, {"RF044001", 1, "50"}, {"RF056001", 1, "50"}, {"RF057001", 1, "150"},
          {"RF060002", 1, "150"}, {"RF063001", 1, "150"}, {"RF066001", 1, "150"}, {"RN001001", 1, "150"}},
         {}},
        {"RF60 sotto il reddito minimo",
         {{"RF005001", 1, "1000"}, {"RF057001", 1, "-1000"}, {"RF058001", 1, "500"}, {"RF058002", 1, "500"},
          {"RF060002", 1, "-500"}, {"RF063001", 1, "-500"}, {"RF066001", 1, "-500"}},
         {"RF060002/1:b"}},
        {"RF60 pari al reddito minimo",
         {{"RF005001", 1, "1000"}, {"RF057001", 1, "-1000"}, {"RF058001", 1, "500"}, {"RF058002", 1, "500"}, {"RF060002", 1, "500"},
          {"RF063001", 1, "500"}, {"RF066001", 1, "500"}, {"RN001001", 1, "500"}},
         {}},
        {"RG25 diverso dai totali",
         {{"RG002005", 1, "1000"}, {"RG012001", 1, "1000"}, {"RG015001", 1, "400"}, {"RG024001", 1, "400"}, {"RG025001", 1, "700"}},
         {"RG025001/1:b"}},
        {"RN17 senza il secondo modulo di RP", {{"RP001002", 1, "3000"}, {"RP001002", 2, "1000"}, {"RN017002", 1, "3000"}},
         {"RN017002/1:b"}},
        {"RN17 somma dei moduli di RP", {{"RP001002", 1, "3000"}, {"RP001002", 2, "1000"}, {"RN017002", 1, "4000"}}, {}},
        // RS20 is the presumed income less RS19 col. 4 (the ACE and the reliefs): above it the program
        // computed wrong, below it a typed limit lowered it (asked)
        {"RS20 oltre il presunto meno l'ACE",
         {{"RS012001", 1, "100000"}, {"RS012004", 1, "100000"}, {"RS018002", 1, "1000"}, {"RS018003", 1, "500"},
          {"RS018005", 1, "750"}, {"RS019001", 1, "100"}, {"RS019004", 1, "100"}, {"RS020001", 1, "750"}},
         {"RS020001/1:b"}},
        {"RS20 il presunto meno l'ACE",
         {{"RS012001", 1, "100000"}, {"RS012004", 1, "100000"}, {"RS018002", 1, "1000"}, {"RS018003", 1, "500"},
          {"RS018005", 1, "750"}, {"RS019001", 1, "100"}, {"RS019004", 1, "100"}, {"RS020001", 1, "650"}},
         {}},
        {"RS20 abbassato da un limite digitato",
         {{"RS012001", 1, "100000"}, {"RS012004", 1, "100000"}, {"RS018002", 1, "1000"}, {"RS018003", 1, "500"},
          {"RS018005", 1, "750"}, {"RS020001", 1, "1"}},
         {"RS020001/1:c"}},
        {"RS19 col. 4 senza l'ACE", {{"RS019001", 1, "100"}, {"RS019002", 1, "50"}, {"RS019004", 1, "100"}}, {"RS019004/1:b"}},
        {"RS19 col. 4 con ACE e agevolazioni", {{"RS019001", 1, "100"}, {"RS019002", 1, "50"}, {"RS019004", 1, "150"}}, {}},
        {"RS8 oltre l'importo di RS7",
         {{"RS007001", 1, "30"}, {"RS007002", 1, "130"}, {"RS008001", 1, "40"}, {"RS008002", 1, "70"}}, {"RS008001/1:c"}},
        {"RS8 entro l'importo di RS7",
         {{"RS007001", 1, "30"}, {"RS007002", 1, "130"}, {"RS008001", 1, "20"}, {"RS008002", 1, "70"}}, {}},
        {"RA27 senza un rigo del secondo modulo",
         {{"RA001011", 1, "1000"}, {"RA001011", 2, "750"}, {"RA027011", 1, "1000"}, {"RN004001", 1, "1000"}}, {"RA027011/1:b"}},
        // the next edition's rules in doubt: warned
        {"RX: rimborso di 11 euro", {{"RX002004", 1, "11"}}, {"RX002004/1:b"}},
        {"RX: rimborso di 13 euro", {{"RX002004", 1, "13"}}, {}},
        {"RN17 col. 25", {{"RN017025", 1, "500"}}, {"RN017025/1:a"}},
    };
    for (const auto &caso : casi) {
        QTemporaryDir cartella;
        ASSERT_TRUE(cartella.isValid());
        const TEsitoRegoleFile esito = ControllaRegoleFile(FileDiProva(cartella, caso.Campi), regole);
        ASSERT_TRUE(esito.Letto()) << esito.Errore.toStdString();
        EXPECT_EQ(esito.Dichiarazioni, 1);
        EXPECT_EQ(Violazioni(esito).join(u' ').toStdString(), caso.Attese.join(u' ').toStdString()) << caso.Nome;
    }
}

// What the violation says: the field and its value, the rule with the other side's value.
TEST(RegoleCoerenza, TestoDellaViolazione)
{
    const TRegoleCoerenza regole = RegoleCoerenzaEdizione();
    TValoriDichiarazione d;
    for (const char *c : {"RF004001", "RF057001", "RF060002", "RF063001"})
        d.Aggiungi(QLatin1String(c), 1, QStringLiteral("1000"));
    d.Aggiungi(QStringLiteral("RF064004"), 1, QStringLiteral("300"));
    d.Aggiungi(QStringLiteral("RF066001"), 1, QStringLiteral("800"));
    d.Aggiungi(QStringLiteral("RF064001"), 1, QStringLiteral("300"));
    d.Aggiungi(QStringLiteral("RF031003"), 1, QStringLiteral("46"));
    d.Aggiungi(QStringLiteral("RN001001"), 1, QStringLiteral("800"));
    QStringList testi;
    for (const TViolazioneRegola &v : ValutaRegoleCoerenza(regole, Cf, d))
        testi << v.Testo();
    EXPECT_EQ(testi.join(u'|').toStdString(), (QStringList{QStringLiteral("RF066001 vale 800: deve essere uguale a RF063001 - RF064004 - RF065001, che vale "
                                                 "700 (quando RF063001 > 0)"),
                                  QStringLiteral("RF031003 è compilato senza RF031004")}.join(u'|').toStdString()));

    // a total of every module filed in the second one too, and the greatest of two amounts
    TValoriDichiarazione rh;
    for (const auto &[codice, modulo, valore] : {std::tuple{"RH001002", 1, "1"}, {"RH001004", 1, "-500"}, {"RH001006", 1, "0"},
                                                 {"RH001002", 2, "1"}, {"RH001004", 2, "900"}, {"RH001006", 2, "700"},
                                                 {"RH001007", 2, "50"}, {"RH007001", 1, "700"}, {"RH007002", 1, "900"},
                                                 {"RH008001", 1, "500"}, {"RH009002", 1, "400"}, {"RH011002", 1, "700"},
                                                 {"RH014001", 1, "50"}, {"RH014001", 2, "50"}, {"RN008001", 1, "700"}})
        rh.Aggiungi(QLatin1String(codice), modulo, QLatin1String(valore));
    testi.clear();
    for (const TViolazioneRegola &v : ValutaRegoleCoerenza(regole, Cf, rh))
        testi << v.Testo();
    EXPECT_EQ(testi.join(u'|').toStdString(),
              (QStringList{QStringLiteral("RH009002 vale 400: deve essere uguale a massimo(RH007001; RH007002 - RH008001), che vale 700"),
                           QStringLiteral("RH014001 del modulo 2 vale 50: è il totale di tutti i moduli e va compilato solo nel modulo 1")}
                   .join(u'|')
                   .toStdString()));
}

// A data file's mistakes, each told with its line; the rules around it are still read. A header
// naming columns by step gives one rule per column, "@" standing for each.
TEST(RegoleCoerenza, ErroriDelFileDelleRegole)
{
    const TRegoleCoerenza buone = LeggiRegoleCoerenza(QStringLiteral(
        "; commento\n[RF031001-005/2]\ntipo = coppia\nvalore = @+1\ndato = digitato\ncatalogo = Dato obbligatorio\n"));
    ASSERT_TRUE(buone.Valide()) << buone.Errori.join(u'\n').toStdString();
    QStringList coppie;
    for (const TRegolaCoerenza &r : buone.Regole)
        coppie << r.Campo + QLatin1Char('+') + r.Valore.Testo;
    EXPECT_EQ(coppie, (QStringList{"RF031001+RF031002", "RF031003+RF031004", "RF031005+RF031006"}));

    const struct {
        const char *Testo;
        const char *Errore;
    } casi[] = {
        {"[RF066001]\ntipo = strano\nvalore = 1\ndato = calcolato\ncatalogo = x\n", "riga 1 [RF066001]: tipo sconosciuto: strano"},
        {"[RF066001]\ntipo = uguale\nvalore = 1\ndato = calcolato\n", "riga 1 [RF066001]: mancano le parole del catalogo"},
        {"[RF066001]\ntipo = uguale\nvalore = 1\navviso = si\ndato = calcolato\ncatalogo = x\n", "riga 1 [RF066001]: manca il motivo"},
        {"[RF66]\ntipo = uguale\nvalore = 1\ndato = calcolato\ncatalogo = x\n", "riga 1 [RF66]: campo non valido: RF66"},
        {"[RF066001]\ntipo = uguale\nvalore = RF063001 +\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RF066001]: espressione troncata: RF063001 +"},
        {"[RF066001]\ntipo = uguale\nvalore = RF063001 RF064004\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RF066001]: manca + o - prima di RF064004"},
        {"[RF066001]\ntipo = uguale\nvalore = 1\ndato = forse\ncatalogo = x\n", "riga 1 [RF066001]: dato deve essere calcolato o digitato"},
        {"[RF066001]\ntipo = uguale\nvalore = 1\ndato = calcolato\ncatalogo = x\nvalore = 2\n", "riga 6: chiave ripetuta: valore"},
        {"\n\n[RF066001]\ntipo = uguale\nformula = 1\n", "riga 5: atteso [CAMPO] o una chiave conosciuta = valore: formula = 1"},
        {"[RF066001]\ntipo = assente\nse = RF063001 >< 0\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RF066001]: espressione non valida: < 0"},
        {"[RH014001]\ntipo = uguale\nvalore = RH001-006007[002=]\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RH014001]: filtro non valido: [002=]"},
        {"[RH009002]\ntipo = uguale\nvalore = massimo(RH007001)\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RH009002]: massimo di una sola espressione: massimo(RH007001)"},
        {"[RH009002]\ntipo = uguale\nvalore = massimo(RH007001; RH007002\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RH009002]: manca la parentesi chiusa: massimo(RH007001; RH007002"},
        {"[RH014001]\ntipo = uguale\nvalore = RH001-006007\nmodulo = 0\ndato = calcolato\ncatalogo = x\n",
         "riga 1 [RH014001]: modulo non valido: 0"},
    };
    for (const auto &c : casi) {
        const TRegoleCoerenza r = LeggiRegoleCoerenza(QString::fromUtf8(c.Testo));
        ASSERT_FALSE(r.Errori.isEmpty()) << c.Testo;
        EXPECT_TRUE(r.Errori[0].startsWith(QString::fromUtf8(c.Errore))) << r.Errori[0].toStdString();
        EXPECT_FALSE(r.Valide());
    }
}
