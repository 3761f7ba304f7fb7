/*
 * Carries the registry of the management program into the porting workbook.
 * CaricaArchiviGestionale fills the list of archives, from the table ditte of DatiComuni.gdb or
 * from the .gdb files of a folder the user picks. EsportaAnagraficaGestionale runs through the
 * selected ones: ElaboraAzienda opens an archive, and ElaboraTabella turns the rows of its two
 * tables into rows of one shared record table, through the column maps built by Mappa, and lists
 * refused rows in a report. The collected rows then pass through a temporary database table to the
 * workbook export, and that table is dropped at the end.
 */
#include "exchange/core/porting/gestionale.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/tabelletemp.h"
#include "exchange/core/porting/fileporting.h"
#include "exchange/core/porting/firebird.h"
#include "exchange/core/porting/recordporting.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/sistema/utilita.h"
#include "print/core/documentipdf.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSqlQuery>

#include <memory>

namespace {

// Record column -> reading of the row, per table and kind of subject.
using TLettura = std::function<QString(const QSqlQuery &)>;

// The name is copied into the returned function, which is called later, once per row. A column
// that is missing or null reads as empty text, so a map may name columns an archive lacks.
TLettura Colonna(const char *Nome)
{
    const QString n = QString::fromLatin1(Nome);
    return [n](const QSqlQuery &q) { return TFirebird::GetValoreCampo(q, n).trimmed(); };
}

// Gives the date as "yyyymmdd", or empty when the column is missing, null or not a valid date.
TLettura Data(const char *Nome)
{
    const QString n = QString::fromLatin1(Nome);
    return [n](const QSqlQuery &q) { return TFirebird::GetValoreCampoData(q, n); };
}

TLettura Unione(const char *A, const char *B)
{
    const TLettura a = Colonna(A), b = Colonna(B);
    // The outer trim removes the joining space when one part is empty: "ROSSI" and "" give
    // "ROSSI", not "ROSSI ".
    return [a, b](const QSqlQuery &q) { return (a(q) + QLatin1Char(' ') + b(q)).trimmed(); };
}

TLettura PrimoNonVuoto(const char *A, const char *B)
{
    const TLettura a = Colonna(A), b = Colonna(B);
    return [a, b](const QSqlQuery &q) {
        // The second column is read only when the first is empty after trimming, so a field of
        // blanks does not hide a usable value.
        const QString v = a(q);
        return v.isEmpty() ? b(q) : v;
    };
}

using TMappa = QList<std::pair<QString, TLettura>>;

// The addresses of a company: registered office and tax domicile alike.
TMappa SediSocieta(const char *Telefono, const char *Fax)
{
    // The archive holds one address, so both prefixes read the same columns: "SL_Comune" and
    // "DF_Comune" are both filled from citta. Only the telephone and fax columns differ between
    // the two tables and come in as arguments.
    TMappa m;
    for (const char *p : {"SL_", "DF_"}) {
        const QString pre = QString::fromLatin1(p);
        m << std::pair{pre + QStringLiteral("Comune"), Colonna("citta")} << std::pair{pre + QStringLiteral("Provincia"), Colonna("provincia")}
          << std::pair{pre + QStringLiteral("Indirizzo"), Colonna("indirizzo")} << std::pair{pre + QStringLiteral("Cap"), Colonna("cap")}
          << std::pair{pre + QStringLiteral("Telefono1"), Colonna(Telefono)} << std::pair{pre + QStringLiteral("Fax"), Colonna(Fax)};
    }
    return m;
}

// Builds the list of record columns and how each is read, for one table and one kind of subject.
// The entries common to both kinds come first, then those of a company or of a person. Each name
// on the left must be a column of the porting record, because ElaboraTabella uses its index
// directly.
TMappa Mappa(TTabellaGestionale Tabella, bool Persona)
{
    TMappa m;
    const bool societa = Tabella == TTabellaGestionale::AnagraficaSocieta;
    m << std::pair{QStringLiteral("TipoSoggetto"), TLettura([societa](const QSqlQuery &) {
             return societa ? QStringLiteral("6") : QStringLiteral("7");
         })};
    if (societa)
        m << std::pair{QStringLiteral("StatoEstero"), Colonna("statoresidenza")}
          << std::pair{QStringLiteral("CodiceStato"), Colonna("codstatoestero")}
          << std::pair{QStringLiteral("IdentificativoEstero"), Colonna("numeroivastatoestero")}
          << std::pair{QStringLiteral("Email"), Colonna("emailxagenziaentrate")};
    else
        m << std::pair{QStringLiteral("CodiceStato"), Colonna("statoestero")}
          << std::pair{QStringLiteral("Email"), PrimoNonVuoto("email", "email2")};
    // A company ends here: the same joined name goes into both name columns, and the birth and
    // residence columns stay unset.
    if (!Persona) {
        m << std::pair{QStringLiteral("RagioneSociale"), societa ? Unione("ragionesoc1", "ragionesoc2") : Unione("ragionesociale", "ragionesociale2")}
          << std::pair{QStringLiteral("DenominaSociale"), societa ? Unione("ragionesoc1", "ragionesoc2") : Unione("ragionesociale", "ragionesociale2")};
        m << (societa ? SediSocieta("telperagenziaentrate", "faxperagenziaentrate") : SediSocieta("telefono", "fax"));
        return m;
    }
    // For a person the two name columns are kept apart: what Unione joins for a company becomes
    // Cognome and Nome here.
    if (societa)
        m << std::pair{QStringLiteral("Cognome"), Colonna("ragionesoc1")} << std::pair{QStringLiteral("Nome"), Colonna("ragionesoc2")}
          << std::pair{QStringLiteral("Sesso"), Colonna("sesso")} << std::pair{QStringLiteral("DataNascita"), Data("datanascitapf")}
          << std::pair{QStringLiteral("ComuneNascita"), Colonna("comunenascitapf")}
          << std::pair{QStringLiteral("ProvNascita"), Colonna("provnascitapf")}
          << std::pair{QStringLiteral("Telefono1"), Colonna("telperagenziaentrate")}
          << std::pair{QStringLiteral("Fax"), Colonna("faxperagenziaentrate")}
          << std::pair{QStringLiteral("StatoCivile"), Colonna("statocivile")};
    else
        m << std::pair{QStringLiteral("Cognome"), Colonna("ragionesociale")} << std::pair{QStringLiteral("Nome"), Colonna("ragionesociale2")}
          << std::pair{QStringLiteral("DataNascita"), Data("datanascita")}
          << std::pair{QStringLiteral("ComuneNascita"), Colonna("cittanascita")}
          << std::pair{QStringLiteral("ProvNascita"), Colonna("provincianascita")}
          << std::pair{QStringLiteral("Telefono1"), Colonna("telefono")} << std::pair{QStringLiteral("Fax"), Colonna("fax")}
          << std::pair{QStringLiteral("CodiceISO"), Colonna("codiceiso")};
    m << std::pair{QStringLiteral("ComuneResidenza"), Colonna("citta")} << std::pair{QStringLiteral("CapResidenza"), Colonna("cap")}
      << std::pair{QStringLiteral("ProvResidenza"), Colonna("provincia")}
      << std::pair{QStringLiteral("IndirizzoResidenza"), Colonna("indirizzo")};
    return m;
}

// Appends the accepted rows of one table to Record and the refused ones to Report. False means a
// failed query, an exception or a stop request alike; rows appended before that stay in Record.
// Conteggio grows by all the rows found, refused ones included.
bool ElaboraTabella(TFirebird &Fb, TTabellaGestionale Tabella, const QString &Archivio, TTabellaDati &Record,
                    QStringList &Report, int &Conteggio, TAvanzamentoPorting &A)
{
    const bool societa = Tabella == TTabellaGestionale::AnagraficaSocieta;
    const QString nome = societa ? QStringLiteral("anagraficasocieta") : QStringLiteral("anagrafica");
    const QString routine = societa ? QStringLiteral("ElaboraAziendaAnagraficaSocieta") : QStringLiteral("ElaboraAziendaAnagrafica");
    try {
        auto q = Fb.EseguiQuery(QStringLiteral("select * from ") + nome + QStringLiteral(" order by codicefiscale asc"), false);
        if (!q)
            return false;
        A.Pannello(2, QStringLiteral("Tabella: ") + nome);
        int righe = 0;
        // The row count comes from jumping to the last row, whose position starts at 0: at() of
        // 119 means 120 rows. On an empty table last() fails and the count stays 0. seek(-1) goes
        // back before the first row, so that the loop's next() begins with it.
        if (q->last())
            righe = q->at() + 1;
        q->seek(-1);
        Conteggio += righe;
        // The panel is refreshed and the stop request asked every 10 rows in one table and every
        // 50 in the other; with 120 rows and a step of 50 that is at rows 50 and 100.
        const int passo = societa ? 10 : 50;
        // Both maps are built once, before the loop, and each row then chooses between them.
        const TMappa persona = Mappa(Tabella, true), azienda = Mappa(Tabella, false);
        bool primoScarto = true;
        int n = 0;
        while (q->next()) {
            ++n;
            if (n % passo == 0) {
                A.Pannello(2, QStringLiteral("Tabella: ") + nome + QStringLiteral(" - ") + QString::number(n) + QStringLiteral(" di ") +
                                  QString::number(righe));
                if (A.Interrotto())
                    return false;
            }
            const TCodiciSoggetto c =
                NormalizzaCodiciSoggetto(Tabella, TFirebird::GetValoreCampo(*q, QStringLiteral("codicefiscale")),
                                         TFirebird::GetValoreCampo(*q, QStringLiteral("partitaiva")));
            if (!c.Valido) {
                // The archive's heading is written only before its first refused row, so a table
                // with nothing refused leaves no trace in the report.
                if (primoScarto) {
                    Report << QString() << QStringLiteral("Azienda: ") + Archivio;
                    primoScarto = false;
                }
                const QStringList altri = societa ? QStringList{"ragionesoc1", "ragionesoc2", "indirizzo", "cap", "citta"}
                                                  : QStringList{"codice", "ragionesociale", "indirizzo", "cap", "citta"};
                QStringList campi;
                for (const QString &a : altri)
                    campi << TFirebird::GetValoreCampo(*q, a).trimmed();
                // The codes are shown as NormalizzaCodiciSoggetto returned them, followed by the
                // descriptive columns that help find the subject. The row does not reach Record.
                Report << QStringLiteral("   ") + c.CodiceFiscale + QStringLiteral("; ") + c.PartitaIva + QStringLiteral("; ") +
                              campi.join(QStringLiteral("; "))
                       << QString();
                continue;
            }
            // The company table says itself whether the subject is a person, with "T" in persona.
            // The other table has no such test here, so the length of the tax code decides: 16
            // characters mean a person, any other length a company.
            const bool fisica = societa ? TFirebird::GetValoreCampo(*q, QStringLiteral("persona")).trimmed().compare(
                                              QLatin1String("T"), Qt::CaseInsensitive) == 0
                                        : c.CodiceFiscale.size() == 16;
            // One value per record column, null until set, so columns the chosen map does not name
            // stay null.
            QVariantList riga(Record.Campi.size());
            const auto imposta = [&](const QString &Campo, const QString &Valore) {
                const int i = Record.IndiceCampo(Campo);
                // A value longer than its column is cut: the record's widths are fixed.
                riga[i] = Valore.left(Record.Campi[i].Dimensione);
            };
            imposta(QStringLiteral("CodiceFiscale"), c.CodiceFiscale);
            // A 16-character code taken as VAT number does not fit it: a cut code is no VAT number.
            if (c.PartitaIva.size() <= 11)
                imposta(QStringLiteral("PartitaIva"), c.PartitaIva);
            for (const auto &[campo, lettura] : fisica ? persona : azienda)
                imposta(campo, lettura(*q));
            Record.Righe.append(riga);
        }
        // The last refresh in the loop may lie before the end, at 100 of 120 for instance; this
        // one shows the final count.
        A.Pannello(2, QStringLiteral("Tabella: ") + nome + QStringLiteral(" - ") + QString::number(n) + QStringLiteral(" di ") +
                          QString::number(righe));
        return true;
    } catch (...) {
        // The exception stops here and becomes a plain false, so the caller can still disconnect
        // and go on with the next archive.
        ViewEccezioneTesto(routine, {});
        return false;
    }
}

} // namespace

// Every column is text with the width of the porting record; these widths are what ElaboraTabella
// cuts values to.
TTabellaDati NuovaTabellaRecordPorting()
{
    TTabellaDati t;
    for (const auto &c : ColonneRecordPorting())
        t.Campi.append({c.Nome, QMetaType::QString, c.Larghezza, {}});
    return t;
}

// PercorsoDati goes in and out: it gains its final slash and, if the user picks another folder, is
// replaced by it, so later calls must use the returned value. False means no folder was chosen or
// an exception occurred. A true result may come with an empty list.
bool CaricaArchiviGestionale(const QString &Server, QString &PercorsoDati, QList<TAziendaGestionale> &Aziende,
                             TAvanzamentoPorting &A)
{
    Aziende.clear();
    A.Pannello(0, QStringLiteral("Totale aziende: 0"));
    if (!PercorsoDati.isEmpty() && !PercorsoDati.endsWith(u'/'))
        PercorsoDati += u'/';
    TFirebird fb;
    try {
        // The common archive is the first choice because it lists the companies with their names.
        // If it does not open or has no table ditte, the folder search below takes over.
        if (fb.Connetti(Server, PercorsoDati + QStringLiteral("DatiComuni.gdb")) && fb.EsisteTabella(QStringLiteral("ditte"), false)) {
            auto q = fb.EseguiQuery(QStringLiteral("select * from ditte order by ditta asc"), false);
            while (q && q->next())
                Aziende.append({false, TFirebird::GetValoreCampo(*q, QStringLiteral("codice")).trimmed(),
                                TFirebird::GetValoreCampo(*q, QStringLiteral("ditta")).trimmed(),
                                TFirebird::GetValoreCampo(*q, QStringLiteral("nomemodulo")).trimmed(),
                                TFirebird::GetValoreCampo(*q, QStringLiteral("archiviodati")).trimmed(), {}});
        } else {
            // Releases DatiComuni.gdb, which may have opened without having the table, before the
            // user is asked for a folder.
            fb.Disconnetti();
            QString cartella;
            GetSelDirectory(PercorsoDati, QStringLiteral("Selezione percorso dati archivi gestionale"), cartella);
            if (cartella.isEmpty()) {
                A.Pannello(1, {});
                return false;
            }
            // The archives are opened from the folder chosen, which becomes the data folder.
            PercorsoDati = QDir(cartella).absolutePath() + u'/';
            // Both spellings of the extension are asked for, and the sort ignores case so that
            // "b.GDB" follows "a.gdb".
            QStringList file = QDir(PercorsoDati).entryList({QStringLiteral("*.gdb"), QStringLiteral("*.GDB")}, QDir::Files);
            file.sort(Qt::CaseInsensitive);
            file.removeDuplicates();
            for (int i = 0; i < file.size(); ++i) {
                A.Pannello(1, QStringLiteral("Caricamento aziende in corso...") + QString::number(i + 1) + QStringLiteral(" di ") +
                                  QString::number(file.size()) + QStringLiteral(" - ") + file[i]);
                // A stop keeps the archives found so far and the function still returns true.
                if (A.Interrotto())
                    break;
                if (!fb.Connetti(Server, PercorsoDati + file[i])) {
                    // An archive that does not open need not end the search: the question defaults
                    // to No, which moves on to the next file.
                    if (ViewQueryMessaggioRigheStd({QStringLiteral("Interrompere l'operazione corrente?")}, {}, tmConferma,
                                                   {tbSi, tbNo}, tbNo) == mrYes)
                        break;
                    continue;
                }
                // An archive counts only if it has both tables. The tests are silent because a
                // folder may well hold other archives, for which a missing table is no error. The
                // file name stands in for the company name as well.
                if (fb.EsisteTabella(QStringLiteral("anagraficasocieta"), true) && fb.EsisteTabella(QStringLiteral("anagrafica"), true))
                    Aziende.append({false, {}, file[i], {}, file[i], {}});
                fb.Disconnetti();
            }
        }
        A.Pannello(0, QStringLiteral("Totale aziende: ") + QString::number(Aziende.size()));
        A.Pannello(1, {});
        return true;
    } catch (...) {
        A.Pannello(1, {});
        ViewEccezioneTesto(QStringLiteral("CaricaArchiviGestionale"), {});
        return false;
    }
}

// Turns the archive name stored by the management program into a path below PercorsoDati, which
// must already end with a slash. "DITTE\ROSSI.GDB" gives "DITTE/ROSSI.GDB" after the data folder.
// Empty names, absolute ones such as "/x.gdb" or "C:\x.gdb", and names with a character that is
// not allowed give no path.
std::optional<QString> PercorsoArchivioAzienda(const QString &PercorsoDati, const QString &Archivio)
{
    // the management program's own path separators; the name stays inside the data folder
    const QString nome = QString(Archivio).replace(u'\\', u'/').trimmed();
    if (nome.isEmpty() || nome.startsWith(u'/') || (nome.size() > 1 && nome[1] == u':') || PrimoCarattereNonAmmesso(nome) >= 0)
        return std::nullopt;
    // Each part between slashes is checked by itself: "a/../b.gdb" could leave the folder, and
    // "a//b.gdb" or a final slash gives an empty part.
    for (const QString &parte : nome.split(u'/'))
        if (parte.isEmpty() || parte == QLatin1String("..") || parte == QLatin1String("."))
            return std::nullopt;
    return PercorsoDati + nome;
}

// Reads one archive into Record and Report, which are shared by the whole run. After the path
// check, every way out passes through Disconnetti, so the next archive finds Fb free and no
// temporary copy stays behind.
bool ElaboraAzienda(TFirebird &Fb, const QString &Server, const QString &PercorsoDati, TAziendaGestionale &Azienda,
                    TTabellaDati &Record, QStringList &Report, TAvanzamentoPorting &A)
{
    const std::optional<QString> percorso = PercorsoArchivioAzienda(PercorsoDati, Azienda.Archivio);
    if (!percorso) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("L'archivio dell'azienda ") + TestoEsternoPerMessaggio(Azienda.Azienda) +
                                           QStringLiteral(" non è stato letto: il suo nome non indica un file della cartella dei dati "
                                                          "del gestionale."),
                                       QStringLiteral("Archivio: ") + TestoEsternoPerMessaggio(Azienda.Archivio)},
                                      {QStringLiteral("Funzione: ElaboraAzienda"), QStringLiteral("Cartella dati: ") + PercorsoDati});
        return false;
    }
    const QString archivio = *percorso;
    bool esito = false;
    try {
        if (Fb.Connetti(Server, archivio)) {
            int conteggio = 0;
            // The second table is read only if the first went through. The count in Elaborate is
            // written either way, so after a failure it covers only what was reached.
            esito = ElaboraTabella(Fb, TTabellaGestionale::AnagraficaSocieta, Azienda.Archivio, Record, Report, conteggio, A) &&
                    ElaboraTabella(Fb, TTabellaGestionale::Anagrafica, Azienda.Archivio, Record, Report, conteggio, A);
            Azienda.Elaborate = QStringLiteral("Anagrafiche: ") + QString::number(conteggio);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("ElaboraAzienda"), {QStringLiteral("Nome archivio: ") + archivio});
        esito = false;
    }
    Fb.Disconnetti();
    return esito;
}

TEsitoEsportazioneGestionale EsportaAnagraficaGestionale(const QString &Server, const QString &PercorsoDati,
                                                         QList<TAziendaGestionale> &Aziende, TAvanzamentoPorting &A)
{
    TEsitoEsportazioneGestionale esito;
    if (Aziende.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun archivio presente")}, {}, tmInformazione);
        return esito;
    }
    TTabellaDati record = NuovaTabellaRecordPorting();
    QStringList report;
    // A failed archive does not end the run: the others are still read, and this flag only keeps
    // the result from counting as complete.
    bool tutte = true;
    try {
        TFirebird fb;
        for (int i = 0; i < Aziende.size(); ++i) {
            if (A.Interrotto()) {
                esito.Interrotta = true;
                break;
            }
            if (!Aziende[i].Selezione)
                continue;
            A.Pannello(1, QStringLiteral("Azienda: ") + QString::number(i + 1) + QStringLiteral(" di ") +
                              QString::number(Aziende.size()) + QStringLiteral(" - ") + Aziende[i].Archivio);
            if (!ElaboraAzienda(fb, Server, PercorsoDati, Aziende[i], record, report, A))
                tutte = false;
            A.Pannello(3, QStringLiteral("Totale anagrafiche: ") + QString::number(record.NumeroRighe()));
        }
        // ElaboraTabella returns the same false for a stop and for a failure, so the request is
        // asked again here to tell them apart.
        esito.Interrotta = esito.Interrotta || A.Interrotto();
        esito.Anagrafiche = record.NumeroRighe();
        // The report says what came in and lists what did not.
        if (!report.isEmpty()) {
            // Each prepend goes in front of the previous one, so the lines are added in reverse.
            // Read from the top, the report has the number carried over, a blank line, the dated
            // heading, a blank line and then the refused rows.
            report.prepend(QString());
            report.prepend(QStringLiteral("Le seguenti anagrafiche non verranno riportate: ") +
                           QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
            report.prepend(QString());
        }
        // No report is made when nothing was accepted and nothing refused.
        if (!report.isEmpty() || record.NumeroRighe() > 0) {
            report.prepend(QStringLiteral("Anagrafiche riportate: ") + QString::number(record.NumeroRighe()));
            QString stamp;
            DataOraCompatta(false, stamp);
            esito.FileReport = PrgConf.Dirs.Porting + QStringLiteral("ReportGestionale_") + stamp + QStringLiteral(".pdf");
            CreaFileDiReport(report, esito.FileReport);
            esito.Report = report;
        }
        A.Pannello(1, QStringLiteral("Creazione tabella temporanea in corso..."));
        bool scritta = CreaTabellaTemp(TabellaAnagraficaPorting, CampiRecordPorting());
        if (scritta) {
            QStringList nomi;
            for (const auto &c : record.Campi)
                nomi << c.Nome;
            // All rows are inserted in one transaction and the first failure ends the loop, so
            // Consolida is reached only when every row went in. The block closes before the export
            // starts.
            TLivelloTransazione livello;
            scritta = livello.Iniziato();
            for (int r = 0; r < record.NumeroRighe() && scritta; ++r)
                scritta = InsertValoreCampo(TabellaAnagraficaPorting, nomi, record.Righe[r]);
            scritta = scritta && livello.Consolida();
        }
        // After a stop the report and the temporary table have still been made, but the workbook
        // is not written.
        if (scritta && !esito.Interrotta)
            scritta = EsportaTrascoAnagraficaQXToExcel(A);
        esito.Interrotta = esito.Interrotta || A.Interrotto();
        esito.Completata = scritta && tutte && !esito.Interrotta;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("Avvia esportazione"), {});
    }
    // Outside the try, so the temporary table is dropped after an exception too; the test covers a
    // run that failed before creating it.
    if (EsisteTabella(TabellaAnagraficaPorting, false))
        EliminaTabella(TabellaAnagraficaPorting);
    for (int p = 0; p <= 3; ++p)
        A.Pannello(p, {});
    // A stop takes precedence over the other outcomes, because it also leaves Completata false and
    // would otherwise be announced as a failure.
    if (esito.Interrotta)
        ViewMessaggio({QStringLiteral("Operazione di esportazione interrotta dall'utente")}, {}, tmInformazione);
    else if (esito.Completata)
        ViewMessaggio({QStringLiteral("Operazione di esportazione completata")}, {}, tmInformazione);
    else
        ViewMessaggio({QStringLiteral("Operazione di esportazione non completata: alcune aziende non sono state elaborate.")},
                      {}, tmAttenzione);
    return esito;
}
