#pragma once
// The archive of complete declarations the supply-file and forms-print benchmarks share: every
// mapped section filled, 10 partners with their cards, an administrator and a condominium.

#include "archiviobench.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "support/righeprova.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The registry code of partner s (1 to 10) and of supplier 10 + r (1 to 3) of declaration i: each
// declaration has its own, a tax code of eleven digits with its check digit; the administrator,
// who signs the declaration, is partner 1.
QString persona(int i, int n)
{
    return ConCifraDiControllo(QStringLiteral("%1").arg(2000000 + i * 16 + n, 7, 10, QLatin1Char('0')) + QStringLiteral("002"));
}

// A value of a text column that its field's format takes.
QVariant valoreDelFormato(const QString &Formato)
{
    const QString f = Formato.trimmed();
    if (f == QLatin1String("CF") || f == QLatin1String("CN"))
        return QStringLiteral("01234567897");
    if (f == QLatin1String("PN") || f == QLatin1String("PR"))
        return QStringLiteral("RM");
    if (f == QLatin1String("DA"))
        return QStringLiteral("2024");
    if (f == QLatin1String("D") || f == QLatin1String("DT") || f == QLatin1String("D4") || f == QLatin1String("D6"))
        return QStringLiteral("05/03/2024");
    if (f == QLatin1String("P") || f == QLatin1String("L"))
        return QStringLiteral("06-1234567");
    return QStringLiteral("1");
}

// The codes of the cards the writer reads for declaration i: its own (record B, the condominium),
// the partners, the suppliers and the names RV and RS take from cards (filled with "1" here).
QStringList schede(int i)
{
    QStringList codici{codice(i), QStringLiteral("1")};
    for (int n = 1; n <= 13; ++n)
        codici << persona(i, n);
    return codici;
}

// A row of a table: key1, key2 when the table has elements, and the columns given.
void inserisci(const QString &Tabella, const QString &Chiave, int Elemento, const QStringList &Colonne, const QVariantList &Valori)
{
    controlla(InserisciRiga(Tabella, Chiave, Elemento, Colonne, Valori), "insert");
}

struct TTabellaMappata {
    int IdRes;
    bool PerElemento;
    QStringList Colonne;
    QVariantList Valori;
};

// The columns each section's map reads, with a value of their type.
std::vector<TTabellaMappata> tabelleMappate()
{
    std::vector<TTabellaMappata> tabelle;
    for (const TSezioneMappaKQW &s : SezioniMappaKQW()) {
        const QString nomeMappa = QLatin1String(s.Mappa) + QStringLiteral(".DEF");
        if (NomeTabellaDaIdRes(s.IdRes, false).isEmpty() || !EsisteFileTabella(nomeMappa))
            continue;
        const TListaCampiDef campi = GetListaCampiTabella(s.IdRes);
        TTabellaMappata t{s.IdRes, s.PerElemento, {}, {}};
        for (const QString &linea : GetTestoFileTabella(nomeMappa).split(u'\n')) {
            const int colonna = linea.section(u'|', 1, 1).toInt();
            if (colonna < 3 || colonna > campi.size() || t.Colonne.contains(campi[colonna - 1].Nome))
                continue;
            const TCampoDef &c = campi[colonna - 1];
            if (c.Tipo == tcDate || c.Nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
                continue;
            // a column of boxes that each take a code of their own holds one of those codes
            const QString casella = linea.section(u'|', 2, 2) == QLatin1String("CB") ? linea.section(u'|', 3, 3).trimmed() : QString();
            t.Colonne << c.Nome;
            t.Valori << (!casella.isEmpty()                           ? QVariant(casella)
                         : c.Tipo == tcText || c.Tipo == tcMemo ? valoreDelFormato(linea.section(u'|', 2, 2))
                                                                : QVariant(1));
        }
        tabelle.push_back(t);
    }
    return tabelle;
}

void preparaArchivio(int dichiarazioni, const std::vector<TTabellaMappata> &Mappate)
{
    const QString registro = NomeTabellaDaIdRes(0), frontespizio = NomeTabellaDaIdRes(3);
    inserisci(NomeTabellaDaIdRes(201), QStringLiteral("VRDLGU70B02F205V"), 0, {QStringLiteral("tipo_utent"), QStringLiteral("cognome")},
              {QStringLiteral("10"), QStringLiteral("VERDI")});
    controlla(InizioTransazione(), "inizio");
    for (int i = 0; i < dichiarazioni; ++i) {
        const QString cf = codice(i);
        for (int n = 1; n <= 13; ++n)
            inserisci(registro, persona(i, n), 0, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome"), QStringLiteral("sesso")},
                      {QStringLiteral("ROSSI"), QStringLiteral("MARIO %1").arg(n), QStringLiteral("M")});
        inserisci(registro, cf, 0, {QStringLiteral("part_iva"), QStringLiteral("cogn_rag_s")}, {cf, QStringLiteral("SOCIETA %1 S.N.C.").arg(i)});
        inserisci(NomeTabellaDaIdRes(500), cf, 0, {QStringLiteral("cod_nat_gi")}, {QStringLiteral("24")});
        // signed by its administrator, partner 1
        inserisci(frontespizio, cf, 0,
                  {QStringLiteral("denominazi"), QStringLiteral("statosocie"), QStringLiteral("key11"), QStringLiteral("key12"),
                   QStringLiteral("key13"), QStringLiteral("key16"), QStringLiteral("codicefis2"), QStringLiteral("fr_144"),
                   QStringLiteral("daperiodoi"), QStringLiteral("aperiodoim"), QStringLiteral("fr_135")},
                  {QStringLiteral("SOCIETA"), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("X"),
                   QStringLiteral("X"), persona(i, 1), QStringLiteral("01"), QDate(AnnoEdizionePrecedente, 1, 1),
                   QDate(AnnoEdizionePrecedente, 12, 31), cf});
        for (const TTabellaMappata &t : Mappate)
            if (t.IdRes != 24)
                inserisci(NomeTabellaDaIdRes(t.IdRes), cf, t.PerElemento ? 1 : 0, t.Colonne, t.Valori);
        for (int s = 1; s <= 10; ++s)
            inserisci(NomeTabellaDaIdRes(24), cf, s, {QStringLiteral("cod_fiscal"), QStringLiteral("quota"), QStringLiteral("p1")},
                      {persona(i, s), 10, 5000});
        inserisci(NomeTabellaDaIdRes(19), cf, 1, {QStringLiteral("ro001001"), QStringLiteral("ro001008")}, {persona(i, 1), QStringLiteral("01")});
        for (int r = 1; r <= 3; ++r)
            inserisci(NomeTabellaDaIdRes(18), cf, r, {QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x5")},
                      {persona(i, 10 + r), 100, 200});
        for (int r = 1; r <= 5; ++r)
            inserisci(NomeTabellaDaIdRes(84), cf, r, {QStringLiteral("codfiscale"), QStringLiteral("di001001"), QStringLiteral("di001003")},
                      {cf, QStringLiteral("1001"), 50});
        inserisci(NomeTabellaDaIdRes(95), cf, 1, {QStringLiteral("ac001001"), QStringLiteral("ac002001")}, {cf, QStringLiteral("H501")});
        for (int r = 1; r <= 3; ++r)
            inserisci(NomeTabellaDaIdRes(96), cf, r, {QStringLiteral("collegam"), QStringLiteral("ac004001"), QStringLiteral("ac002012")},
                      {cf, persona(i, 10 + r), 700});
    }
    controlla(ConsolidaTransazione(), "commit");
    FineTransazione();
}

} // namespace
