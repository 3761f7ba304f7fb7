// The edition's own definition set (data/): it loads through the real loader without a message,
// every table is created, a second start has nothing to rebuild, and every column name, field id
// and column position that the program uses exists in the table it is used for. The uses are the
// register tools/definizioni/riferimenti.txt; the sections' typed handles are checked against the
// same set by the sections' tests.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"


#include <gtest/gtest.h>

namespace {

// The edition's key in TDefinizioni: leggiDefinizioni stores under it and controllaRiferimenti
// falls back to it, both as written, whereas the names of sibling files are upper-cased on either
// side before they meet.
const QString InfEdizione = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO ".INF");
const QString InfImu = QStringLiteral("ICI-" EDIZIONE_ANNO ".INF");

// The register names sibling editions as the generators do: {anno}, {precedente} and {sigla} are
// the edition's.
QString componiEdizione(QString Testo)
{
    // Testo is the function's own copy, so replacing in place leaves the caller's text alone.
    // "ICI-{anno}.INF" comes out equal to InfImu.
    return Testo.replace(QLatin1String("{anno}"), QLatin1String(EDIZIONE_ANNO))
        .replace(QLatin1String("{precedente}"), QLatin1String(EDIZIONE_ANNO_PRECEDENTE))
        .replace(QLatin1String("{sigla}"), QLatin1String(EDIZIONE_SIGLA));
}

// What the checks need from one table definition. Colonne keeps the order of the definition, which
// Posizione counts on; IdMask holds just the columns that have a positive field id.
struct TDefinizione {
    QString NomeFile;
    QStringList Colonne;
    QHash<int, QString> IdMask;  // field id -> column
};
// By ".inf" (upper case), then by IdRes.
using TDefinizioni = QMap<QString, QMap<int, TDefinizione>>;

// The first section is left out and the others become the columns in the given order, so the
// section at index 1 is position 1 of the register. An empty list gives a definition without
// columns.
TDefinizione daIni(const QString &nomeFile, const TMemIniFile &ini, const QStringList &sezioni)
{
    TDefinizione d{nomeFile, sezioni.mid(1), {}};
    // A missing IdMask reads as 0, and zero or negative ids stay out of the hash. If two columns
    // carried the same id, insert would keep the later one.
    for (const QString &c : d.Colonne)
        if (const int id = ini.ReadInteger(c, QStringLiteral("IdMask"), 0); id > 0)
            d.IdMask.insert(id, c);
    return d;
}

// The edition from ResInfoList, the sibling editions from the file store.
TDefinizioni leggiDefinizioni(const QStringList &sorelle)
{
    TDefinizioni d;
    // Ids can have gaps, hence the null test. The list must still be loaded here, so
    // FreeResInfoList has to wait until this reading is over.
    for (int id = 0; id < NumeroResInfo(); ++id)
        if (const TResInfo *r = GetResInfo(id, 0))
            d[InfEdizione].insert(id, daIni(r->NomeFileRes(), r->MemIniFile(), r->Sections()));
    for (const QString &inf : sorelle) {
        const std::unique_ptr<TMemIniFile> ini = FileTabellaToMemIni(inf);
        // A section whose name is a whole number stands for a table, the number being its IdRes;
        // other sections are passed over.
        for (const QString &s : ini->ReadSections()) {
            bool ok = false;
            const int id = s.toInt(&ok);
            if (!ok)
                continue;
            const QString fileRes = ini->ReadString(s, QStringLiteral("FileRes"));
            const std::unique_ptr<TMemIniFile> res = FileTabellaToMemIni(fileRes);
            // The key is upper-cased because controllaRiferimenti upper-cases the file name it
            // finds in the register before looking it up.
            d[inf.toUpper()].insert(id, daIni(fileRes, *res, res->ReadSectionsRipetute()));
        }
    }
    return d;
}

// Expands "n", "a-b" and "a-b/step", ends included: "10-20/5" gives 10, 15, 20 and "7" gives 7. A
// range that starts above its end gives nothing. The step must be positive, because it alone moves
// the loop on.
QList<int> espandiId(const QStringList &parti)
{
    QList<int> ids;
    for (QString p : parti) {
        int passo = 1;
        // The step is cut off before the dash is looked at: with it still attached, the upper end
        // "20/5" would not convert and would read as 0.
        if (p.contains(u'/')) {
            passo = p.section(u'/', 1).toInt();
            p = p.section(u'/', 0, 0);
        }
        if (p.contains(u'-'))
            for (int i = p.section(u'-', 0, 0).toInt(); i <= p.section(u'-', 1).toInt(); i += passo)
                ids << i;
        else
            ids << p.toInt();
    }
    return ids;
}

// Gathers the problems instead of stopping at the first, so one run reports them together. The
// checks look their table up through definizione, which itself reports a table that is not there.
class TControllo {
public:
    explicit TControllo(const TDefinizioni &d) : m_d(d) {}
    QStringList Problemi;

    void Colonna(const QString &origine, const QString &inf, int id, const QString &colonna)
    {
        const TDefinizione *def = definizione(origine, inf, id);
        // A null def has already been reported, so it adds no second message. Column names are
        // compared without regard to case.
        if (!def || def->Colonne.contains(colonna, Qt::CaseInsensitive))
            return;
        Problemi << origine + QStringLiteral(": IdRes ") + QString::number(id) + QStringLiteral(" non ha la colonna ") + colonna +
                        altrove(inf, [&](const TDefinizione &a) { return a.Colonne.contains(colonna, Qt::CaseInsensitive); });
    }

    // Goes by field id alone: a column that exists but has no positive IdMask in its definition
    // does not count here.
    void IdMask(const QString &origine, const QString &inf, int id, int idMask)
    {
        const TDefinizione *def = definizione(origine, inf, id);
        if (!def || def->IdMask.contains(idMask))
            return;
        Problemi << origine + QStringLiteral(": IdRes ") + QString::number(id) + QStringLiteral(" non ha l'IdMask ") +
                        QString::number(idMask) + altrove(inf, [&](const TDefinizione &a) { return a.IdMask.contains(idMask); });
    }

    void Posizione(const QString &origine, const QString &inf, int id, int posizione, const QString &colonna)
    {
        const TDefinizione *def = definizione(origine, inf, id);
        // The register counts from 1, the list from 0. Outside the list value() gives an empty
        // name, so a position past the end is reported as a mismatch. Unlike in Colonna, case
        // matters here.
        if (def && def->Colonne.value(posizione - 1) != colonna)
            Problemi << origine + QStringLiteral(": IdRes ") + QString::number(id) + QStringLiteral(" ha in posizione ") +
                            QString::number(posizione) + QStringLiteral(" ") + def->Colonne.value(posizione - 1) +
                            QStringLiteral(" e non ") + colonna;
    }

    const TDefinizione *definizione(const QString &origine, const QString &inf, int id)
    {
        // value() returns maps that share their data with the entry in m_d, which is why the two
        // iterators can be compared and the returned pointer outlives them. This holds while the
        // definitions stay unchanged. An unknown inf gives an empty map and ends in the same
        // report as an unknown id.
        const auto it = m_d.value(inf).constFind(id);
        if (it != m_d.value(inf).cend())
            return &it.value();
        Problemi << origine + QStringLiteral(": IdRes ") + QString::number(id) + QStringLiteral(" non definita in ") + inf;
        return nullptr;
    }

private:
    // Looks only at the tables of the same ".inf" and lists their ids in ascending order, as QMap
    // keeps them. With no match the result is empty, so callers append it unconditionally.
    QString altrove(const QString &inf, const std::function<bool(const TDefinizione &)> &ha) const
    {
        QStringList dove;
        const QMap<int, TDefinizione> defs = m_d.value(inf);
        for (auto it = defs.cbegin(); it != defs.cend(); ++it)
            if (ha(it.value()))
                dove << QString::number(it.key());
        return dove.isEmpty() ? QString() : QStringLiteral(" (sta in IdRes ") + dove.join(QStringLiteral(", ")) + u')';
    }

    // A reference, not a copy: the definitions must outlive the checker.
    const TDefinizioni &m_d;
};

// The register: "IdRes colonne: ...", "IdRes id: ...", "IdRes posizione: n nome", optionally
// preceded by the ".inf" of a sibling edition.
QStringList controllaRiferimenti(const QString &testo, const TDefinizioni &d)
{
    TControllo c(d);
    int numero = 0;
    for (const QString &grezza : componiEdizione(testo).split(u'\n')) {
        // Counted before blank and comment lines are skipped, so that a message gives the line's
        // real number in the register.
        ++numero;
        const QString riga = grezza.section(u';', 0, 0).trimmed();
        if (riga.isEmpty())
            continue;
        const QStringList testa = riga.section(u':', 0, 0).split(u' ', Qt::SkipEmptyParts);
        const QStringList valori = riga.section(u':', 1).split(u' ', Qt::SkipEmptyParts);
        const QString inf = testa.size() == 3 ? testa[0].toUpper() : InfEdizione;
        // The id and the kind are taken from the end of the head, so "3 colonne" and
        // "ICI-{anno}.INF 50 colonne" are read by the same two statements.
        const int id = testa.value(testa.size() - 2).toInt();
        const QString cosa = testa.value(testa.size() - 1);
        const QString origine = QStringLiteral("riferimenti.txt:") + QString::number(numero);
        if (cosa == QLatin1String("colonne"))
            for (const QString &v : valori)
                c.Colonna(origine, inf, id, v);
        else if (cosa == QLatin1String("id"))
            for (int i : espandiId(valori.join(u',').split(u',', Qt::SkipEmptyParts)))
                c.IdMask(origine, inf, id, i);
        else if (cosa == QLatin1String("posizione"))
            c.Posizione(origine, inf, id, valori.value(0).toInt(), valori.value(1));
        else
            c.Problemi << origine + QStringLiteral(": riga non riconosciuta");
    }
    return c.Problemi;
}

QString radice()
{
    return QDir(PercorsoDatiTest(QStringLiteral("../.."))).absolutePath() + u'/';
}

// A file that cannot be opened reads as empty text. The caller has to rule that out, since an
// empty register would pass with nothing checked.
QString leggiTesto(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString elenco(const QStringList &problemi)
{
    // One problem per line and "" for none, so comparing with "" makes a failed expectation print
    // the whole list.
    return problemi.join(u'\n');
}

TEST(DbDefinizioniEdizione, SiCaricanoCreanoEUsanoSoloNomiDefiniti)
{
    RICHIEDI_BACKEND();
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    PulisciPrgConf();
    // the names the edition gives: the set arriving is checked as the edition's
    PrgConf.NomeFileRes = InfEdizione;
    PrgConf.NomeFileSQ = QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-SQ.MSK");
    // a fresh start: the installation's set into the file store, the definitions, every table
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    ASSERT_TRUE(CreaResInfoList(InfEdizione));
    ASSERT_TRUE(CreaTabelleDiServizio());
    ASSERT_TRUE(CreaTabelleDiPartenza(true));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    // Keeps the loop below from passing on a nearly empty list.
    ASSERT_GT(NumeroResInfo(), 500);
    for (int id = 0; id < NumeroResInfo(); ++id)
        if (EsisteResInfo(id)) {
            EXPECT_TRUE(EsisteTabella(GetNomeTabellaRes(id), false)) << id;
        }

    // a second start rebuilds nothing
    FreeResInfoList();
    ASSERT_TRUE(AggiornaFileTabelleDiSistema());
    ASSERT_TRUE(CreaResInfoList(InfEdizione));
    {
        // Lives only in this block, after the definitions are loaded again, so that it records the
        // second table run and not the first.
        TEventiRegistrati eventi;
        ASSERT_TRUE(CreaTabelleDiPartenza(true));
        EXPECT_TRUE(eventi.Di(MSG_BEFORE_CREATE_FILE_DBF).isEmpty());
        EXPECT_TRUE(eventi.Di(MSG_BEFORE_RESTRUCTURE_FILE_DBF).isEmpty());
        // The checks that were begun must be the ones that were finished, in the same order.
        EXPECT_EQ(eventi.Di(MSG_BEFORE_CHECK_FILE_DBF), eventi.Di(MSG_AFTER_CHECK_FILE_DBF));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();

    // the reference tables' loader writes columns that fit the definitions
    for (const QString &tabella : TabelleRiferimento()) {
        const int id = GetIdResDaNomeTabella(tabella);
        if (id < 0)
            continue;
        const TListaCampiDef definite = GetListaCampiTabella(tabella);
        for (const TCampoDef &c : CampiTabellaRiferimento(tabella)) {
            const auto d = std::find_if(definite.cbegin(), definite.cend(),
                                        [&](const TCampoDef &x) { return x.Nome.compare(c.Nome, Qt::CaseInsensitive) == 0; });
            // Fatal on purpose: the next line dereferences d.
            ASSERT_NE(d, definite.cend()) << tabella.toStdString() << "." << c.Nome.toStdString();
            // The defined column may be wider than what the loader writes, not narrower.
            EXPECT_GE(d->Size, c.Size) << tabella.toStdString() << "." << c.Nome.toStdString();
        }
    }

    // every name the program uses stands in the table it is used for
    const TDefinizioni definizioni = leggiDefinizioni(
        {InfImu, QStringLiteral("ICI-" EDIZIONE_ANNO_PRECEDENTE ".INF"), QStringLiteral("F24-v12.INF")});
    const QString riferimenti = leggiTesto(radice() + QStringLiteral("tools/definizioni/riferimenti.txt"));
    ASSERT_FALSE(riferimenti.isEmpty());
    EXPECT_EQ(elenco(controllaRiferimenti(riferimenti, definizioni)).toStdString(), "");
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    FreeResInfoList();
}

// The check itself fails on a planted mismatch, naming where the name really stands.
TEST(DbDefinizioniEdizione, IlControlloTrovaNomiMancantiOAltrove)
{
    // A set made by hand: the check takes its text and definitions as arguments, so no archive or
    // register file is needed.
    TDefinizioni d;
    d[InfEdizione][3] = {QStringLiteral("fr.res"), {QStringLiteral("key1"), QStringLiteral("statosq"), QStringLiteral("denominazi")},
                         {{101, QStringLiteral("denominazi")}}};
    d[InfEdizione][4] = {QStringLiteral("rf.res"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf001001")},
                         {{105, QStringLiteral("rf001001")}}};
    d[InfImu][50] = {QStringLiteral("terreni.res"), {QStringLiteral("key1")}, {}};

    EXPECT_EQ(controllaRiferimenti(QStringLiteral("; commento\n3 colonne: key1 rf001001\n4 id: 105 101\n"
                                                  "3 posizione: 2 denominazi\nICI-{anno}.INF 50 colonne: key2\n7 colonne: key1\n"),
                                   d),
              (QStringList{QStringLiteral("riferimenti.txt:2: IdRes 3 non ha la colonna rf001001 (sta in IdRes 4)"),
                           QStringLiteral("riferimenti.txt:3: IdRes 4 non ha l'IdMask 101 (sta in IdRes 3)"),
                           QStringLiteral("riferimenti.txt:4: IdRes 3 ha in posizione 2 statosq e non denominazi"),
                           QStringLiteral("riferimenti.txt:5: IdRes 50 non ha la colonna key2"),
                           QStringLiteral("riferimenti.txt:6: IdRes 7 non definita in ") + InfEdizione}));
}

} // namespace
