/*
 * Writes one declaration into the writer of the run, section by section. ScriviDichiarazioneKQW
 * clears old print copies, has record B written, reads the cover page's flags and the registry
 * cards, then hands the sections to TQuadriKQW, which writes them through a field map, field by
 * field, or both. Rows read for the cards are kept and used again by the writers, so their cursors
 * are shared and must be rewound. Table names and map checks are remembered in the writer's
 * MemoriaFornitura. A section that cannot be written throws, and the entry point answers with
 * InterrompiFornitura.
 */
#include "telematic/core/fornitura/generatelematicokqw.h"

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/queryaperta.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "sections/core/moduli/telematicoquadri.h"
#include "sections/core/quadri/quadrocp.h"
#include "telematic/core/fornitura/conversionitelematico.h"
#include "telematic/core/fornitura/createlematico.h"
#include "telematic/core/lettura/controllofornitura.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// The section could not be read or written: the declaration stops here.
class EScritturaQuadro : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString NomeClasse() const override { return QStringLiteral("EScritturaQuadro"); }
};

// Values in columns whose line and column in the Agency's layout are not yet established: the file
// would leave them out, so the declaration stops before the file is written, naming each of them.
class ENonTrasmessi : public EEccezione {
public:
    // The message of the base class and the technical detail carry the full list of fields; the
    // text for the user is cut to a readable length in MessaggioUtente.
    ENonTrasmessi(const QString &Quadro, const QStringList &Campi)
        : EEccezione(QStringLiteral("Campi compilati senza codice del telematico nel quadro ") + Quadro + QStringLiteral(": ") +
                     Campi.join(QStringLiteral("; "))),
          m_quadro(Quadro), m_campi(Campi)
    {
    }
    QString NomeClasse() const override { return QStringLiteral("ENonTrasmessi"); }
    QString MessaggioUtente() const override
    {
        constexpr qsizetype elencati = 10;
        QString testo = QStringLiteral("Quadro %1: questi campi sono compilati, ma il programma non ha ancora il rigo e la colonna "
                                       "del modello in cui trasmetterli:\n")
                            .arg(m_quadro);
        // Ten fields at most are spelt out and the rest are counted: with 13 fields the user reads
        // ten lines and "... e altri 3".
        for (qsizetype i = 0; i < m_campi.size() && i < elencati; ++i)
            testo += QStringLiteral("- ") + m_campi[i] + QLatin1Char('\n');
        if (m_campi.size() > elencati)
            testo += QStringLiteral("... e altri %1\n").arg(m_campi.size() - elencati);
        return testo + QStringLiteral("Il file telematico non viene creato, perché non riporterebbe questi valori.");
    }
    QString DettaglioTecnico() const override
    {
        return QStringLiteral("Quadro ") + m_quadro + QStringLiteral(", colonne senza codice rigo-colonna: ") + m_campi.join(QStringLiteral("; "));
    }

private:
    QString m_quadro;
    QStringList m_campi;
};

// A value that counts as filled: text other than blanks, a number other than zero.
bool Compilato(const QString &Valore)
{
    // One character outside blanks, zeros, separators and signs is enough. "0,00", "-" and ""
    // count as not filled; "0,05" counts because of the 5, and so does a text such as "A". A text
    // made of zeros alone is taken for a zero amount.
    for (const QChar c : Valore)
        if (!c.isSpace() && c != u'0' && c != u',' && c != u'.' && c != u'-' && c != u'+')
            return true;
    return false;
}

// The two work tables have fixed names, used again for the next declaration. That is why RA() and
// RB() drop them on each way out once they have been generated.
const QString TabellaTerreni = QStringLiteral("#TerreniIrpef");
const QString TabellaFabbricati = QStringLiteral("#FabbricatiIrpef");

// Rows per module of the sections written field by field.
constexpr int RigheRA = 26, RigheRB = 12, RigheContrattiRB = 3, RigheRP = 14, RigheRO = 9, RigheDI = 20, RigheAC = 5;

// A column of the current row as text; a column the table lacks gives the empty text.
QString testoColonnaRiga(TDataSet *Righe, const QString &Colonna)
{
    // FindField answers a negative index for a missing column. The column is looked up by name at
    // each call, so the writers do not depend on the order of the columns; RP() is the exception.
    const int i = Righe->FindField(Colonna);
    return i < 0 ? QString() : TestoColonna(*Righe, i);
}

QString testoColonnaRiga(const TRigaQuery &Riga, const QString &Colonna)
{
    const int i = Riga.FindField(Colonna);
    return i < 0 ? QString() : TestoColonna(Riga, i);
}

TDecimale decimale(TDataSet *Righe, const QString &Colonna)
{
    // A value that cannot be read as a number becomes a default TDecimale, so one empty or odd
    // column does not stop a sum.
    return TDecimale::LeggiVariante(GetValoreCampo(Righe, Colonna, {}, false)).value_or(TDecimale());
}

QString condizioneDichiarazione(const TPrgConfCurrDich &Dichiarazione)
{
    // Rows belong to a declaration through key1, which holds CodFiscEsteso. The list of ISA
    // declarants takes CodFiscReale instead: the two are not interchangeable.
    return SQLCondizioneStringa(QStringLiteral("key1"), osUguale, Dichiarazione.CodFiscEsteso);
}

// The table of a section, empty when this archive has none; asked once per run.
QString tabellaQuadro(TCreaTelematico &Telematico, int IdRes)
{
    // The prefix keeps these entries apart from the others in the same memory ("mappa ", "copie ",
    // "copie scritte ").
    const QString chiave = QStringLiteral("tabella ") + QString::number(IdRes);
    if (const auto it = Telematico.MemoriaFornitura.constFind(chiave); it != Telematico.MemoriaFornitura.cend())
        return it->toString();
    QString nome = NomeTabellaDaIdRes(IdRes, false);
    if (!nome.isEmpty() && !EsisteTabella(nome, false))
        nome.clear();
    // The empty name is remembered too, so a missing table costs one question per run. A table
    // created later in the run would therefore not be noticed.
    Telematico.MemoriaFornitura.insert(chiave, nome);
    return nome;
}

// Whether a table numbers its elements (key2); asked once per table and run of the program.
bool haElementi(const QString &Tabella)
{
    // Kept beyond the run, so a table must not gain or lose key2 while the program is open. This
    // holds for the work tables of RA and RB as well, which are generated again for each
    // declaration under the same name.
    static QHash<QString, bool> risposte;
    if (const auto it = risposte.constFind(Tabella); it != risposte.cend())
        return *it;
    const bool elementi = EsisteCampo(Tabella, {QStringLiteral("key2")});
    risposte.insert(Tabella, elementi);
    return elementi;
}

// Hands each row of a table that matches to Riga, in key2 order where the table has elements,
// keeping none; a failed query stops the declaration.
void scorri(const QString &Tabella, const QString &Condizione, const std::function<void(const TRigaQuery &)> &Riga)
{
    if (!ScorriQuery(SQLSelect({}) + SQLFrom(Tabella) + SQLWhere(Condizione) +
                         (haElementi(Tabella) ? SQLOrderBy({QStringLiteral("key2")}, true) : QString()),
                     [&](const TRigaQuery &r) {
                         Riga(r);
                         return true;
                     }))
        throw EScritturaQuadro(QStringLiteral("Lettura della tabella ") + Tabella + QStringLiteral(" non riuscita"));
}

// The rows of a table that match, in key2 order where the table has elements; a failed query
// stops the declaration.
std::unique_ptr<TQueryAperta> righe(const QString &Tabella, const QString &Condizione)
{
    // The caller owns the query, and the TDataSet that get() gives is good only as long as this
    // object lives: keep the pointer returned here for as long as the rows are in use.
    auto q = std::make_unique<TQueryAperta>(EseguiQuery(SQLSelect({}) + SQLFrom(Tabella) + SQLWhere(Condizione) +
                                                        (haElementi(Tabella) ? SQLOrderBy({QStringLiteral("key2")}, true) : QString())));
    if (!*q)
        throw EScritturaQuadro(QStringLiteral("Lettura della tabella ") + Tabella + QStringLiteral(" non riuscita"));
    return q;
}

// Declared here because campo() needs it, while the table it searches is defined further down. The
// view it returns points into a static hash, so it stays valid after the call.
QStringView formatoScritto(const QString &Codice);

// The writers of one declaration's sections into one writer of the run.
class TQuadriKQW {
public:
    // Both arguments are kept as references and have to outlive this object. One object serves one
    // declaration: the rows in m_lette are those of its key1, so it cannot be used for a second
    // one.
    TQuadriKQW(TCreaTelematico &Telematico, const TPrgConfCurrDich &Dichiarazione) : t(Telematico), d(Dichiarazione) {}

    // Reads the rows of the sections that name registry cards (those the run writes; the writers
    // take them from here) and answers the codes they name.
    QStringList CodiciSchede(bool RO, bool RV, bool RS, bool AC);
    // The representatives and partners of RO whose codice fiscale the file would lack (none given,
    // or no registry card to take it from), one line each naming the row; after the cards are read.
    QStringList SociSenzaCodiceFiscale();
    // Those cards of the declaration not read yet, in one query per table.
    void PreparaSchede(bool RO, bool RV, bool RS, bool AC);
    void Mappa(int IdRes, const QString &NomeMappa, bool PerElemento);
    void controllaNonTrasmessi(int IdRes, const QString &Tabella, TDataSet *Gia);
    void RA();
    void RB();
    void RP();
    void RO();
    void AnagraficheRV();
    void AnagraficheRS();
    void RU();
    void DI();
    void AC();

private:
    void azzeraContatori()
    {
        m_modulo = 1;
        m_riga = 0;
    }
    void avanza(int RighePerModulo)
    {
        if (++m_riga > RighePerModulo) {
            m_riga = 1;
            ++m_modulo;
        }
    }
    QString modulo() const { return QString::number(m_modulo); }
    // The code of a field: section, line, column.
    static QString codice(const char *Quadro, int Rigo, const char *Colonna)
    {
        // codice("RB", 14, "A05") gives "RB014A05". The result must be one of the codes that
        // CampiScrittiKQW lists, or campo() throws.
        return QLatin1String(Quadro) + AddZeri(Rigo, 3) + QLatin1String(Colonna);
    }
    // A field in the format the table of the fields written one by one gives it.
    void campo(const QString &Modulo, const QString &Codice, const QString &Valore) { t.ScriviCampo(Modulo, Codice, Valore, formatoScritto(Codice)); }
    // The elements (key2) of the declaration in a table, in order.
    QList<int> elementi(const QString &Tabella);
    bool mappaPresente(const QString &NomeMappa)
    {
        // In small letters, so that one map named in different cases is looked for once.
        const QString chiave = QStringLiteral("mappa ") + NomeMappa.toLower();
        if (!t.MemoriaFornitura.contains(chiave))
            t.MemoriaFornitura.insert(chiave, EsisteFileTabella(NomeMappa + QStringLiteral(".DEF")));
        return t.MemoriaFornitura.value(chiave).toBool();
    }
    void verificaMappa(const QString &Tabella, const QString &NomeMappa)
    {
        // Throws instead of skipping: the callers come here when the section is to be written, and
        // leaving it out in silence would give an incomplete file.
        if (!mappaPresente(NomeMappa))
            throw EScritturaQuadro(QStringLiteral("Manca la mappa dei campi ") + NomeMappa +
                                   QStringLiteral(".DEF: il quadro della tabella ") + Tabella + QStringLiteral(" non può essere scritto"));
    }
    void mappaElemento(const QString &Tabella, const QString &NomeMappa, const QString &Modulo, int Elemento)
    {
        // Writes a single element of a table in the module given by the caller. Used where
        // something else has to go into the same module by hand, as RU() does for the print
        // copies.
        verificaMappa(Tabella, NomeMappa);
        if (!t.Crea_Dettaglio(NomeMappa, Tabella, Modulo, Elemento))
            throw EScritturaQuadro(QStringLiteral("Scrittura con la mappa ") + NomeMappa + QStringLiteral(" non riuscita"));
    }
    // The work table of land or buildings of the declaration; empty when the property subsystem
    // has none to give.
    bool tabellaImmobili(int Tipo, const QString &Nome);
    void rigaRA(TDataSet *r);
    void rigaRB(TDataSet *r);
    void rigaContrattoRB(TDataSet *r);
    void rigaRO1(TDataSet *r);
    void rigaRO2(TDataSet *r);
    void rigaAC(TDataSet *r, TDataSet *Condominio, const TSchedaAnagrafica &SchedaCondominio);
    void nomeDaScheda(const QString &Modulo, const QString &CodiceFiscale, const QString &Codice);

    // The rows PreparaSchede read, by IdRes; the writers rewind them.
    TDataSet *lette(int IdRes) const
    {
        // Null means "not read yet", not "no rows": a section that was read and has no rows gives
        // an empty data set.
        const auto it = m_lette.find(IdRes);
        return it == m_lette.end() ? nullptr : it->second->get();
    }
    TDataSet *leggi(int IdRes, const QString &Condizione = {});

    TCreaTelematico &t;
    const TPrgConfCurrDich &d;
    // Position of the last row written by the section in hand. The sections share these two
    // counters, so a writer that uses them sets them before its first row.
    int m_modulo = 1;
    int m_riga = 0;
    // Owns the queries until the declaration is finished; the pointers that leggi() gives away
    // depend on it, so no entry may be removed or replaced in the meantime.
    std::map<int, std::unique_ptr<TQueryAperta>> m_lette;
};

// Reads the rows of a section at the first request and gives the same data set afterwards, with
// the cursor wherever the last user left it. Null when the archive has no such table; a failed
// query throws.
TDataSet *TQuadriKQW::leggi(int IdRes, const QString &Condizione)
{
    // The condition counts only at the first reading: rows already kept are returned whatever
    // condition is passed now. Calls for one section must therefore agree on it, as the two for
    // QuadroACFornitori do with ac002012 greater than 0.
    if (TDataSet *r = lette(IdRes))
        return r;
    const QString tabella = tabellaQuadro(t, IdRes);
    if (tabella.isEmpty())
        return nullptr;
    auto q = righe(tabella, condizioneDichiarazione(d) + Condizione);
    TDataSet *r = q->get();
    m_lette[IdRes] = std::move(q);
    return r;
}

QStringList TQuadriKQW::CodiciSchede(bool RO, bool RV, bool RS, bool AC)
{
    QStringList codici;
    // Adds one code per row and column named, blanks and repeated codes included; a section whose
    // table is missing adds nothing. As the rows pass through leggi(), they stay in memory for the
    // writers.
    const auto colonne = [&](int IdRes, std::initializer_list<const char *> Colonne, const QString &Condizione = {}) {
        TDataSet *r = leggi(IdRes, Condizione);
        if (!r)
            return;
        for (r->First(); !r->Eof(); r->Next())
            for (const char *c : Colonne)
                codici << testoColonnaRiga(r, QLatin1String(c)).trimmed();
    };
    if (RO) {
        colonne(QuadroRO, {"ro001001"});
        colonne(QuadroRO2Soci, {"cod_fiscal"});
    }
    if (RV)
        colonne(QuadroRV, {"rv010002", "rv033001", "rv066001"});
    if (RS)
        colonne(QuadroRS, {"rs19_1", "rs20_1"});
    // The suppliers are asked for only when the condominium table exists, because AC() writes none
    // of them without it.
    if (AC && !tabellaQuadro(t, QuadroACCondominio).isEmpty()) {
        colonne(QuadroACCondominio, {"ac001001"});
        // the suppliers of something, of every condominium of the declaration
        colonne(QuadroACFornitori, {"ac004001"}, SQLAnd(SQLCondizioneIntero(QStringLiteral("ac002012"), osMaggiore, 0)));
    }
    return codici;
}

void TQuadriKQW::PreparaSchede(bool RO, bool RV, bool RS, bool AC)
{
    // Goes through CodiciSchede even when the codes already went along with record B. That costs
    // no second query, since the rows are in m_lette, and it covers the run that does not write
    // record B and so has read nothing yet.
    if (!t.CaricaSchede(CodiciSchede(RO, RV, RS, AC)))
        throw EScritturaQuadro(QStringLiteral("Lettura delle schede anagrafiche della dichiarazione non riuscita"));
}

// The list is complete before it is returned and the query ends here, so a caller can write each
// element without keeping this one open. Rows with key2 1 and 3 give the list 1, 3; in a table
// without key2 each row gives 0.
QList<int> TQuadriKQW::elementi(const QString &Tabella)
{
    QList<int> chiavi;
    const auto q = righe(Tabella, condizioneDichiarazione(d));
    for ((*q)->First(); !(*q)->Eof(); (*q)->Next())
        chiavi << (haElementi(Tabella) ? (*q)->Valore(QStringLiteral("key2")).toInt() : 0);
    return chiavi;
}

// Writes a section through its field map and then checks that no filled column was left out.
// Missing table: nothing to do. Missing map: nothing to do without rows, an exception with them.
// Rows already in memory are passed on to the writer where it would read the same ones in the same
// order.
void TQuadriKQW::Mappa(int IdRes, const QString &NomeMappa, bool PerElemento)
{
    const QString tabella = tabellaQuadro(t, IdRes);
    if (tabella.isEmpty())
        return;
    // A section written as one block does not take the kept rows at this point: they come in key2
    // order, and its writer would choose its row without any.
    TDataSet *gia = PerElemento ? lette(IdRes) : nullptr;
    // Rows the check below reads too are read once, for both (where the writer would read them in
    // the same order: a section without elements writes its first row, in no given order).
    const TTelematicoQuadro *quadro = t.Target == TELEMATICO ? TelematicoDelQuadro(IdRes) : nullptr;
    // The check concerns the supply file alone: for another target the pointer is null. It is also
    // left out for a section marked Confrontato, or one with no column whose Motivo is
    // "accertare".
    const bool daControllare = quadro && !quadro->Confrontato && std::any_of(quadro->NonTrasmesse.cbegin(), quadro->NonTrasmesse.cend(), [](const TColonnaNonTrasmessa &c) {
        return qstrcmp(c.Motivo, "accertare") == 0;
    });
    if (!gia && daControllare && (PerElemento || !haElementi(tabella)))
        gia = leggi(IdRes);
    // A missing map matters only to a declaration with rows in the section.
    if (!mappaPresente(NomeMappa) && (gia ? gia->IsEmpty() : (*righe(tabella, condizioneDichiarazione(d)))->IsEmpty()))
        return;
    // With the map missing, control gets here only if the declaration has rows, so this is where
    // the exception for a needed map is thrown.
    verificaMappa(tabella, NomeMappa);
    // Three ways in: one module per element; the single module "1" from rows already read; the
    // single module "1" with the writer reading the table itself, where 0 stands for no element.
    const bool scritto = PerElemento ? t.Crea_DettaglioPerElemento(NomeMappa, tabella, gia)
                         : gia       ? t.Crea_Dettaglio(NomeMappa, tabella, QStringLiteral("1"), gia)
                                     : t.Crea_Dettaglio(NomeMappa, tabella, QStringLiteral("1"), 0);
    if (!scritto)
        throw EScritturaQuadro(QStringLiteral("Scrittura con la mappa ") + NomeMappa + QStringLiteral(" non riuscita"));
    // Runs after the fields have been handed to the writer. That is in time, because its exception
    // makes ScriviDichiarazioneKQW interrupt the supply file and answer false.
    if (daControllare)
        controllaNonTrasmessi(IdRes, tabella, gia);
}

// Collects each filled value that sits in a column without a place in the layout, over all the
// rows, and throws once with the whole list, so that the user can see them together instead of one
// per attempt.
void TQuadriKQW::controllaNonTrasmessi(int IdRes, const QString &Tabella, TDataSet *Gia)
{
    const TTelematicoQuadro *quadro = TelematicoDelQuadro(IdRes);
    if (!quadro || quadro->Confrontato)
        return;
    // Holds the query when the caller passes no rows. It must stay declared at this level, because
    // r points into it until the last loop ends.
    std::unique_ptr<TQueryAperta> letta;
    TDataSet *r = Gia;
    if (!r) {
        letta = righe(Tabella, condizioneDichiarazione(d));
        r = letta->get();
    }
    const int key2 = r->FindField(QStringLiteral("key2"));
    // the columns found once, not at every row: each of the rows' columns looked up by name among
    // the section's (a search of every name among hundreds of columns costs more than the writing)
    static QHash<int, QHash<QString, const TColonnaNonTrasmessa *>> perQuadro;
    // Built once per section and kept for the life of the program. The hash stores pointers to the
    // entries of NonTrasmesse, so that list must neither move nor change after the first check.
    auto nomi = perQuadro.constFind(IdRes);
    if (nomi == perQuadro.cend()) {
        QHash<QString, const TColonnaNonTrasmessa *> n;
        for (const TColonnaNonTrasmessa &c : quadro->NonTrasmesse)
            if (qstrcmp(c.Motivo, "accertare") == 0)
                n.insert(QString::fromLatin1(c.Colonna).toLower(), &c);
        nomi = perQuadro.insert(IdRes, n);
    }
    QList<std::pair<int, const TColonnaNonTrasmessa *>> colonne;
    QSet<const TColonnaNonTrasmessa *> trovate;
    // Names are compared in small letters on both sides. When a result has two columns of the same
    // name, the first one is kept and the value is reported once.
    for (int i = 0; i < r->FieldCount(); ++i)
        if (const auto c = nomi->constFind(r->Campo(i).Nome.toLower()); c != nomi->cend() && !trovate.contains(*c)) {
            trovate.insert(*c);
            colonne.append({i, *c});
        }
    // in the section's order, as the message lists them
    std::sort(colonne.begin(), colonne.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QStringList campi;
    int riga = 0;
    for (r->First(); !r->Eof(); r->Next()) {
        ++riga;
        // The module shown to the user is key2 where the rows have it, else the position of the
        // row counted from 1.
        const QString modulo = QString::number(key2 < 0 ? riga : r->Valore(key2).toInt());
        for (const auto &[i, c] : std::as_const(colonne))
            if (Compilato(TestoColonna(*r, i)))
                campi << QStringLiteral("modulo %1: %2 (valore %3)").arg(modulo, QString::fromUtf8(c->Descrizione), TestoColonna(*r, i).trimmed());
    }
    if (!campi.isEmpty())
        throw ENonTrasmessi(QString::fromUtf8(quadro->Sigla), campi);
}

// True means that the work table now exists and the caller has to drop it. False means that no
// generator is registered, and then RA() and RB() leave the section out without an error. A
// generator that fails throws.
bool TQuadriKQW::tabellaImmobili(int Tipo, const QString &Nome)
{
    const auto &genera = ServiziImmobili().GeneraTabellaImmobiliIrpef;
    if (!genera)
        return false;
    if (!genera(Tipo, Nome, d.CodFiscEsteso))
        throw EScritturaQuadro(QStringLiteral("Generazione della tabella ") + Nome + QStringLiteral(" non riuscita"));
    return true;
}

// Writes one plot of land on the next line. The values come from the columns of the work table,
// whose names differ from the codes of the form, so this list is the only link between the two.
void TQuadriKQW::rigaRA(TDataSet *r)
{
    avanza(RigheRA);
    const QString m = modulo();
    const auto c = [&](const char *Colonna, const QString &Valore) { campo(m, codice("RA", m_riga, Colonna), Valore); };
    c("001", testoColonnaRiga(r, QStringLiteral("valoredom")));
    c("002", testoColonnaRiga(r, QStringLiteral("titolo")));
    c("003", testoColonnaRiga(r, QStringLiteral("valoreagr")));
    c("004", testoColonnaRiga(r, QStringLiteral("ggpossesso")));
    c("005", testoColonnaRiga(r, QStringLiteral("possesso")));
    c("006", testoColonnaRiga(r, QStringLiteral("canonefitt")));
    c("007", testoColonnaRiga(r, QStringLiteral("condizione")));
    c("008", testoColonnaRiga(r, QStringLiteral("continuaz")));
    c("009", testoColonnaRiga(r, QStringLiteral("esenteimu")));
    c("010", testoColonnaRiga(r, QStringLiteral("coltivdir")));
    c("011", (decimale(r, QStringLiteral("quotadom")) + decimale(r, QStringLiteral("quotacan"))).Testo());
    c("012", testoColonnaRiga(r, QStringLiteral("quotaagr")));
    c("013", (decimale(r, QStringLiteral("domnonsogg")) + decimale(r, QStringLiteral("agrnonsogg"))).Testo());
    c("014", testoColonnaRiga(r, QStringLiteral("quotadomiap")));
    c("015", testoColonnaRiga(r, QStringLiteral("quotaagriap")));
    c("016", testoColonnaRiga(r, QStringLiteral("vegetali")));
}

void TQuadriKQW::RA()
{
    if (!tabellaImmobili(ImmobiliTerreni, TabellaTerreni))
        return;
    try {
        TDecimale dom, agr, domNonSogg, domIap, agrIap;
        {
            const auto q = righe(TabellaTerreni, condizioneDichiarazione(d));
            azzeraContatori();
            for ((*q)->First(); !(*q)->Eof(); (*q)->Next()) {
                rigaRA(q->get());
                dom += decimale(q->get(), QStringLiteral("quotadom")) + decimale(q->get(), QStringLiteral("quotacan"));
                agr += decimale(q->get(), QStringLiteral("quotaagr"));
                domNonSogg += decimale(q->get(), QStringLiteral("domnonsogg")) + decimale(q->get(), QStringLiteral("agrnonsogg"));
                domIap += decimale(q->get(), QStringLiteral("quotadomiap"));
                agrIap += decimale(q->get(), QStringLiteral("quotaagriap"));
            }
            if ((*q)->IsEmpty()) {
                EliminaTabella(TabellaTerreni);
                return;
            }
        }
        // The totals of the section stand in module 1, after the lines.
        const TImponibileTerreniCDIAP iap = CalcolaImponibileTerreniCDIAP(domIap, agrIap);
        const QString m = QStringLiteral("1");
        // The amounts gathered apart in domIap and agrIap come back split in two: the Imponibile
        // part joins the totals of columns 11 and 12, the other part goes to columns 14 and 15.
        // With dom at 100 and DominicaleImponibile at 20, column 11 reads 120.
        campo(m, QStringLiteral("RA027011"), (dom + iap.DominicaleImponibile).Testo());
        campo(m, QStringLiteral("RA027012"), (agr + iap.AgrarioImponibile).Testo());
        campo(m, QStringLiteral("RA027013"), domNonSogg.Testo());
        campo(m, QStringLiteral("RA027014"), iap.DominicaleNonImponibile.Testo());
        campo(m, QStringLiteral("RA027015"), iap.AgrarioNonImponibile.Testo());
    } catch (...) {
        // Dropped before the exception goes on, since the next declaration generates a table of
        // the same name.
        EliminaTabella(TabellaTerreni);
        throw;
    }
    EliminaTabella(TabellaTerreni);
}

// Writes one building on the next of the twelve lines. The contract of the same row is left to
// rigaContrattoRB, which counts its lines separately.
void TQuadriKQW::rigaRB(TDataSet *r)
{
    avanza(RigheRB);
    const QString m = modulo();
    const auto c = [&](const char *Colonna, const char *Nome) { campo(m, codice("RB", m_riga, Colonna), testoColonnaRiga(r, QLatin1String(Nome))); };
    c("001", "renditair");
    c("002", "utilizzo");
    c("003", "giorniposs");
    c("004", "possesso");
    c("005", "storico");
    c("006", "redd_effet");
    c("007", "dest_uniti");
    c("008", "continuaz");
    c("009", "impirpef");
    c("010", "impnonsogg");
    c("011", "esenteimu");
    c("012", "codicecomu");
}

void TQuadriKQW::rigaContrattoRB(TDataSet *r)
{
    avanza(RigheContrattiRB);
    const QString m = modulo();
    const int rigo = m_riga + 13;
    const auto c = [&](const char *Colonna, const char *Nome) { campo(m, codice("RB", rigo, Colonna), testoColonnaRiga(r, QLatin1String(Nome))); };
    c("001", "nordine");
    c("002", "nmodello");
    c("003", "dataregist");
    c("004", "serie");
    c("A05", "ncontratto");
    c("B05", "sottonum");
    c("006", "ufficio1");
    c("007", "codcontratto");
    c("008", "contr30");
    c("009", "annopresen");
}

void TQuadriKQW::RB()
{
    if (!tabellaImmobili(ImmobiliFabbricati, TabellaFabbricati))
        return;
    try {
        {
            const auto q = righe(TabellaFabbricati, condizioneDichiarazione(d));
            if ((*q)->IsEmpty()) {
                EliminaTabella(TabellaFabbricati);
                return;
            }
            if (const QString rn = tabellaQuadro(t, QuadroRN); !rn.isEmpty()) {
                const auto n = righe(rn, condizioneDichiarazione(d));
                if (!(*n)->IsEmpty()) {
                    (*n)->First();
                    campo(QStringLiteral("1"), QStringLiteral("RB013009"), testoColonnaRiga(n->get(), QStringLiteral("n6_1")));
                    campo(QStringLiteral("1"), QStringLiteral("RB013010"), testoColonnaRiga(n->get(), QStringLiteral("n6_1_13")));
                }
            }
            azzeraContatori();
            for ((*q)->First(); !(*q)->Eof(); (*q)->Next())
                rigaRB(q->get());
            azzeraContatori();
            for ((*q)->First(); !(*q)->Eof(); (*q)->Next())
                if (!testoColonnaRiga(q->get(), QStringLiteral("nordine")).trimmed().isEmpty())
                    rigaContrattoRB(q->get());
        }
    } catch (...) {
        EliminaTabella(TabellaFabbricati);
        throw;
    }
    EliminaTabella(TabellaFabbricati);
}

// Takes its values by position in the table and not by name, unlike the other writers. The order
// of the columns in the table is therefore part of the contract: a column inserted among the first
// twelve would shift the fields after it.
void TQuadriKQW::RP()
{
    const QString tabella = tabellaQuadro(t, QuadroRP);
    if (tabella.isEmpty())
        return;
    azzeraContatori();
    scorri(tabella, condizioneDichiarazione(d), [&](const TRigaQuery &r) {
        avanza(RigheRP);
        const QString m = modulo();
        const auto col = [&](int n) {
            // Positions count from 1, the field index from 0. A position beyond the last column
            // shows a message and gives an empty text, so the remaining fields are still written.
            if (n <= r.FieldCount())
                return TestoColonna(r, n - 1);
            ViewMessaggio({QStringLiteral("Numero campo non trovato"), QStringLiteral("Numero campo: ") + QString::number(n),
                           QStringLiteral("Nome tabella: ") + tabella},
                          QString(), tmInformazione);
            return QString();
        };
        campo(m, codice("RP", m_riga, "001"), col(3));
        campo(m, codice("RP", m_riga, "002"), col(4));
        campo(m, codice("RP", m_riga, "003"), col(5));
        campo(m, codice("RP", m_riga, "004"), col(6));
        // Column n of the table goes to column n - 2 of the form: 7 to "005", 12 to "010". The
        // four calls above follow the same rule, from 3 to "001" up to 6 to "004".
        for (int n = 7; n <= 12; ++n)
            campo(m, codice("RP", m_riga, qPrintable(AddZeri(n - 2, 3))), col(n));
    });
}

// Writes one representative. The personal data come from the registry card, found by the code in
// ro001001, and the rest from the row itself. Without a card, columns 1 to 6 are not written;
// SociSenzaCodiceFiscale is what reports such a row beforehand.
void TQuadriKQW::rigaRO1(TDataSet *r)
{
    avanza(RigheRO);
    const QString m = modulo();
    const auto c = [&](const char *Colonna) { return codice("RO", m_riga, Colonna); };
    if (const TSchedaAnagrafica s = t.Scheda(testoColonnaRiga(r, QStringLiteral("ro001001")).trimmed()); s.Trovata) {
        campo(m, c("001"), s.Dati.Codice_Fiscale);
        // One field holds both names, with "<" between surname and first name; AC has a column for
        // each and does not need it.
        campo(m, c("002"), s.Dati.Cognome_denominazione + QLatin1Char('<') + s.Dati.Nome);
        campo(m, c("003"), s.Dati.Datanascita);
        campo(m, c("004"), s.Dati.Sesso);
        campo(m, c("005"), s.Dati.Luogonascita);
        campo(m, c("006"), s.Dati.Prov_nascita);
    }
    campo(m, c("007"), testoColonnaRiga(r, QStringLiteral("ro001007")));
    QString carica = testoColonnaRiga(r, QStringLiteral("ro001008"));
    // The format of column 8 is N1, one digit at most, while the stored code can have two
    // characters: "05" becomes "5".
    if (carica.size() == 2)
        carica = carica.right(1);
    campo(m, c("008"), carica);
    campo(m, c("009"), testoColonnaRiga(r, QStringLiteral("ro001009")));
}

void TQuadriKQW::rigaRO2(TDataSet *r)
{
    avanza(RigheRO);
    const QString m = modulo();
    const int rigo = m_riga + 9;
    const auto c = [&](const char *Colonna) { return codice("RO", rigo, Colonna); };
    if (const TSchedaAnagrafica s = t.Scheda(testoColonnaRiga(r, QStringLiteral("cod_fiscal")).trimmed()); s.Trovata) {
        campo(m, c("001"), s.Dati.Codice_Fiscale);
        campo(m, c("002"), s.Dati.Cognome_denominazione + QLatin1Char('<') + s.Dati.Nome);
        campo(m, c("003"), s.Dati.Sesso);
        campo(m, c("004"), s.Dati.Luogonascita);
        campo(m, c("005"), s.Dati.Prov_nascita);
        campo(m, c("006"), s.Dati.Datanascita);
    }
    campo(m, c("007"), testoColonnaRiga(r, QStringLiteral("ro2_112")));
    campo(m, c("008"), testoColonnaRiga(r, QStringLiteral("quota")));
    // Code 12 of column 9 is not sent.
    if (const QString codice9 = testoColonnaRiga(r, QStringLiteral("ro2_114")); codice9.trimmed() != QLatin1String("12"))
        campo(m, c("009"), codice9);
    campo(m, c("010"), testoColonnaRiga(r, QStringLiteral("qualifica")));
    campo(m, c("011"), testoColonnaRiga(r, QStringLiteral("ro2_116")));
    // Each share goes in the column that means it: the withholdings attributed to the partner
    // (col. 12), the buildings' income (col. 13, RN6) and the land's dominical and agrarian incomes
    // (cols. 15 and 16, RN4). The line has no column for the share of the income or loss, of the
    // taxes paid abroad and the credits, of RN10, of the minimum income or of the amount RN sets
    // aside: each partner's income follows from RN and the quota of col. 8, and those shares stay in
    // the partners' statement.
    campo(m, c("012"), testoColonnaRiga(r, QStringLiteral("p5")));
    campo(m, c("013"), testoColonnaRiga(r, QStringLiteral("ro2_3118")));
    campo(m, c("015"), testoColonnaRiga(r, QStringLiteral("ro2_2118")));
    campo(m, c("016"), testoColonnaRiga(r, QStringLiteral("ro2_3119")));
}

void TQuadriKQW::RO()
{
    if (TDataSet *r = leggi(QuadroRO)) {
        azzeraContatori();
        for (r->First(); !r->Eof(); r->Next())
            rigaRO1(r);
    }
    if (TDataSet *r = leggi(QuadroRO2Soci)) {
        azzeraContatori();
        for (r->First(); !r->Eof(); r->Next())
            rigaRO2(r);
    }
}

// Looks through the same rows that the writers will use and returns messages instead of throwing.
// ScriviDichiarazioneKQW hands it to the writer as the check to make before record B; an empty
// list means that there is nothing to report.
QStringList TQuadriKQW::SociSenzaCodiceFiscale()
{
    QStringList righe;
    const auto controlla = [&](int IdRes, const char *Colonna, const QString &Chi) {
        TDataSet *r = leggi(IdRes);
        if (!r)
            return;
        for (r->First(); !r->Eof(); r->Next()) {
            // Trimmed as the writers do, so that the card searched for here is the one they will
            // look for.
            const QString codice = testoColonnaRiga(r, QLatin1String(Colonna)).trimmed();
            const QString riga = Chi + QStringLiteral(" n. ") + testoColonnaRiga(r, QStringLiteral("key2")).trimmed();
            if (codice.isEmpty())
                righe << riga + QStringLiteral(": manca il codice fiscale.");
            else if (!t.Scheda(codice).Trovata)
                righe << riga + QStringLiteral(" (") + codice +
                             QStringLiteral("): manca la scheda anagrafica, da cui il file prende codice fiscale e dati anagrafici.");
        }
    };
    controlla(QuadroRO, "ro001001", QStringLiteral("Quadro RO, amministratore o rappresentante"));
    controlla(QuadroRO2Soci, "cod_fiscal", QStringLiteral("Quadro RO, socio"));
    return righe;
}

void TQuadriKQW::nomeDaScheda(const QString &Modulo, const QString &CodiceFiscale, const QString &Codice)
{
    // Takes Cognome_denominazione alone, without the first name. Nothing is written when the card
    // is not found, so the field is absent and not blank.
    if (const TSchedaAnagrafica s = t.Scheda(CodiceFiscale.trimmed()); s.Trovata)
        campo(Modulo, Codice, s.Dati.Cognome_denominazione);
}

void TQuadriKQW::AnagraficheRV()
{
    TDataSet *r = leggi(QuadroRV);
    if (!r)
        return;
    // Modules are counted by row: the first row is module 1 whatever its key2. The stored columns
    // and the field codes do not go by the same number: rv033001 feeds RV026002 and rv066001 feeds
    // RV054002.
    int i = 0;
    for (r->First(); !r->Eof(); r->Next()) {
        const QString m = QString::number(++i);
        nomeDaScheda(m, testoColonnaRiga(r, QStringLiteral("rv010002")), QStringLiteral("RV010003"));
        nomeDaScheda(m, testoColonnaRiga(r, QStringLiteral("rv033001")), QStringLiteral("RV026002"));
        nomeDaScheda(m, testoColonnaRiga(r, QStringLiteral("rv066001")), QStringLiteral("RV054002"));
    }
}

// Adds to RS the fields that are not a plain copy of a column: names from the registry cards,
// boxes, sums, and the data of a municipality looked up by its code. One module per row, counted
// from 1.
void TQuadriKQW::AnagraficheRS()
{
    TDataSet *r = leggi(QuadroRS);
    if (!r)
        return;
    int i = 0;
    for (r->First(); !r->Eof(); r->Next()) {
        const QString m = QString::number(++i);
        nomeDaScheda(m, testoColonnaRiga(r, QStringLiteral("rs19_1")), QStringLiteral("RS021002"));
        nomeDaScheda(m, testoColonnaRiga(r, QStringLiteral("rs20_1")), QStringLiteral("RS022002"));
        // One stored letter becomes one ticked box out of three: "B" writes "1" in RS042002.
        // Another value, or none, ticks nothing.
        const QString abc = testoColonnaRiga(r, QStringLiteral("rs042000")).trimmed();
        for (const auto &[lettera, codiceCampo] : {std::pair{"A", "RS042001"}, std::pair{"B", "RS042002"}, std::pair{"C", "RS042003"}})
            if (abc == QLatin1String(lettera))
                campo(m, QLatin1String(codiceCampo), QStringLiteral("1"));
        // gains to be taxed in instalments (RS7) and this period's constant share (RS8): column 1 the
        // part kept apart, column 2 the whole, as RF33 and RF7 take them over
        const TDecimale diminuzioneParte = decimale(r, QStringLiteral("p12_09")), aumentoParte = decimale(r, QStringLiteral("p13_09"));
        campo(m, QStringLiteral("RS007001"), diminuzioneParte.Testo());
        campo(m, QStringLiteral("RS007002"), (decimale(r, QStringLiteral("p12")) + diminuzioneParte).Testo());
        campo(m, QStringLiteral("RS008001"), aumentoParte.Testo());
        campo(m, QStringLiteral("RS008002"), (decimale(r, QStringLiteral("p13")) + aumentoParte).Testo());
        // RS19 col. 4: what lowers the minimum income, the ACE (col. 1) and the reliefs (col. 2); the
        // increases of col. 3 have no field of ours
        campo(m, QStringLiteral("RS019004"), (decimale(r, QStringLiteral("rf86_ace")) + decimale(r, QStringLiteral("rf86"))).Testo());
        // The municipality has to stay the last step of the loop: a row without a code, or with
        // one that the lookup does not find, goes straight on to the next row and would miss
        // whatever is written below.
        const QString comune = testoColonnaRiga(r, QStringLiteral("rs047005")).trimmed();
        if (comune.isEmpty())
            continue;
        QVariantList valori{QVariant(), QVariant(), QVariant()};
        if (!GetValoreCampi(QStringLiteral("tbgen_cfdati15"), QStringLiteral("key1"), comune,
                            {QStringLiteral("comune"), QStringLiteral("cap"), QStringLiteral("prov")}, valori, false))
            continue;
        // The values come back in the order in which they were asked for, town, postal code and
        // province, while the form wants the province in column 4 and the postal code in column 7:
        // hence indexes 0, 2 and 1.
        campo(m, QStringLiteral("RS047003"), VariantToStrDef(valori[0], QString()));
        campo(m, QStringLiteral("RS047004"), VariantToStrDef(valori[2], QString()));
        campo(m, QStringLiteral("RS047007"), VariantToStrDef(valori[1], QString()));
    }
}

void TQuadriKQW::RU()
{
    const QString tabella = tabellaQuadro(t, QuadroRU);
    if (tabella.isEmpty())
        return;
    // Outside the print copies the map writes the whole section. The print copies also need the
    // credit's wording in the same module, so they are written below one element at a time.
    if (t.Target != STAMPA) {
        Mappa(QuadroRU, QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ru"), true);
        return;
    }
    const QList<int> chiavi = elementi(tabella);
    for (qsizetype i = 0; i < chiavi.size(); ++i) {
        // The module is the place in the list and not key2: elements 1 and 3 become modules 1 and
        // 2. The wording and the map below must get the same m, or the text would be printed
        // beside another credit.
        const QString m = QString::number(i + 1);
        {
            const QString descrizione = SQLGetValoreCampoChiavi(tabella, {QStringLiteral("key1"), QStringLiteral("key2")},
                                                                {d.CodFiscEsteso, chiavi[i]}, QStringLiteral("ru001000"), {}, false)
                                            .toString();
            // the credit's wording: a code of the print copies only, so not in the table of the
            // fields written one by one (which follows the supply file's catalog)
            t.ScriviCampo(m, QStringLiteral("RU001000"), descrizione, u"AN");
        }
        // Goes to the map directly and not through Mappa(): its check for values left out applies
        // to the supply file, which has already returned above.
        mappaElemento(tabella, QStringLiteral(EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ru"), m, chiavi[i]);
    }
}

void TQuadriKQW::DI()
{
    const QString tabella = tabellaQuadro(t, QuadroDI);
    if (tabella.isEmpty())
        return;
    int n = 0;
    scorri(tabella, condizioneDichiarazione(d), [&](const TRigaQuery &r) {
        const QString m = QString::number(n / RigheDI + 1);
        const int rigo = n++ % RigheDI + 1;
        campo(m, codice("DI", rigo, "001"), testoColonnaRiga(r, QStringLiteral("codfiscale")));
        campo(m, codice("DI", rigo, "002"), testoColonnaRiga(r, QStringLiteral("di001001")));
        campo(m, codice("DI", rigo, "003"), testoColonnaRiga(r, QStringLiteral("di001002")));
        campo(m, codice("DI", rigo, "004"), testoColonnaRiga(r, QStringLiteral("di001003")));
        campo(m, codice("DI", rigo, "005"), testoColonnaRiga(r, QStringLiteral("di001004")));
    });
}

void TQuadriKQW::rigaAC(TDataSet *r, TDataSet *Condominio, const TSchedaAnagrafica &SchedaCondominio)
{
    // Each condominium starts a module of its own.
    if (m_riga == 0)
        ++m_modulo;
    avanza(RigheAC);
    const QString m = modulo();
    // The condominium's block heads every module of its suppliers.
    if (m_riga == 1 && SchedaCondominio.Trovata) {
        campo(m, QStringLiteral("AC001001"), SchedaCondominio.Dati.Codice_Fiscale);
        campo(m, QStringLiteral("AC001002"), SchedaCondominio.Dati.Cognome_denominazione);
        // The stored columns of I/P, section, sheet and parcel keep their names (archives rely on them),
        // which are not the codes the values are filed in.
        for (const auto &[codiceCampo, colonna] :
             {std::pair{"AC002001", "ac002001"}, std::pair{"AC002002", "ac002002"}, std::pair{"AC002003", "ac002004"},
              std::pair{"AC002004", "ac002005"}, std::pair{"AC002005", "ac002a06"}, std::pair{"AC002A06", "ac002b06"},
              std::pair{"AC002007", "ac002007"}})
            campo(m, QLatin1String(codiceCampo), testoColonnaRiga(Condominio, QLatin1String(colonna)));
        campo(m, QStringLiteral("AC003001"), testoColonnaRiga(Condominio, QStringLiteral("ac003001")));
        campo(m, QStringLiteral("AC003002"), testoColonnaRiga(Condominio, QStringLiteral("ac003002")));
        campo(m, QStringLiteral("AC003003"), testoColonnaRiga(Condominio, QStringLiteral("ac003003")));
    }
    const TSchedaAnagrafica s = t.Scheda(testoColonnaRiga(r, QStringLiteral("ac004001")).trimmed());
    if (!s.Trovata)
        return;
    const int rigo = m_riga + 3;
    const auto c = [&](const char *Colonna) { return codice("AC", rigo, Colonna); };
    campo(m, c("001"), s.Dati.Codice_Fiscale);
    campo(m, c("002"), s.Dati.Cognome_denominazione);
    campo(m, c("003"), s.Dati.Nome);
    campo(m, c("004"), s.Dati.Sesso);
    campo(m, c("005"), s.Dati.Datanascita);
    campo(m, c("006"), s.Dati.Luogonascita);
    campo(m, c("007"), s.Dati.Prov_nascita);
    campo(m, c("008"), testoColonnaRiga(r, QStringLiteral("ac002012")));
    campo(m, c("009"), s.Dati.St_estero);
}

// Writes the condominiums with their suppliers as a batch of its own: it starts with
// PuliscoFileTemporaneo and ends with ScrivoGenerico, the same pair that ScriviDichiarazioneKQW
// puts around the other sections. When either table is missing it returns without writing a
// record.
void TQuadriKQW::AC()
{
    // Starts from 0 and not from azzeraContatori(), because rigaAC raises the module for each
    // condominium, the first included.
    m_modulo = 0;
    m_riga = 0;
    t.PuliscoFileTemporaneo();
    const QString condomini = tabellaQuadro(t, QuadroACCondominio);
    const QString fornitori = tabellaQuadro(t, QuadroACFornitori);
    if (condomini.isEmpty() || fornitori.isEmpty())
        return;
    // Neither pointer can be null here: both tables exist, and leggi() throws if a query fails.
    TDataSet *cond = leggi(QuadroACCondominio);
    TDataSet *f = leggi(QuadroACFornitori, SQLAnd(SQLCondizioneIntero(QStringLiteral("ac002012"), osMaggiore, 0)));
    for (cond->First(); !cond->Eof(); cond->Next()) {
        // The suppliers of this condominium in this declaration only, in their order.
        const QString codice = testoColonnaRiga(cond, QStringLiteral("ac001001"));
        // The record numbers are gathered first, since finding the suppliers and writing them use
        // the same cursor. The code is compared untrimmed on both sides, and trimmed only to look
        // for the card.
        QList<int> suoi;
        for (f->First(); !f->Eof(); f->Next())
            if (testoColonnaRiga(f, QStringLiteral("collegam")) == codice)
                suoi << f->RecNo();
        // A condominium without suppliers is skipped before the counters are touched, so it leaves
        // no gap in the modules.
        if (suoi.isEmpty())
            continue;
        m_riga = 0;
        const TSchedaAnagrafica scheda = t.Scheda(codice.trimmed());
        for (const int n : suoi) {
            // Record numbers count from 1 and MoveBy goes from the current row: for record 5 the
            // cursor goes to the first row and then 4 further.
            f->First();
            f->MoveBy(n - 1);
            rigaAC(f, cond, scheda);
        }
    }
    t.Tipo_Record = QStringLiteral("C");
    t.ScrivoGenerico();
}

// The print copies of the declaration start empty: the stale ones are deleted (the writer creates
// a copy when it first writes to it). The temporary folder is listed once per run; a declaration
// written again in the same run has its copies looked for one by one.
void azzeraCopieDiStampa(TCreaTelematico &Telematico, const QString &Chiave)
{
    auto &memoria = Telematico.MemoriaFornitura;
    // Joined to the file names as it is, so the folder has to come with its closing separator.
    const QString cartella = Telematico.CartellaCopieDiStampa();
    const QString base = cartella + ChiaveFileTelematico(Chiave) + QLatin1Char('.');
    // A file that does not exist is fine. One that cannot be removed throws, because its old
    // content would otherwise stay among the new copies; the caller then reports the declaration
    // as not written.
    const auto elimina = [](const QString &Percorso) {
        if (QFile f(Percorso); f.exists() && !f.remove())
            throw EOSError(QStringLiteral("Impossibile eliminare il file ") + f.fileName() + QStringLiteral(": ") + f.errorString());
    };
    if (!memoria.contains(QStringLiteral("copie elencate"))) {
        memoria.insert(QStringLiteral("copie elencate"), true);
        for (QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System); it.hasNext();) {
            const QString nome = it.nextFileInfo().fileName();
            const qsizetype n = nome.size();
            // Picks the names that end in a dot and one ASCII letter, with something before the
            // dot: "ABC.D" is filed under "ABC", while "ABC.DEF" and ".D" are ignored.
            if (n >= 3 && nome[n - 2] == u'.' && nome[n - 1].isLetter() && nome[n - 1].unicode() < 128) {
                const QString chiave = QStringLiteral("copie ") + nome.left(n - 2);
                memoria.insert(chiave, memoria.value(chiave).toStringList() << nome);
            }
        }
    }
    if (memoria.contains(QStringLiteral("copie scritte ") + Chiave)) {
        // The list made at the start of the run no longer tells what is there, because copies have
        // been written since. So each of the 26 letters is tried, in capitals and in small
        // letters, for the files that exist with either.
        for (char lettera = 'A'; lettera <= 'Z'; ++lettera)
            for (const QChar l : {QChar::fromLatin1(lettera), QChar::fromLatin1(lettera).toLower()})
                elimina(base + l);
        return;
    }
    memoria.insert(QStringLiteral("copie scritte ") + Chiave, true);
    for (const QString &nome : memoria.take(QStringLiteral("copie ") + Chiave).toStringList())
        elimina(cartella + nome);
}

// Keeps the waiting window open as long as the object lives, so it closes on a return and on an
// exception alike. Where no masks are registered, both calls are skipped and it does nothing.
class TFinestraAttenzione {
public:
    TFinestraAttenzione()
    {
        if (ServiziMaschere().ApriFormAttenzione)
            ServiziMaschere().ApriFormAttenzione(QStringLiteral("elaborazione dati: ") + PrgConf.AppInfo.Titolo);
    }
    ~TFinestraAttenzione()
    {
        if (ServiziMaschere().ChiudiFormAttenzione)
            ServiziMaschere().ChiudiFormAttenzione();
    }
    // A copy would close the window a second time, and too early.
    TFinestraAttenzione(const TFinestraAttenzione &) = delete;
    TFinestraAttenzione &operator=(const TFinestraAttenzione &) = delete;
};

} // namespace

namespace {

// The sections' own writers: what a step of the supply file writes besides its map, or instead of it.
using TScrittoreQuadro = void (TQuadriKQW::*)();
// The writers that a step can ask for by section number. RA and RB are missing because
// ScriviDichiarazioneKQW calls them by itself, before the steps. A new writer needs a row here, or
// its step throws in scrittoreQuadro.
const std::pair<int, TScrittoreQuadro> scrittoriQuadri[] = {
    {QuadroRP, &TQuadriKQW::RP},          {QuadroRO, &TQuadriKQW::RO}, {QuadroRV, &TQuadriKQW::AnagraficheRV},
    {QuadroRS, &TQuadriKQW::AnagraficheRS}, {QuadroDI, &TQuadriKQW::DI}, {QuadroRU, &TQuadriKQW::RU},
    {QuadroACCondominio, &TQuadriKQW::AC},
};

TScrittoreQuadro scrittoreQuadro(int Quadro)
{
    for (const auto &[numero, scrittore] : scrittoriQuadri)
        if (numero == Quadro)
            return scrittore;
    // A step with an unknown writer stops the declaration: skipping it would leave the section out
    // of the file without a word.
    throw EEccezione(QStringLiteral("Il quadro n. ") + QString::number(Quadro) +
                     QStringLiteral(" è registrato con uno scrittore del telematico che non esiste"));
}

} // namespace

QList<int> QuadriConScrittoreKQW()
{
    QList<int> numeri;
    for (const auto &s : scrittoriQuadri)
        numeri << s.first;
    return numeri;
}

// The steps that have a map, in the order of PassiFornitura. The list is made at the first call
// and kept, so the reference stays valid.
const std::vector<TSezioneMappaKQW> &SezioniMappaKQW()
{
    static const std::vector<TSezioneMappaKQW> sezioni = [] {
        std::vector<TSezioneMappaKQW> s;
        for (const TPassoFornitura &p : PassiFornitura)
            if (p.Mappa)
                s.push_back({p.Etichetta, p.Quadro, p.Mappa, p.PerElemento});
        return s;
    }();
    return sezioni;
}

const std::vector<TCampiScrittiKQW> &CampiScrittiKQW()
{
    using C = std::vector<std::pair<const char *, const char *>>;
    static const std::vector<TCampiScrittiKQW> campi = {
        {"RA", 1, RigheRA, C{{"001", "NP"}, {"002", "N1"}, {"003", "NP"}, {"004", "NP"}, {"005", "PC"}, {"006", "NP"},
                             {"007", "N1"}, {"008", "CB"}, {"009", "CB"}, {"010", "CB"}, {"011", "NP"}, {"012", "NP"},
                             {"013", "NP"}, {"014", "NP"}, {"015", "NP"}, {"016", "N1"}}},
        {"RA", 27, 27, C{{"011", "NP"}, {"012", "NP"}, {"013", "NP"}, {"014", "NP"}, {"015", "NP"}}},
        {"RB", 1, RigheRB, C{{"001", "NP"}, {"002", "N2"}, {"003", "NP"}, {"004", "PC"}, {"005", "CB"}, {"006", "NP"},
                             {"007", "N1"}, {"008", "CB"}, {"009", "NP"}, {"010", "NP"}, {"011", "CB"}, {"012", "AN"}}},
        {"RB", 13, 13, C{{"009", "NP"}, {"010", "NP"}}},
        {"RB", 14, 13 + RigheContrattiRB, C{{"001", "NP"}, {"002", "NP"}, {"003", "DT"}, {"004", "AN"}, {"A05", "AN"},
                                            {"B05", "AN"}, {"006", "AN"}, {"007", "AN"}, {"008", "CB"}, {"009", "DA"}}},
        {"RP", 1, RigheRP, C{{"001", "CF"}, {"002", "NP"}, {"003", "NP"}, {"004", "N2"}, {"005", "NP"}, {"006", "NP"},
                             {"007", "NP"}, {"008", "NP"}, {"009", "NP"}, {"010", "NP"}}},
        {"RO", 1, RigheRO, C{{"001", "CF"}, {"002", "AN"}, {"003", "DT"}, {"004", "AN"}, {"005", "AN"}, {"006", "PN"},
                             {"007", "AN"}, {"008", "N1"}, {"009", "DT"}}},
        {"RO", 10, 9 + RigheRO, C{{"001", "CF"}, {"002", "AN"}, {"003", "AN"}, {"004", "AN"}, {"005", "PN"}, {"006", "DT"},
                                  {"007", "CB"}, {"008", "PC"}, {"009", "NP"}, {"010", "AN"}, {"011", "CB"}, {"012", "NP"},
                                  {"013", "NP"}, {"014", "NP"}, {"015", "NP"}, {"016", "NP"}, {"017", "NP"}}},
        {"RV", 10, 10, C{{"003", "AN"}}},
        {"RV", 26, 26, C{{"002", "AN"}}},
        {"RV", 54, 54, C{{"002", "AN"}}},
        {"RS", 7, 8, C{{"001", "NP"}, {"002", "NP"}}},
        {"RS", 19, 19, C{{"004", "NU"}}},
        {"RS", 21, 22, C{{"002", "AN"}}},
        {"RS", 42, 42, C{{"001", "CB"}, {"002", "CB"}, {"003", "CB"}}},
        {"RS", 47, 47, C{{"003", "AN"}, {"004", "PR"}, {"007", "N5"}}},
        {"DI", 1, RigheDI, C{{"001", "CN"}, {"002", "AN"}, {"003", "DA"}, {"004", "NP"}, {"005", "NP"}}},
        {"AC", 1, 1, C{{"001", "CF"}, {"002", "AN"}}},
        {"AC", 2, 2, C{{"001", "AN"}, {"002", "AN"}, {"003", "AN"}, {"004", "AN"}, {"005", "AN"}, {"A06", "AN"}, {"007", "AN"}}},
        {"AC", 3, 3, C{{"001", "DT"}, {"002", "AN"}, {"003", "PN"}}},
        {"AC", 4, 3 + RigheAC, C{{"001", "CF"}, {"002", "AN"}, {"003", "AN"}, {"004", "AN"}, {"005", "DT"}, {"006", "AN"},
                                 {"007", "PN"}, {"008", "NP"}, {"009", "N3"}}},
    };
    return campi;
}

namespace {

// The format of a code of the table above; a code the table lacks is a fault of the writer.
QStringView formatoScritto(const QString &Codice)
{
    // Spells out each line and column once, at the first field written: RA alone gives 26 lines by
    // 16 columns plus 5 totals, 421 codes. If two rows gave the same code, the later format would
    // replace the earlier one.
    static const QHash<QString, QString> formati = [] {
        QHash<QString, QString> f;
        for (const TCampiScrittiKQW &r : CampiScrittiKQW())
            for (int rigo = r.Da; rigo <= r.A; ++rigo)
                for (const auto &[colonna, formato] : r.Colonne)
                    f.insert(QLatin1String(r.Quadro) + AddZeri(rigo, 3) + QLatin1String(colonna), QLatin1String(formato));
        return f;
    }();
    const auto it = formati.constFind(Codice);
    if (it == formati.cend())
        throw EEccezione(QStringLiteral("Il campo ") + Codice + QStringLiteral(" non è nella tabella dei campi scritti uno per uno"));
    // The view points to a text inside the static hash, which does not change after it is built,
    // so callers may keep it.
    return *it;
}

} // namespace

// Spells out the table in the same way as formatoScritto, so that the check expects the very
// formats the fields were written with.
void AggiungiCodiciKQW(TCodiciMappe &Codici)
{
    for (const TCampiScrittiKQW &r : CampiScrittiKQW())
        for (int rigo = r.Da; rigo <= r.A; ++rigo)
            for (const auto &[colonna, formato] : r.Colonne)
                Codici.AggiungiCodice(QLatin1String(r.Quadro) + AddZeri(rigo, 3) + QLatin1String(colonna), QLatin1String(formato));
    // The credit's description is printed on the form only.
    Codici.AggiungiCodice(QStringLiteral("RU001000"), QStringLiteral("AN"), QuadroRU, true);
}

TCodiciMappe CodiciFornituraKQW()
{
    // Gathers the codes that a supply file can contain from the two sources the writer uses: the
    // maps that exist, each with its section, and then the table of the fields written one by one.
    TCodiciMappe codici;
    for (const TSezioneMappaKQW &s : SezioniMappaKQW()) {
        const QString nome = QLatin1String(s.Mappa) + QStringLiteral(".DEF");
        // A section without its map is never written (the writer stops there).
        if (EsisteFileTabella(nome))
            codici.AggiungiMappa(GetTestoFileTabella(nome), s.IdRes);
    }
    AggiungiCodiciKQW(codici);
    return codici;
}

int ContaElementi(int IdRes, const TPrgConfCurrDich &Dichiarazione)
{
    // Asks for the table anew at each call, since there is no run here whose memory could hold the
    // answer. A section without a table counts as 0 elements.
    const QString tabella = NomeTabellaDaIdRes(IdRes, false);
    return tabella.isEmpty() || !EsisteTabella(tabella, false) ? 0 : EseguiSQLCount(tabella, QStringLiteral("*"), condizioneDichiarazione(Dichiarazione)).toInt();
}

// One list for the whole program, given out by reference so that callers can both read and change
// it. Each declaration with the ISA flag adds to it, and the entries stay until a caller removes
// them.
QStringList &DichiarantiISA()
{
    static QStringList codici;
    return codici;
}

// Writes one declaration in a fixed order: record B, then the sections of record C, then the steps
// that come after it. True means that the run can go on, also when record B left the declaration
// out of the supply file; false means that an error was shown and the supply file interrupted. An
// EAbort is passed on to the caller.
bool ScriviDichiarazioneKQW(TCreaTelematico &Telematico, const TPrgConfCurrDich &Dichiarazione)
{
    // Declared outside the try, so the window is still open while the handlers below run and
    // closes after them.
    TFinestraAttenzione attenzione;
    try {
        TCreaTelematico &t = Telematico;
        azzeraCopieDiStampa(Telematico, Dichiarazione.CodFiscEsteso);
        t.ImpostaDichiarazione(Dichiarazione);
        TQuadriKQW q(t, Dichiarazione);
        const bool ro = t.ElaboroQuadro(QStringLiteral("RO#")), rv = t.ElaboroQuadro(QStringLiteral("RV#")),
                   rs = t.ElaboroQuadro(QStringLiteral("RS#")), ac = t.ElaboroQuadro(QStringLiteral("AC#"));
        if (t.ElaboroQuadro(QStringLiteral("FR#"))) {
            // the cards the sections name are read with record B's (AC's too: only the cover page
            // says whether AC is filed)
            t.SchedeConRecordB = q.CodiciSchede(ro, rv, rs, ac);
            // The check is made by the writer inside ScrivoRecordB, at a point where the cards are
            // there to be searched.
            if (ro)
                t.ControlloPrimaDelRecordB = [&q] { return q.SociSenzaCodiceFiscale(); };
            const bool scritto = t.ScrivoRecordB(Dichiarazione);
            // Taken away again because it refers to q, which ends with this function, while the
            // writer goes on to the next declaration.
            t.ControlloPrimaDelRecordB = {};
            if (!scritto && t.Target == TELEMATICO)
                return true;  // left out, with its message: the run goes on
        }
        t.PuliscoFileTemporaneo();
        // The cover page's flags, from record B's reading of it when there was one (none without a
        // cover page).
        QHash<int, bool> flag;
        // Takes the way to read a column as an argument, since the cover page comes either from
        // the row that record B kept or from a query of its own. A flag is on when its column
        // holds anything but blanks, a "0" included.
        const auto leggiFlag = [&flag](const auto &Valore) {
            for (const TFlagFrontespizio &f : FlagFrontespizio)
                flag.insert(f.Tipo, !Valore(QLatin1String(f.Colonna)).trimmed().isEmpty());
        };
        if (!t.RigaFrontespizio.isEmpty()) {
            leggiFlag([&t](const QString &Colonna) { return VariantToStrDef(t.RigaFrontespizio.value(Colonna), QString()); });
        } else if (const QString fr = tabellaQuadro(t, QuadroFrontespizio); !fr.isEmpty()) {
            const auto q = righe(fr, condizioneDichiarazione(Dichiarazione));
            if (!(*q)->IsEmpty()) {
                (*q)->First();
                leggiFlag([&q](const QString &Colonna) { return testoColonnaRiga(q->get(), Colonna); });
            }
        }
        // A step without a flag is always on. A flag that was not read, as when there is no cover
        // page, counts as off.
        const auto acceso = [&flag](int Tipo) { return Tipo == NessunFlag || flag.value(Tipo); };
        // Has to come before the writers, which look for the cards with t.Scheda(). The cards of
        // AC are prepared only if the cover page says it is filed, which was not known yet at
        // record B.
        q.PreparaSchede(ro, rv, rs, acceso(FlagAC) && ac);
        if (t.ElaboroQuadro(QStringLiteral("RA#")))
            q.RA();
        if (t.ElaboroQuadro(QStringLiteral("RB#")))
            q.RB();
        // Each section's step as its source registers it: its map, its writer, or both.
        const auto passo = [&](const TPassoFornitura &p) {
            // Two conditions, both needed: the cover page declares the section and the run has
            // been asked for it.
            if (!acceso(p.Flag) || !t.ElaboroQuadro(QLatin1String(p.Etichetta)))
                return;
            // The map goes first and the writer second when a step has both. With the mode Mappa
            // the writer is not looked up at all, so such a section needs no row in
            // scrittoriQuadri.
            if (p.Modo == TModoFornitura::Mappa || p.Modo == TModoFornitura::MappaECampi)
                q.Mappa(p.Quadro, QLatin1String(p.Mappa), p.PerElemento);
            if (p.Modo != TModoFornitura::Mappa)
                (q.*scrittoreQuadro(p.Quadro))();
        };
        for (const TPassoFornitura &p : PassiFornitura)
            if (!p.DopoRecordC)
                passo(p);
        // Closes the batch of fields gathered since PuliscoFileTemporaneo. The steps marked
        // DopoRecordC must stay below this point, AC among them if it is so marked, because AC()
        // starts by clearing that batch.
        t.Tipo_Record = QStringLiteral("C");
        t.ScrivoGenerico();
        for (const TPassoFornitura &p : PassiFornitura)
            if (p.DopoRecordC)
                passo(p);
        // (the merge takes a declarant named twice once: no search of the run's list here)
        if (acceso(FlagISA) && t.Target == TELEMATICO)
            DichiarantiISA() << Dichiarazione.CodFiscReale;
        return true;
    } catch (const EAbort &) {
        // Caught apart from the rest, and first, because the handler below would take it for an
        // error and show a message. The supply file is interrupted here as well before the
        // exception goes on.
        Telematico.InterrompiFornitura();
        throw;
    } catch (...) {
        // Whatever else was thrown ends here: the supply file is interrupted before the message is
        // shown, and the caller gets false in place of the exception.
        Telematico.InterrompiFornitura();
        ViewEccezione(QStringLiteral("GeneraTelematicoKQW"),
                      {QStringLiteral("Dichiarazione: ") + Dichiarazione.CodFiscEsteso,
                       QStringLiteral("La dichiarazione non è stata scritta per intero: il file telematico non viene creato.")});
        return false;
    }
}

// Entry point for callers that have no writer at hand: it uses the current one. 0 means written or
// left out with a message; -1 means that there is no current writer or that the declaration
// failed. The two flags have no name because they are not used.
int GeneraTelematicoKQW(const TPrgConfCurrDich &Dichiarazione, bool, bool)
{
    if (!TelematicoCorrente)
        return -1;
    return ScriviDichiarazioneKQW(*TelematicoCorrente, Dichiarazione) ? 0 : -1;
}
