/*
 * Brings the stored IMU rates of a set of municipalities into line with a downloaded XML extract
 * and reports what changed. The entry functions settle the list of codes and run one
 * TEstrattoAliquoteImu job. Its ElaboraEstratto takes the run lock, downloads the file, reads the
 * lookup tables whole into TDati, loads the XML into a work table and copies those rows to
 * d->lavoro. Each extracted municipality is then compared with the stored rows and rewritten in
 * its own transaction: first its "C" row, then parts "A", "D" and "P". The checks share Report and
 * d->descrizione, and the list of changed codes drives the final report on amounts, so the steps
 * depend on this order.
 */
#include "property/core/aliquote/estrattoaliquote.h"

#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/servizistampe.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sql/tabellememoria.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/utilita.h"
#include "foundation/core/valori/testi.h"
#include "property/core/aliquote/webservicealiquote.h"
#include "property/core/aliquoteimu.h"
#include "property/core/elementiimmobili.h"
#include "property/core/servizi/impostazioniservizi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QVariantHash>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString AnnoEstrattoAliquote = QStringLiteral(EDIZIONE_ANNO);

namespace {

using TRiga = QVariantHash;

const QString Asterischi(40, QLatin1Char('*'));
// Name of the lock that covers a whole run. ElaboraEstratto takes and releases it by this same
// constant; it is separate from the lock on the rates table itself.
const QString LockAggiornamento = QStringLiteral("Lock_Aggiorna_Aliquota_IMU");
// The literals are joined at compile time, so EDIZIONE_ANNO has to be a string macro, and the
// table name changes with the edition.
const QString TabellaBollettini = QStringLiteral("ici_" EDIZIONE_ANNO "_bollettino_28");

// Value of a column as trimmed text. A missing column and a null both come back as an empty
// string, so callers cannot tell the two apart here. The name must be given in lower case, as
// righe() stores it.
QString testoRiga(const TRiga &r, const QString &c)
{
    return r.value(c).toString().trimmed();
}

// True for a rate code that is a number below 11: "10" passes, "11" does not, and neither does a
// blank or non-numeric code, because the conversion fails. The limit must stay equal to the 11
// bound in the SQL of sostituisci and controllaParte; otherwise the rows deleted and the rows
// inserted would no longer be the same set.
bool standard(const TRiga &r)
{
    const QVariant v = r.value(QStringLiteral("a_codaliq"));
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    return ok && n < 11;
}

// Rows of a query, columns by lower-case name.
QList<TRiga> righe(TDataSet *q)
{
    QList<TRiga> r;
    // A null query gives an empty list, the same as a query without rows. Whoever needs to know
    // the difference has to test the query itself, as leggiQuery does through Ok.
    if (!q)
        return r;
    const QStringList nomi = q->NomiCampi();
    // Reading starts from the first row wherever the cursor was, and leaves the data set at its
    // end but still open. Closing it is the caller's task.
    for (q->First(); !q->Eof(); q->Next()) {
        TRiga riga;
        for (int i = 0; i < nomi.size(); ++i)
            riga.insert(nomi[i].toLower(), q->Valore(i));
        r << riga;
    }
    return r;
}

// Runs a query with bound values, copies all its rows and closes it, so the result does not depend
// on an open data set. Ok tells a failed query (false) from one that found nothing (true with an
// empty list); callers that would write on the strength of an empty result must check it first.
QList<TRiga> leggiQuery(const QString &SQL, const QVariantList &Valori, bool &Ok)
{
    TUniQuery *q = EseguiQueryValori(SQL, Valori);
    Ok = q != nullptr;
    QList<TRiga> r = righe(q);
    ChiudiQuery(q);
    return r;
}

// Heading of a document for the report. Types D, R and M, in either case, get their own wording
// plus the two dates; another type gets the number alone. For type "d" and number 12 the text
// starts "Delibera numero: 12; Data doc.=".
QString numeroDocumento(const TRiga &r)
{
    const QString tipo = testoRiga(r, QStringLiteral("p_tipo")).toUpper();
    const QString x = testoRiga(r, QStringLiteral("p_ndocum")) + QStringLiteral("; Data doc.=") + testoRiga(r, QStringLiteral("p_datadoc")) +
                      QStringLiteral("; Data pubb.=") + testoRiga(r, QStringLiteral("p_datapub"));
    if (tipo == QLatin1String("D"))
        return QStringLiteral("Delibera numero: ") + x;
    if (tipo == QLatin1String("R"))
        return QStringLiteral("Regolamento numero: ") + x;
    if (tipo == QLatin1String("M"))
        return QStringLiteral("Delibera appr./modif. numero: ") + x;
    return QStringLiteral("Numero: ") + testoRiga(r, QStringLiteral("p_ndocum"));
}

} // namespace

const QList<TStatoDocumento> &StatiDocumento()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The codes are not consecutive: there is no "2", so look a state up by its code
    // and not by its position.
    static const QList<TStatoDocumento> stati = {{QStringLiteral("0"), QStringLiteral("Da esaminare")},
                                                 {QStringLiteral("1"), QStringLiteral("Esaminata")},
                                                 {QStringLiteral("3"), QStringLiteral("Non valida")},
                                                 {QStringLiteral("4"), QStringLiteral("Fuori termine")}};
    return stati;
}

// Falls back to the trimmed code when the list does not hold it, so the report still shows
// something: "1" gives "Esaminata", while "2" gives "2".
QString DescrizioneStatoDocumento(const QString &Codice)
{
    for (const auto &s : StatiDocumento())
        if (s.Codice == Codice.trimmed())
            return s.Descrizione;
    return Codice.trimmed();
}

// Splits at commas, trims each part and drops the blank ones: " A1, ,B2," gives "A1" and "B2".
// Order, letter case and duplicates are kept, so a code given twice counts twice in the totals.
QStringList DividiCodiciComuni(const QString &Comuni)
{
    QStringList codici;
    for (const QString &c : Comuni.split(QLatin1Char(',')))
        if (!c.trimmed().isEmpty())
            codici << c.trimmed();
    return codici;
}

// Collects the codes in use on land, on buildings and in the rates table, as one comma-separated
// text. Codici is emptied first and again on an exception, so a caller gets a complete list or an
// empty one. A failed query also leaves it empty, since leggiQuery then returns no rows.
void GetCodiceComuni(const QString &NomeTabellaAliquote, QString &Codici)
{
    Codici.clear();
    try {
        // Both table names are needed to build the union, so if either is empty the function ends
        // with an empty list.
        const QString terreni = NomeTabellaImmobili(IdResQuadroTerreni), fabbricati = NomeTabellaImmobili(IdResQuadroFabbricati);
        if (terreni.isEmpty() || fabbricati.isEmpty())
            return;
        bool ok = false;
        const QList<TRiga> r = leggiQuery(QStringLiteral("select distinct codicecomu from ") + terreni +
                                              QStringLiteral(" union select distinct codicecomu from ") + fabbricati +
                                              QStringLiteral(" union select distinct key1 from ") + NomeTabellaAliquote +
                                              QStringLiteral(" order by codicecomu"),
                                          {}, ok);
        QStringList codici;
        for (const TRiga &riga : r) {
            // The query returns a single column, so the first value of the row is the code
            // whatever name the column was given. The union removes equal values, but codes that
            // differ in surrounding blanks become equal only after the trim, hence the contains()
            // test.
            const QString c = riga.begin() != riga.end() ? riga.begin().value().toString().trimmed() : QString();
            if (!c.isEmpty() && !codici.contains(c))
                codici << c;
        }
        Codici = codici.join(QLatin1Char(','));
    } catch (...) {
        Codici.clear();
        ViewEccezioneTesto(QStringLiteral("GetCodiceComuni"), QStringLiteral("Tabella: ") + NomeTabellaAliquote);
    }
}

// An empty list means every municipality in use, as found by GetCodiceComuni; otherwise just the
// codes given. If that search finds nothing either, EstrattoAliquoteImu tells the user and returns
// true.
bool AggiornaAliquoteImuComuni(const QStringList &Codici)
{
    QString lista;
    if (Codici.isEmpty())
        GetCodiceComuni(NomeTabellaAliquoteImu, lista);
    else
        lista = Codici.join(QLatin1Char(','));
    return EstrattoAliquoteImu(lista, NomeTabellaAliquoteImu);
}

bool EstrattoAliquoteImu(const QString &CodiciComuni, const QString &NomeTabella)
{
    try {
        // The test is made on the split list and not on the text, so "," or blanks also count as
        // no municipality. Having nothing to do is told to the user but is not a failure, hence
        // true.
        if (DividiCodiciComuni(CodiciComuni).isEmpty()) {
            ViewMessaggio({QStringLiteral("Nessun comune specificato")}, QString(), tmInformazione);
            return true;
        }
        TEstrattoAliquoteImu job(CodiciComuni, NomeTabella);
        return job.ElaboraEstratto();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EstrattoAliquoteImu"), QStringLiteral("Comuni: ") + CodiciComuni);
        return false;
    }
}

// What one run keeps in memory. The two hashes use upper-case keys, so lookups must convert the
// code with toUpper() first. lavoro is a copy of the work table's rows and is the source of the
// inserts in sostituisci, so a value changed there is the value that gets stored. colonneLavoro
// keeps the column names as the data set spells them, while the rows are keyed in lower case.
struct TEstrattoAliquoteImu::TDati {
    QHash<QString, std::pair<QString, QString>> anagrafica;  // tax code (upper) -> surname, name
    QHash<QString, std::pair<QString, QString>> comuni;      // code (upper) -> name, province
    QList<TRiga> terreni, fabbricati, lavoro;
    QStringList colonneLavoro;
    std::unique_ptr<TWaitForm> attesa;
    QString descrizione;
};

TEstrattoAliquoteImu::TEstrattoAliquoteImu(const QString &ACodiceComuniDaEstrarre, const QString &ANomeTabellaAliquoteImu)
    : CodiceComuniDaEstrarre(ACodiceComuniDaEstrarre), NomeTabellaAliquoteImu(ANomeTabellaAliquoteImu),
      Anno(AnnoEstrattoAliquote), d(new TDati)
{
    // Removes one trailing comma, so "A1,B2," becomes "A1,B2". Other blank entries are dropped
    // later by DividiCodiciComuni.
    if (CodiceComuniDaEstrarre.endsWith(QLatin1Char(',')))
        CodiceComuniDaEstrarre.chop(1);
}

TEstrattoAliquoteImu::~TEstrattoAliquoteImu()
{
    delete d;
}

// Surname and name joined by " - ", or the surname alone when the name is empty. A tax code that
// is not in the registry gives an empty text, so the report line simply ends after the code. The
// registry must have been loaded by ElaboraEstratto.
QString TEstrattoAliquoteImu::cognomeNome(const QString &CodFisc) const
{
    const auto it = d->anagrafica.constFind(CodFisc.trimmed().toUpper());
    if (it == d->anagrafica.constEnd())
        return {};
    return it->second.isEmpty() ? it->first : it->first + QStringLiteral(" - ") + it->second;
}

// Runs the whole update and returns true when it reached its end, even if single municipalities
// failed: those are named in Report and their stored rows stay as they were. False means that the
// settings, a lock, the download or the loading of a table failed, or that an exception stopped
// the run.
bool TEstrattoAliquoteImu::ElaboraEstratto()
{
    // The results of an earlier run are dropped, so the same object can be run again without
    // mixing two reports.
    Report.clear();
    ReportImporti.clear();
    FileReport.clear();
    ComuniVariati.clear();
    QHash<QString, QString> account;
    if (!LeggiImpostazioniServizio(QStringLiteral("Aliquote IMU"),
                                   {impostazioni::AliquoteIndirizzo, impostazioni::AliquoteNamespace,
                                    impostazioni::AliquoteUtente, impostazioni::AliquotePassword},
                                   account))
        return false;
    Username = account.value(impostazioni::AliquoteUtente);
    Password = account.value(impostazioni::AliquotePassword);
    // Until this lock is held there is nothing to give back, so the exits up to here return
    // directly. From the next step on, each exit has to call rilascia() first.
    if (!BloccaTabella(LockAggiornamento, QStringLiteral("Aggiornamento tabella aliquota IMU"), true))
        return false;
    TUniTable *tabella = nullptr;
    TVirtualTable *lavoro = nullptr;
    TUniQuery *cfdati = nullptr;
    // Gives back whatever has been acquired so far. It captures by reference, so it sees the
    // pointers as they are at the time of the call and can serve both an early exit and the normal
    // end. Anything new that the run acquires must be released here too.
    const auto rilascia = [&] {
        UnlockTabella(tabella);
        if (lavoro) {
            TDataSet *l = lavoro;
            UnlockTabella(l);
            lavoro = nullptr;
        }
        ChiudiQuery(cfdati);
        FreeWaitForm(d->attesa);
        SbloccaTabella(LockAggiornamento);
    };
    try {
        // The list is split and joined again, so the download and the XML loader receive trimmed
        // codes without blank entries, and the count shown to the user matches them.
        const QStringList richiesti = DividiCodiciComuni(CodiceComuniDaEstrarre);
        const QString elenco = richiesti.join(QLatin1Char(','));
        const QString n = QString::number(richiesti.size());
        d->attesa = CreateWaitForm(QStringLiteral("Aggiornamento tabelle aliquote imu in corso... [Anno " EDIZIONE_ANNO "]"));
        TWaitForm *attesa = d->attesa.get();
        // The lambda keeps the raw pointer of the wait form, so it must not be called once
        // FreeWaitForm has run. The null test lets the run go on without a form.
        const auto riga = [attesa](int r, const QString &t) {
            if (attesa)
                attesa->ImpostaRiga(r, t);
        };
        const QString fileEstratto = PrgConf.Dirs.Temp + QStringLiteral("EstrattoAliquoteImu.xml");
        // The name is fixed, so the file of an earlier run may still be there. Removing it before
        // the download keeps old data from being taken for the new extract.
        QFile::remove(fileEstratto);
        riga(1, QStringLiteral("Download aliquote IMU di ") + n + QStringLiteral(" comuni in corso... [Anno ") + Anno +
                    QLatin1Char(']'));
        if (!ScaricaFileXML(fileEstratto, Username, Password, Anno, Province, elenco, attesa)) {
            rilascia();
            return false;
        }
        riga(1, QStringLiteral("Download aliquote IMU di ") + n + QStringLiteral(" comuni completato [Anno ") + Anno +
                    QLatin1Char(']'));

        // The registry, the municipalities, land and buildings: each read once, whole.
        bool ok = false;
        riga(2, QStringLiteral("Caricamento tabella: Anagrafica unica"));
        const QString anag = GetNomeTabellaRes(0);
        if (anag.isEmpty()) {
            rilascia();
            return false;
        }
        for (const TRiga &r : leggiQuery(QStringLiteral("select key1,cogn_rag_s,nome from ") + anag + QStringLiteral(" order by key1 asc"),
                                         {}, ok))
            d->anagrafica.insert(testoRiga(r, QStringLiteral("key1")).toUpper(),
                                 {testoRiga(r, QStringLiteral("cogn_rag_s")), testoRiga(r, QStringLiteral("nome"))});
        // ok is checked after the loop because a failed query gives an empty list and the body is
        // then not entered. Going on with an empty registry would lose the declarants' names in
        // the report.
        if (!ok) {
            rilascia();
            return false;
        }
        riga(2, QStringLiteral("Caricamento tabella: Comuni"));
        // This query stays open after its rows are copied, because CaricaFileXML receives it
        // further on. It is closed by rilascia().
        cfdati = EseguiQuery(QStringLiteral("select key1,comune,prov from tbgen_cfdati15 order by key1 asc"));
        if (!cfdati) {
            rilascia();
            return false;
        }
        for (const TRiga &r : righe(cfdati))
            d->comuni.insert(testoRiga(r, QStringLiteral("key1")).toUpper(),
                             {testoRiga(r, QStringLiteral("comune")), testoRiga(r, QStringLiteral("prov"))});
        const QString terreni = NomeTabellaImmobili(IdResQuadroTerreni), fabbricati = NomeTabellaImmobili(IdResQuadroFabbricati);
        riga(2, QStringLiteral("Caricamento tabella: Terreni"));
        if (terreni.isEmpty()) {
            rilascia();
            return false;
        }
        d->terreni = leggiQuery(QStringLiteral("select * from ") + terreni + QStringLiteral(" order by key1 asc"), {}, ok);
        if (!ok) {
            rilascia();
            return false;
        }
        riga(2, QStringLiteral("Caricamento tabella: Fabbricati"));
        if (fabbricati.isEmpty()) {
            rilascia();
            return false;
        }
        d->fabbricati = leggiQuery(QStringLiteral("select * from ") + fabbricati + QStringLiteral(" order by key1 asc"), {}, ok);
        if (!ok) {
            rilascia();
            return false;
        }
        // The rates table's own lock for the whole run: the editor's saves wait for it.
        riga(2, QStringLiteral("Caricamento tabella: Aliquote"));
        tabella = LockTabella(NomeTabellaAliquoteImu, QStringLiteral("Aggiornamento tabella aliquote IMU"), false);
        riga(2, QStringLiteral("Creazione tabella: Aliquote XML"));
        // The work table is created only if the rates table could be locked; the test below then
        // covers both failures at once.
        lavoro = tabella ? CreaTabellaVirtuale(NomeTabellaAliquoteImu, true) : nullptr;
        if (!tabella || !lavoro) {
            rilascia();
            return false;
        }
        riga(2, QStringLiteral("Caricamento tabelle di sistema completato"));
        riga(3, QStringLiteral("Caricamento file XML aliquote imu in corso..."));
        if (!CaricaFileXML(fileEstratto, lavoro, cfdati, attesa, elenco)) {
            rilascia();
            return false;
        }
        riga(3, QStringLiteral("Caricamento file XML aliquote imu completato"));
        // Names and rows are copied out here, so the comparisons work on d->lavoro and no longer
        // on the work table.
        d->colonneLavoro = lavoro->NomiCampi();
        d->lavoro = righe(lavoro);

        // The "C" rows decide which municipalities are handled: rates, deductions or documents of
        // a code without a "C" row in the extract are not looked at.
        QStringList estratti;
        for (const TRiga &r : std::as_const(d->lavoro))
            if (testoRiga(r, QStringLiteral("tiporec")) == QLatin1String("C"))
                estratti << testoRiga(r, QStringLiteral("key1"));
        riga(4, QStringLiteral("Verifica dei comuni non trovati in corso..."));
        // Done before the loop, so the missing municipalities head the report and their lines are
        // not counted as a variation of the first municipality checked.
        elaboraComuniNonTrovati(estratti);
        riga(4, QStringLiteral("Verifica variazioni in corso..."));
        QStringList validi;
        for (const QString &c : estratti)
            if (!c.isEmpty())
                validi << c;
        for (int i = 0; i < validi.size(); ++i) {
            const QString &codice = validi[i];
            riga(5, QStringLiteral("Comune ") + QString::number(i + 1) + QStringLiteral(" di ") + QString::number(validi.size()));
            // Size of the report before this municipality. Any line added after this point, the
            // failure line included, puts the code in ComuniVariati and closes its section with
            // asterisks.
            const qsizetype righePrima = Report.size();
            // The municipality's parts change together or not at all.
            bool bloccato = false, riuscito = true;
            {
                // The inner block ends the transaction level before the outcome is reported.
                // Consolida is reached only when each earlier step returned true, since the &&
                // chain stops at the first failure. A locked municipality leaves riuscito true but
                // skips the three parts, so nothing of it is written.
                TLivelloTransazione livello;
                riuscito = livello.Iniziato() && controllaComune(codice, bloccato);
                if (riuscito && !bloccato)
                    riuscito = controllaParte(codice, QStringLiteral("A")) && controllaParte(codice, QStringLiteral("D")) &&
                               controllaParte(codice, QStringLiteral("P"));
                riuscito = riuscito && livello.Consolida();
            }
            if (!riuscito)
                Report << QString() << QStringLiteral("Aggiornamento non riuscito: comune ") + d->descrizione +
                                           QStringLiteral(" lasciato invariato");
            if (Report.size() > righePrima) {
                ComuniVariati << codice;
                Report << QString() << Asterischi << QString();
            }
        }
        // Freed before the messages, so the progress window does not stay open beside them. The
        // later call in rilascia() finds the form already released.
        FreeWaitForm(d->attesa);

        // The message about no variations needs an empty report, so it is not shown when some
        // requested municipality was missing from the extract, even if the others were unchanged.
        if (Report.isEmpty())
            ViewMessaggio({QStringLiteral("Aggiornamento tabella aliquote IMU completato"),
                           QStringLiteral("Non sono state trovate variazioni")},
                          QString(), tmInformazione);
        else
            ViewMessaggio({QStringLiteral("Aggiornamento tabella aliquote IMU completato")}, QString(), tmInformazione);
        const QDateTime adesso = QDateTime::currentDateTime();
        QString compatta;
        // The date and time are taken once, so the two reports of a run carry the same moment in
        // their titles and in their file names.
        DataOraCompatta(false, compatta, adesso);
        const QString quando = adesso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        // Writes one report as a PDF, or shows it on screen if that is not possible. The lines are
        // taken by value, because the heading is added to the copy and Report itself stays as it
        // is. Inside the lambda, righe is this parameter and not the function of the same name.
        const auto scrivi = [&](QStringList righe, const QString &titolo, const QString &nome) {
            // The blank line goes in first and the title after it, so the title ends up on top
            // with the blank line below.
            righe.prepend(QString());
            righe.prepend(titolo + quando);
            const QString file = QDir(PrgConf.Dirs.DocumentiImmobili).filePath(nome + compatta + QStringLiteral(".pdf"));
            // The service is tested before it is called because it may not be set. FileReport
            // receives a path only when the call reported success.
            if (ServiziStampe().ReportPdf && ServiziStampe().ReportPdf(righe, file)) {
                FileReport << file;
                return;
            }
            // Without the PDF the user still reads the report.
            ViewMsgMemoForm(righe, titolo + quando, true);
        };
        if (!Report.isEmpty())
            scrivi(Report, QStringLiteral("Estratto Aliquote IMU " EDIZIONE_ANNO " del: "), QStringLiteral("EstrattoAliquoteImu_"));
        if (!ComuniVariati.isEmpty()) {
            // Runs while the municipalities and the registry are still in memory, as it takes the
            // names from them.
            elaboraImporti();
            if (!ReportImporti.isEmpty())
                scrivi(ReportImporti, QStringLiteral("Importi per Comune IMU " EDIZIONE_ANNO " del: "), QStringLiteral("ImportiPerComuneImu_"));
        }
        rilascia();
        return true;
    } catch (...) {
        // Locks and wait form are released before the error is shown, so they are not held while
        // the user reads it.
        rilascia();
        ViewEccezioneTesto(QStringLiteral("ElaboraEstratto"), QStringLiteral("Comuni: ") + CodiceComuniDaEstrarre);
        return false;
    }
}

// Lists the requested codes that the extract does not contain. Their stored rows are not touched,
// because the main loop goes through extracted codes alone. An exception is shown and the run
// continues, since this section only informs.
void TEstrattoAliquoteImu::elaboraComuniNonTrovati(const QStringList &Estratti)
{
    try {
        const QStringList richiesti = DividiCodiciComuni(CodiceComuniDaEstrarre);
        int mancanti = 0;
        for (const QString &c : richiesti) {
            bool trovato = false;
            for (const QString &e : Estratti)
                trovato = trovato || TestiUguali(c, e);
            if (trovato)
                continue;
            // The heading is written at the first missing code, so nothing is added when all were
            // found. With three codes requested and two extracted, the section has one line and
            // the totals 3 and 1.
            if (mancanti++ == 0)
                Report << QStringLiteral("Lista comuni non estratti") << QString();
            // A code unknown to the municipalities' table gives an empty pair, so its line shows
            // the code with blank name and province.
            const auto info = d->comuni.value(c.toUpper());
            if (d->attesa)
                d->attesa->ImpostaRiga(5, QStringLiteral("Comune: ") + info.first);
            Report << c + QStringLiteral(" - ") + info.first + QStringLiteral(" - ") + info.second;
        }
        if (mancanti > 0)
            Report << QString() << QStringLiteral("Totale comuni: ") + QString::number(richiesti.size())
                   << QStringLiteral("Totale comuni non estratti: ") + QString::number(mancanti) << Asterischi;
        if (d->attesa)
            d->attesa->ImpostaRiga(5, QString());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ElaboraComuniNonTrovati"), CodiceComuniDaEstrarre);
    }
}

// Adds to Report the land or building elements touched by a variation. With ConAliquota an element
// must match both rate code and sub code, and the deduction is ignored. Without it, a deduction
// code, if given, narrows the buildings but not the land; with no code at all, each element of the
// municipality is listed.
bool TEstrattoAliquoteImu::reportElementi(bool Terreni, const QString &Codice, const QString &CodiceAliquota,
                                          const QString &SubAliquota, const QString &CodiceDetrazione, bool ConAliquota)
{
    QStringList elenco;
    for (const TRiga &r : Terreni ? d->terreni : d->fabbricati) {
        if (!TestiUguali(testoRiga(r, QStringLiteral("codicecomu")), Codice))
            continue;
        if (ConAliquota) {
            if (!TestiUguali(testoRiga(r, QStringLiteral("a_codaliq")), CodiceAliquota) ||
                !TestiUguali(testoRiga(r, QStringLiteral("a_subaliq")), SubAliquota))
                continue;
        } else if (!Terreni && !CodiceDetrazione.isEmpty() && !TestiUguali(testoRiga(r, QStringLiteral("d_coddetraz")), CodiceDetrazione)) {
            continue;
        }
        // leftJustified pads short values to line the columns up and does not cut longer ones:
        // "12" becomes "12" and three blanks.
        elenco << QStringLiteral("Elemento: ") + testoRiga(r, QStringLiteral("key2")).leftJustified(5) + QStringLiteral(" - ") +
                      testoRiga(r, QStringLiteral("key1")).leftJustified(16) + QStringLiteral(" - ") +
                      cognomeNome(testoRiga(r, QStringLiteral("key1")));
    }
    if (!elenco.isEmpty())
        Report << QString() << (Terreni ? QStringLiteral("Elenco terreni:") : QStringLiteral("Elenco fabbricati:")) << QString()
               << elenco;
    return true;
}

// Replaces one part of a municipality: the stored rows are deleted, then those of d->lavoro are
// inserted. It must run inside the caller's transaction, because a failed insert returns false
// with the delete already done and only the missing Consolida keeps the old rows. Stored rows of
// the part that the extract lacks are gone afterwards.
bool TEstrattoAliquoteImu::sostituisci(const QString &Codice, const QString &Tipo)
{
    QString sql = QStringLiteral("delete from ") + NomeTabellaAliquoteImu + QStringLiteral(" where key1 = ? and tiporec = ?");
    QVariantList valori = {Codice, Tipo};
    // For rates, the delete stops at codes below 11 and the insert loop applies the same limit
    // through standard(). Rates from 11 up are therefore neither removed nor added: with 3, 10 and
    // 12 stored, 12 stays.
    if (Tipo == QLatin1String("A")) {
        sql += QStringLiteral(" and a_codaliq < ?");
        valori << 11;
    }
    if (!EseguiSQLValori(sql, valori))
        return false;
    for (const TRiga &r : std::as_const(d->lavoro)) {
        if (testoRiga(r, QStringLiteral("key1")) != Codice || testoRiga(r, QStringLiteral("tiporec")) != Tipo ||
            (Tipo == QLatin1String("A") && !standard(r)))
            continue;
        QStringList campi;
        QVariantList v;
        for (const QString &c : std::as_const(d->colonneLavoro)) {
            // Rows are keyed in lower case, so the name is converted for the lookup, while the
            // insert uses the spelling of the data set. Null values are left out of the insert,
            // and the database fills those columns itself.
            const QVariant x = r.value(c.toLower());
            if (x.isNull())
                continue;
            campi << c;
            v << x;
        }
        if (!InsertValoreCampo(NomeTabellaAliquoteImu, campi, v))
            return false;
    }
    return true;
}

// Compares the "C" row of the extract with the stored one and rewrites it if something differs.
// False means a failed read or write and makes the caller give up the whole municipality; true
// also covers an unchanged row and a locked one, which Bloccato tells apart.
bool TEstrattoAliquoteImu::controllaComune(const QString &Codice, bool &Bloccato)
{
    try {
        TRiga estratto;
        for (const TRiga &r : std::as_const(d->lavoro))
            if (testoRiga(r, QStringLiteral("key1")) == Codice && testoRiga(r, QStringLiteral("tiporec")) == QLatin1String("C")) {
                estratto = r;
                break;
            }
        // Set before anything can fail, because controllaParte and the failure line in
        // ElaboraEstratto use it too. This is why this check has to run before the parts.
        d->descrizione = Codice + QStringLiteral(" - ") + testoRiga(estratto, QStringLiteral("comune")) + QStringLiteral(" - ") +
                         testoRiga(estratto, QStringLiteral("provincia"));
        bool ok = false;
        const QList<TRiga> memorizzati =
            leggiQuery(QStringLiteral("select * from ") + NomeTabellaAliquoteImu + QStringLiteral(" where key1 = ? and tiporec = ?"),
                       {Codice, QStringLiteral("C")}, ok);
        if (!ok)
            return false;
        if (estratto.isEmpty())
            return true;
        if (memorizzati.isEmpty()) {
            Report << QString() << QStringLiteral("Comune aggiunto: ") + d->descrizione;
            return sostituisci(Codice, QStringLiteral("C"));
        }
        const TRiga &m = memorizzati.first();
        // An "X" on the stored row stops the update of the municipality. It is tested before the
        // comparison, so no variation is reported, and the true result with Bloccato set makes the
        // caller skip rates, deductions and documents.
        if (testoRiga(m, QStringLiteral("c_bloccato")).toUpper() == QLatin1String("X")) {
            Bloccato = true;
            return true;
        }
        bool diverso = false;
        // Compares one column and, if it differs, adds the lines to Report and sets diverso. With
        // siNo the raw value is replaced by its meaning: empty is "No" and any text is "Si", so a
        // change from empty to "X" reads "precedente = No; attuale = Si".
        const auto confronta = [&](const QString &colonna, const QString &etichetta, bool siNo) {
            QString prima = testoRiga(m, colonna), dopo = testoRiga(estratto, colonna);
            if (TestiUguali(prima, dopo))
                return;
            if (siNo) {
                prima = prima.isEmpty() ? QStringLiteral("No") : QStringLiteral("Si");
                dopo = dopo.isEmpty() ? QStringLiteral("No") : QStringLiteral("Si");
            }
            diverso = true;
            Report << QString() << QStringLiteral("Comune variato: ") + d->descrizione
                   << etichetta + QStringLiteral(" : precedente = ") + prima + QStringLiteral("; attuale = ") + dopo;
        };
        confronta(QStringLiteral("dataelimin"), QStringLiteral("Data eliminazione"), false);
        confronta(QStringLiteral("c_delibera"), QStringLiteral("Il comune ha deliberato"), true);
        confronta(QStringLiteral("c_minimo"), QStringLiteral("Importo minimo"), false);
        if (!diverso)
            return true;
        reportElementi(true, Codice, {}, {}, {}, false);
        reportElementi(false, Codice, {}, {}, {}, false);
        // The user's two choices stay.
        for (TRiga &r : d->lavoro)
            if (testoRiga(r, QStringLiteral("key1")) == Codice && testoRiga(r, QStringLiteral("tiporec")) == QLatin1String("C")) {
                // The values go into d->lavoro because sostituisci inserts from there; set after
                // that call, they would be lost with the deleted row.
                r.insert(QStringLiteral("c_detrmax"), m.value(QStringLiteral("c_detrmax")));
                r.insert(QStringLiteral("c_checkmin"), m.value(QStringLiteral("c_checkmin")));
            }
        return sostituisci(Codice, QStringLiteral("C"));
    } catch (...) {
        ViewEccezione(QStringLiteral("CheckVariazioneComune"),
                      {QStringLiteral("Codice comune: ") + Codice, QStringLiteral("Comune: ") + d->descrizione});
        return false;
    }
}

// Same comparison for rates ("A"), deductions ("D") and documents ("P"), with the key, columns and
// wording chosen by Tipo. Only the rows of the extract are walked, so a stored row that the
// extract lacks does not count as a change by itself, but it goes if another row causes the part
// to be replaced.
bool TEstrattoAliquoteImu::controllaParte(const QString &Codice, const QString &Tipo)
{
    const bool aliquote = Tipo == QLatin1String("A"), detrazioni = Tipo == QLatin1String("D");
    const QString nome = aliquote ? QStringLiteral("CheckVariazioneAliquota")
                                  : detrazioni ? QStringLiteral("CheckVariazioneDetrazione") : QStringLiteral("CheckVariazioneDocumento");
    try {
        QList<TRiga> estratto;
        for (const TRiga &r : std::as_const(d->lavoro))
            if (testoRiga(r, QStringLiteral("key1")) == Codice && testoRiga(r, QStringLiteral("tiporec")) == Tipo && (!aliquote || standard(r)))
                estratto << r;
        QString sql = QStringLiteral("select * from ") + NomeTabellaAliquoteImu + QStringLiteral(" where key1 = ? and tiporec = ?");
        QVariantList valori = {Codice, Tipo};
        if (aliquote) {
            sql += QStringLiteral(" and a_codaliq < ?");
            valori << 11;
        }
        bool ok = false;
        const QList<TRiga> memorizzati = leggiQuery(sql, valori, ok);
        if (!ok)
            return false;
        // An extract without rows for this part leaves the stored ones alone instead of deleting
        // them.
        if (estratto.isEmpty())
            return true;
        // With nothing stored there is nothing to compare, so the rows are inserted without adding
        // lines to the report.
        if (memorizzati.isEmpty())
            return sostituisci(Codice, Tipo);

        // Columns that must all match for two rows to be the same item. For documents the state
        // and the identifier belong to the key, so a stored state "0" against an extracted "1" is
        // reported as a new document and not as a changed one.
        const QStringList chiave = aliquote ? QStringList{QStringLiteral("a_codaliq"), QStringLiteral("a_subaliq")}
                                   : detrazioni
                                       ? QStringList{QStringLiteral("d_coddetraz"), QStringLiteral("d_codaliq"), QStringLiteral("d_subaliq")}
                                       : QStringList{QStringLiteral("p_tipo"), QStringLiteral("p_datadoc"), QStringLiteral("p_ndocum"),
                                                     QStringLiteral("p_datapub"), QStringLiteral("p_ident"), QStringLiteral("p_stato")};
        // Columns compared on a matched row, with their labels for the report. Those that are also
        // in the key are already equal at that point, so a difference comes from the rate, the
        // deduction or the deletion date.
        const QList<std::pair<QString, QString>> colonne =
            aliquote ? QList<std::pair<QString, QString>>{{QStringLiteral("a_codaliq"), QStringLiteral("Codice")},
                                                          {QStringLiteral("a_subaliq"), QStringLiteral("Sub codice")},
                                                          {QStringLiteral("a_aliquota"), QStringLiteral("Aliquota")},
                                                          {QStringLiteral("dataelimin"), QStringLiteral("Data eliminazione")}}
            : detrazioni ? QList<std::pair<QString, QString>>{{QStringLiteral("d_coddetraz"), QStringLiteral("Codice")},
                                                               {QStringLiteral("d_detrazione"), QStringLiteral("Detrazione")},
                                                               {QStringLiteral("d_codaliq"), QStringLiteral("Codice aliquota")},
                                                               {QStringLiteral("d_subaliq"), QStringLiteral("Sub codice aliquota")},
                                                               {QStringLiteral("dataelimin"), QStringLiteral("Data eliminazione")}}
                         : QList<std::pair<QString, QString>>{{QStringLiteral("p_tipo"), QStringLiteral("Tipo documento")},
                                                              {QStringLiteral("p_datadoc"), QStringLiteral("Data documento")},
                                                              {QStringLiteral("p_ndocum"), QStringLiteral("Numero documento")},
                                                              {QStringLiteral("p_datapub"), QStringLiteral("Data pubblicazione")},
                                                              {QStringLiteral("p_ident"), QStringLiteral("Identificativo")},
                                                              {QStringLiteral("p_stato"), QStringLiteral("Stato di elaborazione")},
                                                              {QStringLiteral("dataelimin"), QStringLiteral("Data eliminazione")}};
        bool cambiato = false;
        for (const TRiga &e : estratto) {
            const QString codiceRiga =
                aliquote ? QStringLiteral("Codice: ") + testoRiga(e, QStringLiteral("a_codaliq")) + QStringLiteral(" - Sub codice: ") +
                               testoRiga(e, QStringLiteral("a_subaliq"))
                : detrazioni ? QStringLiteral("Codice: ") + testoRiga(e, QStringLiteral("d_coddetraz")) + QStringLiteral(" Codice aliquota: ") +
                                   testoRiga(e, QStringLiteral("d_codaliq")) + QStringLiteral(" Sub codice aliquota: ") +
                                   testoRiga(e, QStringLiteral("d_subaliq"))
                             : numeroDocumento(e);
            // Points into memorizzati, which is constant and outlives the loop. The first stored
            // row with the same key is taken.
            const TRiga *m = nullptr;
            for (const TRiga &s : memorizzati) {
                bool stesso = true;
                for (const QString &c : chiave)
                    stesso = stesso && TestiUguali(testoRiga(s, c), testoRiga(e, c));
                if (stesso) {
                    m = &s;
                    break;
                }
            }
            if (!m) {
                cambiato = true;
                Report << QString()
                       << (aliquote ? QStringLiteral("Nuova aliquota: ")
                                    : detrazioni ? QStringLiteral("Nuova detrazione: ") : QStringLiteral("Nuovo documento: ")) +
                              d->descrizione
                       << codiceRiga;
                continue;
            }
            bool diverso = false;
            for (const auto &[colonna, etichetta] : colonne) {
                QString prima = testoRiga(*m, colonna), dopo = testoRiga(e, colonna);
                if (TestiUguali(prima, dopo))
                    continue;
                if (colonna == QLatin1String("p_stato")) {
                    prima = DescrizioneStatoDocumento(QString::number(prima.toInt()));
                    dopo = DescrizioneStatoDocumento(QString::number(dopo.toInt()));
                }
                diverso = true;
                Report << QString()
                       << (aliquote ? QStringLiteral("Aliquota variata: ")
                                    : detrazioni ? QStringLiteral("Detrazione variata: ") : QStringLiteral("Documento variato: ")) +
                              d->descrizione
                       << codiceRiga << etichetta + QStringLiteral(": precedente = ") + prima + QStringLiteral("; attuale = ") + dopo;
            }
            if (!diverso)
                continue;
            cambiato = true;
            // The elements listed follow the kind of item: a rate concerns the land and buildings
            // with that code and sub code, a deduction the buildings alone, a document all the
            // elements of the municipality.
            if (aliquote) {
                reportElementi(true, Codice, testoRiga(e, QStringLiteral("a_codaliq")), testoRiga(e, QStringLiteral("a_subaliq")), {}, true);
                reportElementi(false, Codice, testoRiga(e, QStringLiteral("a_codaliq")), testoRiga(e, QStringLiteral("a_subaliq")), {}, true);
            } else if (detrazioni) {
                reportElementi(false, Codice, {}, {}, testoRiga(e, QStringLiteral("d_coddetraz")), false);
            } else {
                reportElementi(true, Codice, {}, {}, {}, false);
                reportElementi(false, Codice, {}, {}, {}, false);
            }
        }
        // Without changes nothing is written and the part counts as successful. One new or changed
        // row is enough to replace the whole part.
        return !cambiato || sostituisci(Codice, Tipo);
    } catch (...) {
        ViewEccezione(nome, {QStringLiteral("Codice comune: ") + Codice, QStringLiteral("Comune: ") + d->descrizione});
        return false;
    }
}

// For each changed municipality, lists the names found in the payment slips table. It needs
// ComuniVariati, the municipalities and the registry, so it can run only after the main loop. A
// missing table ends it without a message, as the report is then simply not made.
void TEstrattoAliquoteImu::elaboraImporti()
{
    try {
        if (!EsisteTabella(TabellaBollettini, false))
            return;
        for (const QString &codice : std::as_const(ComuniVariati)) {
            bool ok = false;
            const QList<TRiga> r = leggiQuery(QStringLiteral("select key1 from ") + TabellaBollettini +
                                                  QStringLiteral(" where codicecomu = ?"),
                                              {codice}, ok);
            // A failed query ends the search, but the lines gathered for earlier municipalities
            // stay in ReportImporti and are still written by the caller.
            if (!ok)
                return;
            // A municipality without rows in the table gets no heading, so the report holds no
            // empty sections.
            if (r.isEmpty())
                continue;
            const auto it = d->comuni.constFind(codice.toUpper());
            ReportImporti << QStringLiteral("Comune: ") + codice + QStringLiteral(" - ") +
                                 (it == d->comuni.constEnd() ? QStringLiteral(" Non trovato") : it->first) + QStringLiteral(" - ") +
                                 (it == d->comuni.constEnd() ? QString() : it->second)
                          << QString();
            for (const TRiga &x : r)
                ReportImporti << testoRiga(x, QStringLiteral("key1")).leftJustified(16) + QStringLiteral(" - ") +
                                     cognomeNome(testoRiga(x, QStringLiteral("key1")));
            ReportImporti << QString();
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ElaboraImporti"), ComuniVariati.join(QLatin1Char(',')));
    }
}
