/*
 * Checks the in-memory settings file TMemIniFile and the routines built round it, which read or
 * write one value by file name or turn an object into text and back. The object holds the lines of
 * a file, and changes stay in memory until UpdateFile writes them. The tests compare the bytes on
 * disk, because an update has to leave the lines it did not change as they were, in the file's own
 * encoding and line ends. Where the constructor throws for a file it refuses, ReadStringToIni
 * shows a message and gives the default.
 */
#include "foundation/core/formati/fileini.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/file/operazionifile.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

namespace {
// The copy takes over the permissions of its source, so a read-only data file would give a copy
// the tests could not rewrite; hence the permissions set afterwards.
QString copiaFixture(const QTemporaryDir &cartella, const QString &nome)
{
    const QString copia = cartella.filePath(nome);
    QFile::copy(PercorsoDatiTest(QStringLiteral("ini/") + nome), copia);
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    return copia;
}
} // namespace

TEST(IniFile, RiscritturaIdenticaEdOrdine)
{
    QTemporaryDir cartella;
    const QString nome = copiaFixture(cartella, QStringLiteral("ordinato.ini"));
    const QByteArray originale = LeggiFileProva(nome);
    // Tells a replaced file from one left alone: putting a new file in its place gives another
    // inode number, no write keeps the same one. It answers 0 if stat fails.
    const auto inode = [&nome] {
        struct stat s = {};
        return ::stat(QFile::encodeName(nome).constData(), &s) == 0 ? s.st_ino : ino_t(0);
    };
    const ino_t primo = inode();
    TMemIniFile ini(nome);
    ini.UpdateFile();
    EXPECT_EQ(LeggiFileProva(nome), originale);
    // the same bytes are not written again: the file is the one it was
    EXPECT_EQ(inode(), primo);

    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Globale"), QStringLiteral("Elenco")}));
    // The line on disk is "Nome = Studio Rossi " in [Globale]: case is ignored and the spaces
    // round the value are dropped. Of the next two, a key present with no value gives the empty
    // string, and only a missing key gives the default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("GLOBALE"), QStringLiteral("nome")), QStringLiteral("Studio Rossi"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Globale"), QStringLiteral("Vuoto"), QStringLiteral("d")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Globale"), QStringLiteral("Altro"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Elenco")), (QStringList{QStringLiteral("RG")}));
    // ReadSection listed only the line with an equals sign; ReadSectionValues also gives those
    // without, RF among them, but leaves out the comment.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("elenco")),
              (QStringList{QStringLiteral("RF"), QStringLiteral("RG=2"), QStringLiteral("voce senza uguale")}));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("elenco"), QStringLiteral("rg")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("elenco"), QStringLiteral("RF")));

    // A changed value rewrites only its own line, in the key's letter case; a new key goes after
    // the section's last line, before the blank line; a new section at the end.
    ini.WriteString(QStringLiteral("globale"), QStringLiteral("NOME"), QStringLiteral("Studio Bianchi"));
    ini.WriteInteger(QStringLiteral("Elenco"), QStringLiteral("Nuova"), 7);
    ini.WriteBool(QStringLiteral("Finale"), QStringLiteral("Attivo"), true);
    ini.UpdateFile();
    // The expected text is the original bytes with three edits, so any other byte that changed
    // would show. The rewritten line loses the spaces round the equals sign and keeps Nome
    // although NOME was asked for, and the new section gets a blank line before it.
    QByteArray atteso = originale;
    atteso.replace("Nome = Studio Rossi \r\n", "Nome=Studio Bianchi\r\n");
    atteso.replace("voce senza uguale\r\n", "voce senza uguale\r\nNuova=7\r\n");
    atteso += "\r\n[Finale]\r\nAttivo=1\r\n";
    EXPECT_EQ(LeggiFileProva(nome), atteso);
    EXPECT_NE(inode(), primo);

    TMemIniFile riletto(nome);
    EXPECT_EQ(riletto.ReadInteger(QStringLiteral("Elenco"), QStringLiteral("nuova")), 7);
    EXPECT_TRUE(riletto.ReadBool(QStringLiteral("finale"), QStringLiteral("attivo")));
    EXPECT_EQ(riletto.ReadInteger(QStringLiteral("Globale"), QStringLiteral("Nome"), -1), -1);

    riletto.EraseSection(QStringLiteral("GLOBALE"));  // both blocks of the section go
    riletto.DeleteKey(QStringLiteral("Elenco"), QStringLiteral("RG"));
    EXPECT_FALSE(riletto.SectionExists(QStringLiteral("Globale")));
    // The comment above the first section belongs to no section and stays when [Globale] is
    // erased. riletto is not written back, so this looks at the lines in memory.
    EXPECT_EQ(riletto.GetStrings(),
              (QStringList{QStringLiteral("; impostazioni dello studio"), QStringLiteral("[Elenco]"), QStringLiteral("RF"),
                           QStringLiteral("; commento"), QStringLiteral("voce senza uguale"), QStringLiteral("Nuova=7"),
                           QString(), QStringLiteral("[Finale]"), QStringLiteral("Attivo=1")}));
}

TEST(IniFile, CodificaDelFileConservata)
{
    QTemporaryDir cartella;
    const QString nome = copiaFixture(cartella, QStringLiteral("ansi.ini"));
    TMemIniFile ini(nome);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Sezione"), QStringLiteral("Città")), QStringLiteral("Forlì"));
    ini.WriteString(QStringLiteral("Sezione"), QStringLiteral("Nota"), QStringLiteral("però"));
    ini.UpdateFile();
    // The fixture uses one byte per accented letter, and the added line follows it: ò is the
    // single byte F2 here, while the new file below holds it as the two UTF-8 bytes C3 B2.
    EXPECT_EQ(LeggiFileProva(nome), QByteArray("[Sezione]\nCitt\xe0=Forl\xec\nNota=per\xf2\n"));

    // A new file is UTF-8; a value cannot break its line.
    TMemIniFile nuovo(cartella.filePath(QStringLiteral("nuovo.ini")));
    // CR and LF each become a space, which is why two spaces stand before bis in the expected
    // bytes. Otherwise bis would start a line of its own.
    nuovo.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("però\r\nbis"));
    nuovo.UpdateFile();
    EXPECT_EQ(LeggiFileProva(nuovo.FileName()), QByteArray("[S]\nK=per\xc3\xb2  bis\n"));
}

TEST(IniFile, RoutineSuFileEInMemoria)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("a.ini"));
    EXPECT_EQ(ReadStringToIni(nome, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));
    WriteStringToIni(nome, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_EQ(ReadStringToIni(nome, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("v"));

    EXPECT_TRUE(UpdateMemIniFile(nullptr));
    auto ini = StringToMemIniFile(QStringLiteral("[A]\nx=1\n"));
    ASSERT_TRUE(ini);
    EXPECT_TRUE(ini->FileName().isEmpty());
    QString testo;
    MemIniFileToString(ini.get(), testo);
    // Text goes in with LF and comes out with CRLF and a final line end; SetMemIniFile below takes
    // CRLF and a last line without an end. It replaces the content, so [A] is gone.
    EXPECT_EQ(testo, QStringLiteral("[A]\r\nx=1\r\n"));
    SetMemIniFile(ini.get(), QStringLiteral("[B]\r\ny=2"));
    EXPECT_EQ(ini->ReadString(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("2"));
    EXPECT_FALSE(ini->SectionExists(QStringLiteral("A")));
    // testo still holds the earlier text, so a null object has to empty it.
    MemIniFileToString(nullptr, testo);
    EXPECT_TRUE(testo.isEmpty());

    auto daFile = OpenMemIniFile(nome);
    ASSERT_TRUE(daFile);
    daFile->WriteString(QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("w"));
    EXPECT_TRUE(UpdateMemIniFile(daFile.get()));
    EXPECT_EQ(LeggiFileProva(nome), QByteArray("[S]\nK=v\nK2=w\n"));

    // A file that cannot be written is reported with its context.
    WriteStringToIni(cartella.filePath(QStringLiteral("manca/a.ini")), QStringLiteral("S"), QStringLiteral("K"),
                     QStringLiteral("v"));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli().constLast().contains(QStringLiteral("WriteStringToIni")));
    EXPECT_TRUE(host.Dettagli().constLast().contains(QStringLiteral("Ident: K")));
}

TEST(IniFile, NomiCheNonSiRileggonoRifiutati)
{
    // A name is refused when the line written for it would not read back as that name: with key
    // a=b the line a=b=valore would be read as key a, a leading semicolon makes a comment, and a
    // line break would start another line. The same characters pass where they cannot be misread,
    // as in a;b or in a section named S=1.
    struct Caso { const char *sezione, *chiave; bool accettato; } casi[] = {
        {"S", "a\nb", false},
        {"S", "a\r\n[Iniettata]\r\nx", false},
        {"S\n[X]", "k", false},
        {"S\r", "k", false},
        {"S", "a=b", false},
        {"S", ";commento", false},
        {"S", " [X]", false},
        {"S", "", false},
        {"S", "  ", false},
        {"S", "chiave con spazi", true},
        {"S", "a;b", true},
        {"S", "a[b]", true},
        {"a]b", "k", true},
        {"[x", "k", true},
        {"S=1", "k", true},
        {";s", "k", true}};
    QTemporaryDir cartella;
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        const QString nome = cartella.filePath(QStringLiteral("nomi.ini"));
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[S]\nK=v\n");
        f.close();
        const QString sezione = QString::fromUtf8(c.sezione), chiave = QString::fromUtf8(c.chiave);
        WriteStringToIni(nome, sezione, chiave, QStringLiteral("valore"));
        const QByteArray dopoUna = LeggiFileProva(nome);
        WriteStringToIni(nome, sezione, chiave, QStringLiteral("valore"));
        // a second write changes nothing: the file does not grow
        EXPECT_EQ(LeggiFileProva(nome), dopoUna) << c.sezione << "|" << c.chiave;
        if (c.accettato) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << c.sezione << "|" << c.chiave;
            EXPECT_EQ(ReadStringToIni(nome, sezione, chiave, QString()), QStringLiteral("valore")) << c.sezione << "|" << c.chiave;
        } else {
            EXPECT_EQ(dopoUna, QByteArray("[S]\nK=v\n")) << c.sezione << "|" << c.chiave;
            EXPECT_EQ(host.Mostrati.size(), 2) << c.sezione << "|" << c.chiave;
            EXPECT_TRUE(host.Dettagli().join(u'|').contains(QStringLiteral("WriteStringToIni")));
        }
        // Whatever the name, the key that was there before must keep its value.
        EXPECT_EQ(TMemIniFile(nome).ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("v"));
    }
}

TEST(IniFile, SoloFileOrdinariDiDimensioneSensata)
{
    QTemporaryDir cartella;
    const QString tubo = cartella.filePath(QStringLiteral("tubo.ini"));
    // Opening a pipe with no writer waits for one, so a reader that opened it before checking its
    // kind would hang here. The link to /dev/zero would give bytes without end, and has to be
    // judged by what it points to.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
    const QString dispositivo = cartella.filePath(QStringLiteral("zero.ini"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dispositivo));
    const QString lunga = cartella.filePath(QStringLiteral("lunga.ini"));
    QFile f(lunga);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\nK=");
    // With K= in front the line is two characters over the limit.
    f.write(QByteArray(LunghezzaMassimaRigaTesto, 'x'));
    f.close();
    const QString grande = cartella.filePath(QStringLiteral("grande.ini"));
    QFile g(grande);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    ASSERT_TRUE(g.resize(DimensioneMassimaFileTesto + 1));
    g.close();
    for (const QString &nome : {tubo, dispositivo, lunga, grande}) {
        TMessaggiScriptati host;
        // refused at once, with the file named, and the default answered
        EXPECT_THROW(TMemIniFile{nome}, EEccezione) << nome.toStdString();
        EXPECT_EQ(ReadStringToIni(nome, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Testi()[0].contains(nome)) << host.Testi()[0].toStdString();
    }
    // a line just within the limit is read
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[S]\nK=");
    // K= takes two characters, so the line is exactly as long as the limit, which is therefore
    // still allowed.
    f.write(QByteArray(LunghezzaMassimaRigaTesto - 2, 'x'));
    f.close();
    EXPECT_EQ(TMemIniFile(lunga).ReadString(QStringLiteral("S"), QStringLiteral("K")).size(), LunghezzaMassimaRigaTesto - 2);
}

TEST(IniFile, NumeroDelContenutoCambiaAdOgniModifica)
{
    TMemIniFile ini;
    ini.SetStrings({QStringLiteral("[a]"), QStringLiteral("x=1"), QStringLiteral("y=2"), QStringLiteral("[b]"), QStringLiteral("z=3")});
    QSet<quint64> visti{ini.Versione()};
    // The cases run in this order on the same object and each starts from what the previous one
    // left; deleting a key that is not there counts as no change.
    const struct {
        const char *Cosa;
        std::function<void(TMemIniFile &)> Fai;
        bool Cambia;
    } casi[] = {
        {"lettura", [](TMemIniFile &i) { (void)i.ReadString(QStringLiteral("a"), QStringLiteral("x")); (void)i.ReadSectionValues(QStringLiteral("a")); }, false},
        {"chiave tolta che non c'è", [](TMemIniFile &i) { i.DeleteKey(QStringLiteral("a"), QStringLiteral("w")); }, false},
        {"valore scritto", [](TMemIniFile &i) { i.WriteString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("9")); }, true},
        {"chiave nuova", [](TMemIniFile &i) { i.WriteInteger(QStringLiteral("c"), QStringLiteral("n"), 1); }, true},
        {"chiave tolta", [](TMemIniFile &i) { i.DeleteKey(QStringLiteral("a"), QStringLiteral("y")); }, true},
        {"sezione tolta", [](TMemIniFile &i) { i.EraseSection(QStringLiteral("b")); }, true},
        {"testo sostituito", [](TMemIniFile &i) { i.SetStrings({QStringLiteral("[a]")}); }, true},
        {"svuotato", [](TMemIniFile &i) { i.Clear(); }, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Cosa);
        const quint64 prima = ini.Versione();
        c.Fai(ini);
        EXPECT_EQ(ini.Versione() != prima, c.Cambia);
        // a number never comes back, not even for another object
        if (c.Cambia)
            EXPECT_FALSE(visti.contains(ini.Versione()));
        visti << ini.Versione();
    }
    TMemIniFile copia = ini;
    // A copy has equal content and shares the number; once it is written to, further down, its
    // number parts from that of ini.
    EXPECT_EQ(copia.Versione(), ini.Versione());
    TMemIniFile spostata = std::move(copia);
    EXPECT_EQ(spostata.Versione(), ini.Versione());
    EXPECT_EQ(copia.Versione(), ini.Versione());  // a copy: what was moved from keeps its content
    EXPECT_EQ(copia.GetStrings(), ini.GetStrings());
    copia.WriteString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_NE(copia.Versione(), ini.Versione());
    // ini was emptied by the last case, so both are empty, and yet the new object has a number not
    // seen before.
    EXPECT_FALSE(visti.contains(TMemIniFile().Versione()));
}

// Sections and keys are found whatever their case, accented letters included; of two equal keys
// the first is read, also after new keys are added to the section and after one is deleted.
TEST(IniFile, ChiaviSenzaRiguardoAlleMaiuscole)
{
    TMemIniFile ini;
    ini.SetStrings({QStringLiteral("[Attività]"), QStringLiteral("Città = Forlì"), QStringLiteral("tipo=A"),
                    QStringLiteral("TIPO=B"), QString(), QStringLiteral("[Straße]"), QStringLiteral("Nr=1")});
    // Finds the section despite the capital accented letter, so the line joins the existing
    // section after TIPO=B and before the blank line.
    ini.WriteInteger(QStringLiteral("ATTIVITÀ"), QStringLiteral("Len"), 6);
    ini.WriteString(QStringLiteral("attività"), QStringLiteral("Maschera"), QStringLiteral("m"));
    // Case is compared letter by letter: STRASSE does not find Straße, as ß is not taken for SS,
    // and Attivita without the accent is another name. An empty expected value means that nothing
    // was found.
    struct Caso {
        const char *sezione, *chiave, *atteso;
    } casi[] = {{"attività", "CITTÀ", "Forlì"}, {"ATTIVITÀ", "Tipo", "A"}, {"Attività", "len", "6"},
                {"ATTIVITà", "MASCHERA", "m"},   {"STRASSE", "nr", ""},    {"straße", "NR", "1"},
                {"Attivita", "tipo", ""}};
    for (const Caso &c : casi)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.sezione), QString::fromUtf8(c.chiave)), QString::fromUtf8(c.atteso))
            << c.sezione << " " << c.chiave;
    EXPECT_EQ(ini.ReadSection(QStringLiteral("attività")),
              (QStringList{QStringLiteral("Città"), QStringLiteral("tipo"), QStringLiteral("TIPO"), QStringLiteral("Len"),
                           QStringLiteral("Maschera")}));
    // Deletes only the first of the two equal keys, tipo=A, so TIPO=B then answers for both
    // spellings. The lines after it move up, and Maschera must still be found at its new place.
    ini.DeleteKey(QStringLiteral("Attività"), QStringLiteral("TIPO"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("attività"), QStringLiteral("tipo")), QStringLiteral("B"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("attività"), QStringLiteral("maschera")), QStringLiteral("m"));
    EXPECT_EQ(ini.GetStrings().mid(0, 6),
              (QStringList{QStringLiteral("[Attività]"), QStringLiteral("Città = Forlì"), QStringLiteral("TIPO=B"),
                           QStringLiteral("Len=6"), QStringLiteral("Maschera=m"), QString()}));
}

// A long section (its keys are found through a hash) answers as a short one.
TEST(IniFile, SezioneLungaComeUnaCorta)
{
    QStringList righe{QStringLiteral("[Lunga]")};
    for (int i = 0; i < 40; ++i)
        righe << QStringLiteral("Campo%1=%1").arg(i);
    // Index 0 is the heading, so CampoN stands at N + 1 and the insertion at 31 puts the second
    // CAMPO5 just before Campo30, well after the first.
    righe.insert(31, QStringLiteral("CAMPO5=ripetuto"));
    TMemIniFile ini;
    ini.SetStrings(righe);
    EXPECT_TRUE(ini.ChiaviRipetute(QStringLiteral("lunga")));
    for (int i : {0, 5, 24, 25, 39})
        EXPECT_EQ(ini.ReadString(QStringLiteral("LUNGA"), QStringLiteral("campo%1").arg(i)), QString::number(i)) << i;
    // Writing after the lookups checks that the hash follows the changes: a new key goes to the
    // end, and campo39 is changed on its own line, so Nuovo stays last.
    ini.WriteString(QStringLiteral("lunga"), QStringLiteral("Nuovo"), QStringLiteral("n"));
    ini.WriteString(QStringLiteral("lunga"), QStringLiteral("campo39"), QStringLiteral("x"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Lunga"), QStringLiteral("NUOVO")), QStringLiteral("n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Lunga"), QStringLiteral("Campo39")), QStringLiteral("x"));
    EXPECT_EQ(ini.GetStrings().last(), QStringLiteral("Nuovo=n"));
    // With the first of the two gone the second answers, and no key is repeated any more.
    ini.DeleteKey(QStringLiteral("lunga"), QStringLiteral("campo5"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Lunga"), QStringLiteral("Campo5")), QStringLiteral("ripetuto"));
    EXPECT_FALSE(ini.ChiaviRipetute(QStringLiteral("lunga")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("lunga"), QStringLiteral("campo40")));
}
