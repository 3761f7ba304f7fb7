/*
 * Answers questions about a declaration by reading its rows, and shows some tables in a grid. The
 * callers pass the declaration, and its key becomes the condition of the reads. Names that end up
 * inside a statement go through idResDefinita, VerificaColonneDefinite or verificaTabellaEColonne
 * first, which raise on an unknown name. Most public functions catch the exception themselves,
 * show it and return a neutral value, so a zero, an empty text or a false can mean either no data
 * or a failure already reported.
 */
#include "sections/core/moduli/aiutiquadri.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "sections/core/calcoli/aliquotamedia.h"
#include "sections/core/moduli/campiquadro.h"
#include "sections/core/moduli/importidichiarazione.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QRegularExpression>

namespace {

// Archives of the companion returns.
const QString ArchivioPersoneFisiche = QStringLiteral("KQV-" EDIZIONE_ANNO ".INF");
const QString TabellaStudi = QStringLiteral("tbgen_2012_ca2studi");

// Callers append further clauses directly to this condition, as in the order by of
// MostraRiepilogoQuadro, so it has to end with a blank.
QString condizioneChiave(const QString &Chiave)
{
    return CondizioneChiavi({ColonnaKey1}, {Chiave});
}

// The section of a table name of the definitions; raises for any other name.
int idResDefinita(const QString &NomeTabella)
{
    const int id = GetIdResDaNomeTabella(NomeTabella);
    // A negative id is how the lookup says that the name is unknown. Raising here keeps it from
    // being used as a section number.
    if (id < 0)
        GeneraEccezione(QStringLiteral("Tabella non definita: ") + NomeTabella);
    return id;
}

// A table of the definitions, or a work table of the connection ("#name") that exists: the columns
// must be its own. Raises otherwise.
void verificaTabellaEColonne(const QString &NomeTabella, const QStringList &Colonne)
{
    // Up to two # signs, then a letter or underscore, then letters, digits or underscores:
    // #Lavoro1 passes, while 1abc or a name with a space does not. The pattern is static, so it is
    // built once.
    static const QRegularExpression identificativo(QStringLiteral("^#{0,2}[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificativo.match(NomeTabella).hasMatch())
        GeneraEccezione(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
    // A name without # must belong to the definitions, and its columns are checked there. Work
    // tables are not part of the definitions, so theirs are compared with the columns the table
    // has.
    if (!NomeTabella.startsWith(u'#')) {
        VerificaColonneDefinite(idResDefinita(NomeTabella), Colonne);
        return;
    }
    const std::optional<QStringList> esistenti = GetListaNomeCampi(NomeTabella);
    if (!esistenti)
        GeneraEccezione(QStringLiteral("Tabella non trovata: ") + NomeTabella);
    // Upper and lower case are treated alike. The first missing column raises, so later ones are
    // not reported.
    for (const QString &c : Colonne)
        if (!esistenti->contains(c, Qt::CaseInsensitive))
            GeneraEccezione(QStringLiteral("Campo non trovato: ") + c);
}

// The two detail lines shared by the error messages of the functions that read one column of one
// table.
QStringList righeErrore(const QString &NomeTabella, const QString &NomeCampo)
{
    return {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Nome campo: ") + NomeCampo};
}

} // namespace

// Looks up the column that belongs to Tipo and reads it from the cover page. Any text other than
// blanks counts as set, whatever it says.
bool VerificaFlagFrontespizio(const TPrgConfCurrDich &Dichiarazione, int Tipo, bool Messaggio)
{
    const TFlagFrontespizio *flag = nullptr;
    for (const TFlagFrontespizio &f : FlagFrontespizio)
        if (f.Tipo == Tipo)
            flag = &f;
    // An unknown Tipo answers false without a warning, even when Messaggio is true, because there
    // is no flag name to show.
    if (!flag)
        return false;
    // The cover page of the declaration itself: a further declaration ("_n") has its own flags.
    const QString valore = SQLGetValoreCampo(GetNomeTabellaRes(QuadroFrontespizio), ColonnaKey1, Dichiarazione.CodFiscEsteso, QString::fromLatin1(flag->Colonna),
                                             QString(), false, tdStringa)
                               .toString()
                               .trimmed();
    if (!valore.isEmpty())
        return true;
    if (Messaggio)
        ViewMessaggio({QStringLiteral("Flag \"") + QString::fromLatin1(flag->Nome) + QStringLiteral("\" non inserito nel frontespizio"),
                       QString(), QStringLiteral("Verificare la sezione \"Tipo dichiarazione\"")},
                      QString(), tmAttenzione);
    return false;
}

// Both results are set to false before anything can fail, so a missing table, a missing row or an
// exception leaves them defined.
void CosaHoBarratoParametriOStudiFRD(const TPrgConfCurrDich &Dichiarazione, bool &ISA, bool &Parametri, const QString &Archivio)
{
    ISA = false;
    Parametri = false;
    try {
        const QString tabella =
            Archivio.isEmpty() ? GetNomeTabellaRes(QuadroFrontespizio, 0) : GetNomeTabellaRes(QuadroFrontespizio, 0, Archivio);
        if (tabella.isEmpty())
            return;
        // One slot for each requested column, in the same order: index 0 receives key14 and index
        // 1 receives key15.
        QVariantList valori{QVariant(), QVariant()};
        if (!GetValoreCampi(tabella, ColonnaKey1, Dichiarazione.CodFiscEsteso, {QStringLiteral("key14"), QStringLiteral("key15")}, valori, false))
            return;
        ISA = !valori[0].toString().trimmed().isEmpty();
        // ISA wins over the other tick: with both columns filled, ISA is true and Parametri false,
        // so the two are never true together.
        Parametri = !ISA && !valori[1].toString().trimmed().isEmpty();
    } catch (...) {
        ViewEccezione(QStringLiteral("CosaHoBarratoParametriOStudiFRD"), {QStringLiteral("Archivio: ") + Archivio});
    }
}

// Asks this program's own definitions, as no archive is passed.
bool BarratoParametriOStudiFRD(const TPrgConfCurrDich &Dichiarazione)
{
    try {
        bool isa = false, parametri = false;
        CosaHoBarratoParametriOStudiFRD(Dichiarazione, isa, parametri);
        return isa || parametri;
    } catch (...) {
        ViewEccezione(QStringLiteral("BarratoParametriOStudiFRD"), {QStringLiteral("Codice fiscale: ") + Dichiarazione.CodFiscEsteso});
        return false;
    }
}

// The tick on the cover page decides only whether the message appears. The amounts are the same
// either way, and whatever the caller had in SecondoImporto is overwritten.
TDecimale RipresaAdeguamentoISA(int Tipo, const TPrgConfCurrDich &Dichiarazione, const QString &CodiceAttivita,
                             TDecimale &SecondoImporto, const TDecimale &Ricavi)
{
    Q_UNUSED(Tipo) Q_UNUSED(CodiceAttivita) Q_UNUSED(Ricavi)
    if (!BarratoParametriOStudiFRD(Dichiarazione))
        ViewMessaggio({QStringLiteral("Non è stata barrata la casella \"ISA\" nel frontespizio")}, QString(), tmInformazione);
    SecondoImporto = 0;
    return 0;
}

void AggiornaAdeguamentoQuadroVA(bool ISA, const TDecimale &Importo1116, const TDecimale &Importo1114)
{
    Q_UNUSED(ISA) Q_UNUSED(Importo1116) Q_UNUSED(Importo1114)
}

// The column name is checked before the read because it is used as an identifier, whereas
// SiglaQuadro is a value and goes through LetteraleSQL to become a literal. An exception is shown
// and gives 0, the same result as having no linked row.
TDecimale recuperors(const TPrgConfCurrDich &Dichiarazione, const QString &SiglaQuadro, const QString &NomeCampo)
{
    try {
        VerificaColonneDefinite(QuadroRS, {NomeCampo});
        return PrimaRigaDichiarazione(Dichiarazione.CodFiscEsteso, QuadroRS, {NomeCampo}, QStringLiteral("collegamen = ") + LetteraleSQL(SiglaQuadro))
            .Importo(NomeCampo);
    } catch (...) {
        ViewEccezione(QStringLiteral("recuperors"), {QStringLiteral("Quadro: ") + SiglaQuadro, QStringLiteral("Nome campo: ") + NomeCampo});
        return 0;
    }
}

TDecimale SommaCampoDichiarazione(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QString &NomeCampo)
{
    // An empty name gives 0 silently, before the check that would otherwise report it as
    // undefined. A name that is filled in but unknown is shown as an error and also gives 0.
    if (NomeTabella.isEmpty())
        return 0;
    try {
        const int idRes = idResDefinita(NomeTabella);
        VerificaColonneDefinite(idRes, {NomeCampo});
        return SommaDichiarazione(Dichiarazione.CodFiscEsteso, idRes, NomeCampo);
    } catch (...) {
        ViewEccezione(QStringLiteral("SommaCampoDichiarazione"), righeErrore(NomeTabella, NomeCampo));
        return 0;
    }
}

// Valore is cleared first, so after a failure the caller finds an empty text and not the value
// from an earlier call. Unlike SommaCampoDichiarazione, there is no shortcut for an empty table
// name, which goes through the lookup like any other.
void GetValoreCampoDichiarazione(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QString &NomeCampo,
                                 QString &Valore)
{
    Valore.clear();
    try {
        const int idRes = idResDefinita(NomeTabella);
        VerificaColonneDefinite(idRes, {NomeCampo});
        Valore = PrimaRigaDichiarazione(Dichiarazione.CodFiscEsteso, idRes, {NomeCampo}).Testo(NomeCampo);
    } catch (...) {
        ViewEccezione(QStringLiteral("GetValoreCampoDichiarazione"), righeErrore(NomeTabella, NomeCampo));
    }
}

// There is no catch here, so an exception raised by the count reaches the caller.
int ContaRigheQuadroVA(const TPrgConfCurrDich &Dichiarazione)
{
    const QString tabella = TabellaQuadroVA();
    if (tabella.isEmpty())
        return 0;
    return EseguiSQLCount(tabella, QStringLiteral("*"), condizioneChiave(Dichiarazione.CodFiscEsteso)).toInt();
}

// Compares the registry with the individuals' return, both looked up by the real code and not the
// extended one. With a foreign state in the registry and a blank estera column the answer is true;
// with both filled, or with no foreign state, it is false.
bool IsContribuenteNonResidente(const TPrgConfCurrDich &Dichiarazione)
{
    try {
        const QString tabella = GetNomeTabellaRes(QuadroFrontespizio, 0, ArchivioPersoneFisiche);
        if (tabella.isEmpty())
            return false;
        const QString reale = Dichiarazione.CodFiscReale;
        // The registry is asked first: without a foreign state the answer is already known and the
        // other archive need not be read.
        if (GetAnagraficaUnica(reale).Dati.St_estero.trimmed().isEmpty())
            return false;
        return SQLGetValoreCampo(tabella, ColonnaKey1, reale, QStringLiteral("estera"), QString(), false, tdStringa).toString().trimmed().isEmpty();
    } catch (...) {
        ViewEccezione(QStringLiteral("IsContribuenteNonResidente"), {QStringLiteral("Codice fiscale: ") + Dichiarazione.CodFiscReale});
        return false;
    }
}

void VisualizzaTabellaStudi()
{
    // The table may not exist, so this is tested before the select and the user gets a message in
    // place of a database error.
    if (!EsisteTabella(TabellaStudi, false)) {
        ViewMessaggio({QStringLiteral("Tabella non ancora disponibile...")}, QString(), tmInformazione);
        return;
    }
    TTabellaDati dati;
    // The grid takes the first two columns by position, whatever their names, so at least two are
    // needed. A failed read or an empty table ends here without a message.
    if (!LeggiTabellaDati(QStringLiteral("select * from ") + TabellaStudi, dati) || dati.NumeroRighe() == 0 || dati.Campi.size() < 2)
        return;
    ViewDBGridFormLarghezzeAuto(dati, {dati.Campi[0].Nome, dati.Campi[1].Nome}, {QStringLiteral("Studio"), QStringLiteral("Descrizione")},
                                QStringLiteral("Tabella studi"), QString(), QString(), -1);
}

// Builds one select from the given columns and shows the result. The table must also have key1 and
// key2, used for the condition and the order; they are checked beforehand only if the caller lists
// them.
void MostraRiepilogoQuadro(const TPrgConfCurrDich &Dichiarazione, const QString &NomeTabella, const QStringList &NomiCampi,
                           const QStringList &Titoli)
{
    // Titles are paired with columns by position, so lists of different lengths cannot be shown.
    if (NomeTabella.isEmpty() || NomiCampi.isEmpty() || NomiCampi.size() != Titoli.size())
        return;
    try {
        // Has to come before the select, since table and column names are joined into its text as
        // they are.
        verificaTabellaEColonne(NomeTabella, NomiCampi);
        TTabellaDati dati;
        if (!LeggiTabellaDati(QStringLiteral("select ") + NomiCampi.join(QStringLiteral(", ")) + QStringLiteral(" from ") + NomeTabella +
                                  QStringLiteral(" where ") + condizioneChiave(Dichiarazione.CodFiscEsteso) + QStringLiteral("order by key2"),
                              dati))
            return;
        // The list repeats one figure for every column: three columns give 13, 13, 13.
        ViewDBGridForm(dati, NomiCampi, Titoli, QList<int>(NomiCampi.size(), 13), QStringLiteral("Riepilogo"), QString(), QString(), -1);
    } catch (...) {
        ViewEccezione(QStringLiteral("MostraRiepilogoQuadro"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                                QStringLiteral("Campi: ") + NomiCampi.join(u',')});
    }
}

// Reads the plans, lets the user pick one and copies it into the mask. The three fields are
// written only after a confirmed choice, so a cancelled grid or a failed read leaves them as they
// were.
bool SelezionaRate(TCampiQuadro &Campi, const QString &NomeTabella, int IdMaskCodice, int IdMaskDescrizione, int IdMaskNumeroRate)
{
    try {
        // The name goes into the statement: only a plain name of a table that exists.
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        // The pattern admits no # sign, so a work table is refused here, unlike in
        // verificaTabellaEColonne. The name is tested before the existence check, which is skipped
        // for a malformed one.
        if (!nome.match(NomeTabella).hasMatch() || !EsisteTabella(NomeTabella, false))
            GeneraEccezione(QStringLiteral("Tabella dei piani non trovata: ") + NomeTabella);
        TTabellaDati dati;
        if (!LeggiTabellaDati(QStringLiteral("select key1, descrizion, numerorate from ") + NomeTabella +
                                  QStringLiteral(" where usointerno is null or usointerno = \"\" order by key1"),
                              dati))
            return false;
        // Two conditions must hold: the grid was confirmed and a row is current. A negative
        // RigaCorrente would not be a valid row for the reads that follow.
        if (!ViewDBGridFormLarghezzeAuto(dati, {QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("numerorate")},
                                         {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Rate")},
                                         QStringLiteral("Seleziona rate"), QString(), QString(), -1) ||
            dati.RigaCorrente < 0)
            return false;
        // The numbers 0, 1 and 2 follow the column order of the select above, so changing that
        // order means changing these as well.
        Campi.SetMaskObjAsString(IdMaskCodice, dati.Testo(dati.RigaCorrente, 0).trimmed());
        Campi.SetMaskObjAsString(IdMaskDescrizione, dati.Testo(dati.RigaCorrente, 1).trimmed());
        Campi.SetMaskObjAsString(IdMaskNumeroRate, dati.Testo(dati.RigaCorrente, 2).trimmed());
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("SelezionaRate"), {QStringLiteral("Nome tabella: ") + NomeTabella});
        return false;
    }
}
