/*
 * Translates column types between the definition letters, TTipoCampo, decimal precision and scale,
 * and SQL text, and looks up and checks column names. The numeric order of TTipoCampo ties it
 * together: both the letter string and the SQL names are indexed by it, so a change to the
 * enumeration must be carried into both. ListaCampiToSQL turns a column list into the column part
 * of a table-creation statement.
 */
#include "database/core/definizioni/campidef.h"

#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"

// The order must follow TTipoCampo: tcFloat is 2 and finds "decimal(15,5)". The decimal figures
// are repeated in PrecisioneScalaTipoCampo and must change together with it. "varchar" has no
// length here because ListaCampiToSQL adds it.
const std::array<QString, 9> NomeTipoCampoSQL = {
    QStringLiteral("Unknown"),       QStringLiteral("varchar"), QStringLiteral("decimal(15,5)"),
    QStringLiteral("decimal(6,0)"),  QStringLiteral("decimal(6,3)"), QStringLiteral("date"),
    QStringLiteral("text"),          QStringLiteral("decimal(20,6)"), QStringLiteral("blob")};

TTipoCampo ParadoxToTipoCampo(QChar TipoCampo)
{
    // A letter's position is its enumerator: "A" at 1 is tcText, "$" at 4 is tcPercent. The "?"
    // fills place 0, so that the real letters start at 1.
    static const QString lettere = QStringLiteral("?ANS$DME");
    const qsizetype i = lettere.indexOf(TipoCampo);
    // Covers both -1, a letter not found, and 0, the "?" itself.
    return i <= 0 ? tcUnknown : static_cast<TTipoCampo>(i);
}

bool PrecisioneScalaTipoCampo(TTipoCampo Tipo, int &Precisione, int &Scala)
{
    // For a type that is not decimal the two output values are left untouched.
    switch (Tipo) {
    case tcFloat: Precisione = 15; Scala = 5; return true;
    case tcInteger: Precisione = 6; Scala = 0; return true;
    case tcPercent: Precisione = 6; Scala = 3; return true;
    case tcExtended: Precisione = 20; Scala = 6; return true;
    default: return false;
    }
}

TTipoCampo TipoCampoDecimale(int Precisione, int Scala)
{
    // Searches PrecisioneScalaTipoCampo backwards, so the figures are not written again: (6,3)
    // finds tcPercent, (15,2) finds nothing.
    for (TTipoCampo t : {tcFloat, tcInteger, tcPercent, tcExtended}) {
        int p = 0, s = 0;
        PrecisioneScalaTipoCampo(t, p, s);
        if (p == Precisione && s == Scala)
            return t;
    }
    return tcUnknown;
}

TTipoCampo TipoCampoDaScala(int Scala)
{
    // Scale alone is enough because the four decimal types all have different scales.
    switch (Scala) {
    case 0: return tcInteger;
    case 3: return tcPercent;
    case 5: return tcFloat;
    case 6: return tcExtended;
    default: return tcUnknown;
    }
}

void AggiungiCampoListaCampi(TListaCampiDef &ListaCampi, const QString &Nome, TTipoCampo Tipo, int Size)
{
    ListaCampi.append(TCampoDef{Nome, Tipo, Size});
}

TListaCampiDef CreaListaCampi(const QList<TCampoDef> &CampiDef)
{
    return TListaCampiDef(CampiDef);
}

QString ListaCampiToSQL(const TListaCampiDef &ListaCampi)
{
    QString righe;
    for (const TCampoDef &c : ListaCampi) {
        QString clausola;
        switch (c.Tipo) {
        case tcText:
            clausola = NomeTipoCampoSQL[tcText] + QStringLiteral("(") + QString::number(c.Size) + QStringLiteral(") default ''");
            break;
        case tcFloat:
        case tcInteger:
        case tcPercent:
        case tcExtended:
            clausola = NomeTipoCampoSQL[c.Tipo] + QStringLiteral(" default 0");
            break;
        case tcDate:
            // No default is given for dates, nor for binary columns below, so a row inserted
            // without a value holds null there.
            clausola = NomeTipoCampoSQL[tcDate];
            break;
        case tcMemo:
            clausola = NomeTipoCampoSQL[tcMemo] + QStringLiteral(" default ''");
            break;
        case tcBinario:
            clausola = NomeTipoCampoSQL[tcBinario];
            break;
        case tcUnknown:
            ViewMessaggio({QStringLiteral("Nome funzione: ListaCampiToSQL"), QStringLiteral("Nome campo : ") + c.Nome,
                           QStringLiteral("Tipo campo non trovato")},
                          QString(), tmInformazione);
            // One column without a type voids the whole text, so a caller never gets a statement
            // lacking a column.
            return QString();
        }
        righe += c.Nome + QLatin1Char(' ') + clausola + QLatin1Char(',') + FineRiga;
    }
    // Removes the comma and the line end after the last column, which leaves the closing bracket
    // right behind its clause.
    if (!righe.isEmpty())
        righe.chop(1 + FineRiga.size());
    return QStringLiteral("(") + FineRiga + righe + QStringLiteral(")");
}

TTipoCampo GetTipoCampo(const TListaCampiDef &ListaCampi, const QString &NomeCampo)
{
    for (const TCampoDef &c : ListaCampi)
        if (c.Nome.compare(NomeCampo, Qt::CaseInsensitive) == 0)
            return c.Tipo;
    // tcUnknown is also the answer for a column that is in the list with that type.
    return tcUnknown;
}

bool EsisteCampoLista(const TListaCampiDef &ListaCampi, const QStringList &NomeCampo)
{
    if (ListaCampi.isEmpty())
        return false;
    // Counts equal pairs: "A" and "B" against a, b, c make 2, as many as the names asked. An empty
    // NomeCampo gives true when the list has columns.
    qsizetype trovati = 0;
    for (const TCampoDef &c : ListaCampi)
        for (const QString &n : NomeCampo)
            if (c.Nome.compare(n, Qt::CaseInsensitive) == 0)
                ++trovati;
    return trovati == NomeCampo.size();
}

bool IsIdentificatoreValido(const QString &Nome)
{
    QStringView n(Nome);
    // "##" is tried first because such a name starts with "#" too. The prefix does not count
    // towards the 63 characters.
    if (n.startsWith(u"##"))
        n = n.mid(2);
    else if (n.startsWith(u'#'))
        n = n.mid(1);
    if (n.isEmpty() || n.size() > 63)
        return false;
    bool soloCifre = true;
    for (QChar c : n) {
        // Plain ASCII ranges are used, since QChar's own tests would also accept accented letters
        // and the digits of other scripts.
        const bool cifra = c >= u'0' && c <= u'9';
        const bool lettera = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        if (!cifra && !lettera)
            return false;
        soloCifre = soloCifre && cifra;
    }
    // "2024" and "a2024" pass, "2024a" does not.
    return soloCifre || !n.front().isDigit();
}

bool IsColonnaNascosta(const QString &Nome)
{
    return Nome.compare(NomeChiaveRiga, Qt::CaseInsensitive) == 0 || Nome.compare(NomeVersioneRiga, Qt::CaseInsensitive) == 0;
}
