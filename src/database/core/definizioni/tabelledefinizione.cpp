/*
 * Turns ".res" definitions into database tables and indexes. A definition comes either from the
 * loaded set, by IdRes, or from a stored file parsed on the spot. Both routes read the columns
 * through listaCampi and the uniqueness flag through indiceUnico, then hand them to UniDB, which
 * does the actual creation. Each creating function checks the connection before it uses UniDB. The
 * last function hooks the IdRes route into index creation by table name.
 */
#include "database/core/definizioni/tabelledefinizione.h"

#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"

namespace {

// Columns of a ".res" text: every section after "globale". A section without a valid type stops
// the reading with a message; the list keeps its length.
TListaCampiDef listaCampi(const TMemIniFile &ini, const QStringList &sezioni, const QStringList &intestazione)
{
    // Section 0 describes the table, so it gets no column. The qMax keeps the size at 0 when there
    // are no sections at all, where the subtraction gives -1.
    TListaCampiDef lista(qMax<qsizetype>(sezioni.size() - 1, 0));
    for (int i = 1; i < sezioni.size(); ++i) {
        const QString &s = sezioni[i];
        const QString tipo = ini.ReadString(s, QStringLiteral("TipoCampo"), QStringLiteral(" ")).toUpper();
        // A missing "TipoCampo" gives the default blank, but a key that is present and empty can
        // give an empty string, on which front() must not be called.
        const QChar lettera = tipo.isEmpty() ? QChar(u' ') : tipo.front();
        const TTipoCampo t = ParadoxToTipoCampo(lettera);
        if (t == tcUnknown) {
            ViewMessaggio(intestazione + QStringList{QStringLiteral("Index: ") + QString::number(i),
                                                     QStringLiteral("Nome campo : ") + s,
                                                     QStringLiteral("Tipo campo non trovato: ") + lettera},
                          QString(), tmInformazione);
            // The entries from i - 1 on keep their initial value. With "globale" and three
            // columns, a bad second one returns three entries of which only the first is filled.
            return lista;
        }
        // Section i fills entry i - 1. A length is read for text columns only; the other types
        // carry 0.
        lista[i - 1] = {s, t, t == tcText ? ini.ReadInteger(s, QStringLiteral("LenCampo"), 0) : 0};
    }
    return lista;
}

bool indiceUnico(const TMemIniFile &ini)
{
    // A definition without the key counts as unique.
    return ini.ReadBool(SezioneGlobaleRes, QStringLiteral("Index"), true);
}

} // namespace

TListaCampiDef GetListaCampiTabella(int IdRes)
{
    try {
        const TResInfo *res = GetResInfo(IdRes, 1);
        if (!res)
            return TListaCampiDef();
        return listaCampi(res->MemIniFile(), res->Sections(),
                          {QStringLiteral("Nome funzione: GetListaCampiTabella"), QStringLiteral("IdRes: ") + QString::number(IdRes)});
    } catch (...) {
        // An exception ends here as a message and an empty list, which CreaTabellaDaIdRes takes as
        // a failure.
        ViewEccezioneTesto(QStringLiteral("GetListaCampiTabella"), QStringLiteral("IdRes: ") + QString::number(IdRes));
        return TListaCampiDef();
    }
}

bool CreaTabellaDaIdRes(int IdRes, const QString &, const QString &NomeAlternativo, bool GeneraMessaggio, bool GeneraIndice)
{
    if (!UniDBConnesso())
        return false;
    const TResInfo *res = GetResInfo(IdRes, 1);
    if (!res)
        return false;
    const QString nome = NomeAlternativo.isEmpty() ? res->GetNomeTabella() : NomeAlternativo;
    if (nome.isEmpty())
        return false;
    const TListaCampiDef lista = GetListaCampiTabella(IdRes);
    // Reading stops at the first bad column, so testing the last entry is enough to spot a list
    // cut short, without going through them all.
    if (lista.isEmpty() || lista.last().Tipo == tcUnknown)
        return false;
    return UniDB->CreaTabellaDaDefinizione(IdRes, nome, lista, indiceUnico(res->MemIniFile()), GeneraMessaggio, GeneraIndice);
}

bool CreaIndiceDaIdRes(int IdRes)
{
    if (!UniDBConnesso())
        return false;
    const TResInfo *res = GetResInfo(IdRes, 0);
    const QString nome = res ? res->GetNomeTabella() : QString();
    // Also covers a missing definition: nome is then empty, so res is not null below.
    if (nome.isEmpty())
        return false;
    return UniDB->CreaIndiceDaListaCampi(nome, GetListaCampiTabella(IdRes), indiceUnico(res->MemIniFile()),
                                         QStringLiteral("CreaIndiceDaIdRes"));
}

namespace {

// Runs Azione on the table name and the text of a stored ".res" (loaded or not); false when the
// file or its table name is missing, or after a failure reported under Funzione.
bool conFileRes(const QString &NomeFileRes, const QString &Funzione,
                const std::function<bool(const QString &Nome, const TMemIniFile &Ini)> &Azione)
{
    if (!UniDBConnesso())
        return false;
    // Declared outside the try so that the handler can name the table; it is still empty there if
    // reading the file itself threw.
    QString nome;
    try {
        const std::unique_ptr<TMemIniFile> ini = FileTabellaToMemIni(NomeFileRes);
        if (!ini)
            return false;
        nome = ini->ReadString(SezioneGlobaleRes, QStringLiteral("FileDBF")).toLower();
        // Azione runs inside the try and while ini is alive, so its exceptions are reported here
        // too and it may use the reference only during the call.
        return !nome.isEmpty() && Azione(nome, *ini);
    } catch (...) {
        ViewEccezioneTesto(Funzione, QStringLiteral("Nome tabella: ") + nome);
        return false;
    }
}

} // namespace

bool CreaIndiceDaFileRes(const QString &NomeFileRes)
{
    return conFileRes(NomeFileRes, QStringLiteral("CreaIndiceDaFileRes"), [](const QString &nome, const TMemIniFile &ini) {
        if (!EsisteTabella(nome, false))
            return true;
        const TListaCampiDef lista = listaCampi(ini, ini.ReadSectionsRipetute(), {QStringLiteral("Nome funzione: GetListaTabella")});
        return UniDB->CreaIndiceDaListaCampi(nome, lista, indiceUnico(ini), QStringLiteral("CreaIndiceDaFileRes"));
    });
}

bool CreaTabellaDaFileRes(const QString &NomeFileRes)
{
    return conFileRes(NomeFileRes, QStringLiteral("CreaTabellaDaFileRes"), [&](const QString &nome, const TMemIniFile &ini) {
        if (EsisteTabella(nome, false))
            return true;
        const TListaCampiDef lista = listaCampi(ini, ini.ReadSectionsRipetute(),
                                                {QStringLiteral("Nome funzione: CreaTabellaDaFileRes"),
                                                 QStringLiteral("Nome file: ") + NomeFileRes});
        if (lista.isEmpty() || lista.last().Tipo == tcUnknown)
            return false;
        // There is no IdRes to pass for a definition read straight from a file, hence -1.
        return UniDB->CreaTabellaDaDefinizione(-1, nome, lista, indiceUnico(ini), false, true);
    });
}

void ImpostaIndiciDaDefinizioni()
{
    ImpostaCreaIndiceDaDefinizione([](const QString &NomeTabella) -> std::optional<bool> {
        const int id = GetIdResDaNomeTabella(NomeTabella);
        // No value means that no definition names this table, which differs from false, where one
        // was found but its index was not created. Id 0 is valid.
        if (id < 0)
            return std::nullopt;
        return CreaIndiceDaIdRes(id);
    });
}
