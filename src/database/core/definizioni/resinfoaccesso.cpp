// Readers of the loaded definitions.

#include "database/core/definizioni/resesterne.h"
#include "database/core/definizioni/resinfo.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "database/core/filestore/filestore.h"

#include <QFileInfo>

namespace {

// Backslashes become slashes first, so one search for the last slash serves both path styles. With
// no slash lastIndexOf gives -1 and mid(0) returns the whole name; "dati\clienti.dbf" gives
// "clienti.dbf".
QString senzaCartella(const QString &nome)
{
    QString n = nome;
    n.replace(u'\\', u'/');
    return n.mid(n.lastIndexOf(u'/') + 1);
}

} // namespace

// A non-empty NomeFileInf wins over the loaded definitions. When neither gives a table the result
// is an empty string, which callers such as VerificaStruttura test instead of an error.
QString GetNomeTabellaRes(int IdRes, quint8 Modo, const QString &NomeFileInf)
{
    if (!NomeFileInf.isEmpty())
        return GetNomeTabellaResEsterna(IdRes, Modo, NomeFileInf);
    const TResInfo *res = GetResInfo(IdRes, Modo);
    return res ? res->GetNomeTabella() : QString();
}

QString GetNomeFileRes(int IdRes, quint8 Modo)
{
    const TResInfo *res = GetResInfo(IdRes, Modo);
    return res ? res->NomeFileRes().toLower() : QString();
}

bool IsTabellaElementi(int IdRes)
{
    const TResInfo *res = GetResInfo(IdRes, 0);
    // Section 0 is not a column, so section 2 is the second column. The count is tested before
    // GetSection(2) is asked for, and the match on "key2" is case-sensitive.
    return res && res->SectionCount() >= 3 && res->GetSection(2) == QLatin1String("key2");
}

int GetIdResDaNomeTabella(const QString &Nome)
{
    const QString cercato = senzaCartella(Nome);
    for (int id = 0; id < NumeroResInfo(); ++id) {
        const TResInfo *res = GetResInfo(id, 0);
        if (!res)
            continue;
        const QString tabella = senzaCartella(res->GetNomeTabella());
        const qsizetype punto = tabella.lastIndexOf(u'.');
        // Folder and extension are dropped from the definition's name, but only the folder from
        // Nome, so Nome must come without extension: "clienti" finds "dati/clienti.dbf". When two
        // definitions share a table, the lowest id is returned.
        if ((punto < 0 ? tabella : tabella.left(punto)).compare(cercato, Qt::CaseInsensitive) == 0)
            return id;
    }
    return -1;
}

QString ReadStringRes(int IdRes, const QString &Sezione, const QString &Identificativo, const QString &Default)
{
    const TResInfo *res = GetResInfo(IdRes, 0);
    // Default covers two cases: no definition for IdRes, and whatever the ini reader falls back on
    // it for.
    return res ? res->MemIniFile().ReadString(Sezione, Identificativo, Default) : Default;
}

int ReadIntegerRes(int IdRes, const QString &Sezione, const QString &Identificativo, int Default)
{
    const TResInfo *res = GetResInfo(IdRes, 0);
    return res ? res->MemIniFile().ReadInteger(Sezione, Identificativo, Default) : Default;
}

bool ReadBoolRes(int IdRes, const QString &Sezione, const QString &Identificativo, bool Default)
{
    const TResInfo *res = GetResInfo(IdRes, 0);
    return res ? res->MemIniFile().ReadBool(Sezione, Identificativo, Default) : Default;
}

void SetViewListaRes(int IdRes, const QString &ListaNomeCampi, int SortOrder, const QString &GroupField, const QString &Detail)
{
    TResInfo *res = GetResInfo(IdRes, 0);
    if (!res)
        return;
    TMemIniFile &ini = res->MemIniFile();
    // An empty field list is stored as "*". The four values go into the definition's ini in
    // memory, where ReadStringRes and its companions look them up.
    ini.WriteString(SezioneGlobaleRes, QStringLiteral("ViewListaNomeCampi"), ListaNomeCampi.isEmpty() ? QStringLiteral("*") : ListaNomeCampi);
    ini.WriteInteger(SezioneGlobaleRes, QStringLiteral("ViewListaSortOrder"), SortOrder);
    ini.WriteString(SezioneGlobaleRes, QStringLiteral("ViewListaGroupField"), GroupField);
    ini.WriteString(SezioneGlobaleRes, QStringLiteral("ViewListaDetail"), Detail);
}

void SetFileMSKRes(int IdRes, const QString &FileMSK)
{
    if (TResInfo *res = GetResInfo(IdRes, 0))
        res->MemIniFile().WriteString(SezioneGlobaleRes, QStringLiteral("FileMSK"), FileMSK);
}

QString GetNomiCampiRes(int IdRes, int N)
{
    const TResInfo *res = GetResInfo(IdRes, 0);
    if (!res)
        return QString();
    const int colonne = res->SectionCount() - 1;
    // Zero, a negative N or one beyond the columns means all of them. With four sections there are
    // three columns: N = 2 joins sections 1 and 2, while N = 0 or 9 joins all three.
    const int quante = N <= 0 || N > colonne ? colonne : N;
    return res->Sections().mid(1, quante).join(QLatin1Char(','));
}

std::optional<QStringList> GetListaTabelleRes(bool Ordinata)
{
    // Nullopt means that nothing is loaded or the reading failed; an empty list means that the
    // loaded definitions name no table.
    if (NumeroResInfo() == 0)
        return std::nullopt;
    try {
        QStringList nomi;
        for (int id = 0; id < NumeroResInfo(); ++id)
            if (const TResInfo *res = GetResInfo(id, 0)) {
                const QString nome = res->GetNomeTabella();
                if (!nome.isEmpty())
                    nomi << nome;
            }
        // Repeated names are removed only in the sorted list; the unsorted one keeps id order and
        // its duplicates.
        if (Ordinata) {
            nomi.sort(Qt::CaseInsensitive);
            nomi.removeDuplicates();
        }
        return nomi;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetListaTabelleRes"), QString());
        return std::nullopt;
    }
}

QString GetNomeTabellaDaFileRes(const QString &NomeFileRes)
{
    try {
        // Reads the given file itself, not the loaded definitions, so the id need not be known.
        const std::unique_ptr<TMemIniFile> ini = FileTabellaToMemIni(NomeFileRes);
        return ini ? ini->ReadString(SezioneGlobaleRes, QStringLiteral("FileDBF")).toLower() : QString();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetNomeTabellaDaFileRes"), QStringLiteral("Nome file res: ") + NomeFileRes);
        return QString();
    }
}
