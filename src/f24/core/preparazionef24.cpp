/*
 * Creates the archive tables at start-up and fills the yearly reference tables from an INI file.
 * PreparaArchivioF24 first creates the tables and then calls CaricaTabelleAnnualiF24, which groups
 * the file's sections by table and hands each group to caricaTabella; that one builds the rows in
 * memory and gives them, with the file's date, to AggiornaTabella. The private helpers throw on
 * bad data, while the two public functions catch, report and return false. InstallaServiziF24
 * links these and the other entry points to the service objects through which they are called.
 */
#include "f24/core/preparazionef24.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include "f24/core/passaggiof24.h"

#include "f24/core/archiviof24.h"
#include "f24/core/distinte.h"
#include "f24/core/quadrodebiti.h"

#include "sections/core/moduli/distintequadri.h"

#include "app/core/servizi/servizif24.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/formati/ricaricatabelle.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sql/tabellememoria.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"

#include <QDate>

#include <map>
#include <memory>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString NomeFileTabelleAnnualiF24 = QStringLiteral("f24-" EDIZIONE_ANNO "-tabelle.ini");

namespace {

// The closing of an in-memory table at the end of the scope.
struct TChiudiTabella {
    // unique_ptr does not call its deleter on a null pointer, so a table that could not be created
    // never reaches UnlockTabella. A throw while the rows are being filled does come through here.
    void operator()(TVirtualTable *t) const
    {
        TDataSet *d = t;
        UnlockTabella(d);
    }
};
using TTabellaMemoria = std::unique_ptr<TVirtualTable, TChiudiTabella>;

// A value of the file for a column of that type: dates "dd/mm/yyyy", numbers with a decimal comma.
QVariant valoreColonna(const TColonnaDb &Colonna, const QString &Testo)
{
    switch (Colonna.Tipo) {
    case tcDate: {
        // The empty date keeps its type: the column gets a null QDate rather than an untyped
        // value.
        if (Testo.isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        // A date that does not exist is refused as well as a wrong format: 31/02/2024 gives an
        // invalid QDate and the load stops.
        const QDate data = QDate::fromString(Testo, QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            throw EEccezione(QStringLiteral("Data non valida per ") + Colonna.Nome + QStringLiteral(": ") + Testo);
        return data;
    }
    case tcFloat:
    case tcInteger:
    case tcPercent:
    case tcExtended: {
        TDecimale valore;
        if (!TDecimale::Leggi(Testo, valore))
            throw EEccezione(QStringLiteral("Numero non valido per ") + Colonna.Nome + QStringLiteral(": ") + Testo);
        // Integer columns are converted from the decimal; the other numeric types keep the
        // TDecimale itself.
        return Colonna.Tipo == tcInteger ? VarianteDaDecimale(valore, true) : QVariant::fromValue(valore);
    }
    default:
        return Testo;
    }
}

// The rows of one table in the file's sections "table/key", in file order.
bool caricaTabella(const QString &Tabella, const TMemIniFile &Ini, const QStringList &Sezioni, const QString &DataOra)
{
    // most starts find the file already applied: the rows are not made for nothing
    if (TabellaGiaAggiornata(Tabella, DataOra))
        return true;
    TTabellaMemoria righe(CreaTabellaVirtuale(Tabella, true));
    if (!righe)
        throw EEccezione(QStringLiteral("Tabella non trovata: ") + Tabella);
    // Rows gather in memory first, so an unknown column or a bad value in the last section throws
    // before AggiornaTabella is called.
    for (const QString &sezione : Sezioni) {
        righe->Append();
        HandleOnNewRecord(righe.get());
        // The part after the slash is the row key: "tabella/12" gives "12". It is set after
        // HandleOnNewRecord, so it replaces whatever that put in key1.
        righe->SetValore(QStringLiteral("key1"), sezione.section(u'/', 1).trimmed());
        for (const QString &chiave : Ini.ReadSection(sezione)) {
            const int i = righe->FindField(chiave);
            if (i < 0)
                throw EEccezione(QStringLiteral("Colonna sconosciuta in [") + sezione + QStringLiteral("]: ") + chiave);
            righe->SetValore(i, valoreColonna(righe->Campo(i), Ini.ReadString(sezione, chiave).trimmed()));
        }
        righe->Post();
    }
    return AggiornaTabella(Tabella, righe.get(), DataOra);
}

} // namespace

bool PreparaArchivioF24()
{
    try {
        const std::unique_ptr<TMemIniFile> inf = FileTabellaToMemIni(NomeFileInfF24);
        if (!inf)
            return false;
        // A table that fails is remembered here and the loop goes on with the others.
        bool esito = true;
        for (const QString &sezione : inf->ReadSections()) {
            const QString fileRes = inf->ReadString(sezione, QStringLiteral("FileRes")).trimmed();
            bool numero = false;
            const int idRes = sezione.toInt(&numero);
            // the tables the edition defines as well are created with the edition's own
            if (fileRes.isEmpty() || (numero && EsisteResInfo(idRes) && GetNomeFileRes(idRes, 0).compare(fileRes, Qt::CaseInsensitive) == 0))
                continue;
            if (!CreaTabellaDaFileRes(fileRes))
                esito = false;
        }
        // The yearly load stands on the left of the && so that it runs even when a table could not
        // be created.
        return CaricaTabelleAnnualiF24() && esito;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("PreparaArchivioF24"), QStringLiteral("Nome file inf: ") + NomeFileInfF24);
        return false;
    }
}

bool CaricaTabelleAnnualiF24()
{
    const QString nome = NomeFileTabelleAnnualiF24;
    try {
        // A store without the yearly file counts as success: there are no rows to load.
        if (!EsisteFileTabella(nome))
            return true;
        const QString dataOra =
            SQLGetValoreCampo(GetNomeTabellaFile(nome), QStringLiteral("key1"), nome, QStringLiteral("ultmod"), QString(), false).toString();
        const std::unique_ptr<TMemIniFile> ini = FileTabellaToMemIni(nome);
        if (!ini)
            return false;
        // The map sorts its keys, so the separate list keeps the tables in the order in which the
        // file first names them.
        std::map<QString, QStringList> perTabella;
        QStringList ordine;
        for (const QString &sezione : ini->ReadSections()) {
            // "{anno}" in a table's name is the edition's year, so the file moves with the edition
            const QString tabella =
                sezione.section(u'/', 0, 0).trimmed().toLower().replace(QLatin1String("{anno}"), QLatin1String(EDIZIONE_ANNO));
            // Exactly one slash and a table name are required. As the grouping ends before the
            // first load, a malformed section stops the work with no table replaced.
            if (sezione.count(u'/') != 1 || tabella.isEmpty())
                throw EEccezione(QStringLiteral("Sezione non valida: ") + sezione);
            if (!perTabella.contains(tabella))
                ordine << tabella;
            perTabella[tabella] << sezione;
        }
        bool esito = true;
        // A table that returns false does not stop the next ones; an exception does, and leaves
        // the remaining tables unloaded.
        for (const QString &tabella : ordine)
            if (!caricaTabella(tabella, *ini, perTabella[tabella], dataOra))
                esito = false;
        return esito;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CaricaTabelleAnnualiF24"), QStringLiteral("Nome file: ") + nome);
        return false;
    }
}

// Only function entries are assigned; nothing is created, loaded or opened until someone calls
// through them.
void InstallaServiziF24()
{
    ServiziF24().PreparaArchivioF24 = PreparaArchivioF24;
    ServiziF24().EseguiPassaggioDatiF24 = EseguiPassaggioDatiF24;
    ServiziF24().ApriQuadroDebiti = ApriQuadroDebiti;
    TServiziDistinte &distinte = ServiziDistinte();
    distinte.AggiornaBottone = AggiornaBottoneDistinta;
    distinte.Apri = ApriDistinta;
    distinte.Conta = GetCountDistinte;
    distinte.Totale = GetTotaleDistinte;
}
