/*
 * Backs the table console: it builds the filtered list of base tables, empties or deletes one
 * table after a question, and runs a free query once it has been logged. Carica replaces the list
 * held in m_righe, while Svuota and Elimina adjust only the row of the table they changed, so the
 * catalogue is not read again after each command. ReportCompletamento closes both of them with the
 * same message layout.
 */
#include "database/core/manutenzione/console.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/registri.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

// The edition's year here, so that a new edition compiles this file, not the includers.
QString AnnoConsoleTabelle() { return QStringLiteral(EDIZIONE_ANNO); }

// The new rows are gathered in a local list and reach m_righe only at the end, so leaving early
// keeps the list shown before. Counting costs one GetNumeroRecord per table, hence it is done only
// on request and with a progress step for each.
bool TConsoleTabelle::Carica(const TAvanzamento &Avanzamento)
{
    Avanzamento.Passo(QStringLiteral("Caricamento tabelle in corso..."), 0, 0);
    const std::optional<QStringList> tabelle = ListaTabelleBase();
    if (!tabelle)
        return false;
    // The names defined by the program matter to one filter only, so for the others the
    // definitions are not asked for and an empty list is passed.
    const QStringList definite = Filtro == TFiltroTabelle::ProgrammaCorrente ? GetListaTabelleRes(false).value_or(QStringList{})
                                                                             : QStringList{};
    const QStringList scelte = FiltraTabelle(*tabelle, Filtro, definite, Anno, Testo);
    QList<TRigaConsole> righe;
    const int n = static_cast<int>(scelte.size());
    for (int i = 0; i < n; ++i) {
        TRigaConsole r{scelte[i], -1};
        if (NumeroRecord) {
            Avanzamento.Passo(QStringLiteral("Tabella: ") + r.Tabella, i + 1, n);
            r.NumeroRecord = GetNumeroRecord(r.Tabella);
        }
        righe << r;
    }
    m_righe = righe;
    Avanzamento.Passo(QString(), 0, 0);
    return true;
}

void TConsoleTabelle::AggiornaRiga(const QString &Tabella)
{
    // A table that is not in the list is simply not counted. The count is made even when
    // NumeroRecord is off, so after a change a single row can show a number while the others stay
    // at -1.
    for (TRigaConsole &r : m_righe)
        if (r.Tabella == Tabella)
            r.NumeroRecord = GetNumeroRecord(Tabella);
}

bool TConsoleTabelle::Svuota(const QString &Tabella)
{
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: la tabella ") + Tabella + QStringLiteral(" verrà svuotata"),
                                    QStringLiteral("Procedere con l'operazione?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
        return false;
    // When the emptying fails, the row keeps its old count and no completion report appears.
    if (!SvuotaTabella(Tabella, 0))
        return false;
    AggiornaRiga(Tabella);
    ReportCompletamento(QStringLiteral("Svuota tabella"), {QStringLiteral("Nome tabella: ") + Tabella});
    return true;
}

bool TConsoleTabelle::Elimina(const QString &Tabella)
{
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: la tabella ") + Tabella + QStringLiteral(" verrà cancellata"),
                                    QStringLiteral("Procedere con l'operazione?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
        return false;
    if (!EliminaTabella(Tabella))
        return false;
    // Dropped only after the table has really been deleted. Totale reads the size of this list, so
    // it goes down with it.
    m_righe.removeIf([&](const TRigaConsole &r) { return r.Tabella == Tabella; });
    ReportCompletamento(QStringLiteral("Elimina tabella"), {QStringLiteral("Nome tabella: ") + Tabella});
    return true;
}

void ReportCompletamento(const QString &Comando, const QStringList &Dettagli)
{
    ViewMessaggio(QStringList{QStringLiteral("Operazione completata"), QString(), QStringLiteral("Comando: ") + Comando} + Dettagli,
                  QString(), tmInformazione);
}

QString FileLogQueryConsole()
{
    // Only the folder of the exception log is reused. With that log at /dati/log/errori.txt and a
    // Sigla of XY, the queries go to /dati/log/QueryConsole_XY.txt.
    const QString cartella = PrgConf.NomeFileLogEccezioni.isEmpty() ? QDir::tempPath()
                                                                    : QFileInfo(PrgConf.NomeFileLogEccezioni).absolutePath();
    return QDir(cartella).filePath(QStringLiteral("QueryConsole_") + PrgConf.AppInfo.Sigla + QStringLiteral(".txt"));
}

TUniQuery *EseguiQueryConsole(const QString &SQL)
{
    const QString testo = SQL.trimmed();
    // Blank text ends here without a message or a log line, so a nullptr does not by itself mean
    // that an error was shown.
    if (testo.isEmpty())
        return nullptr;
    // who ran what, by the statement's shape: the values it names stay out of the log
    const QString riga = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" | ") +
                         PrgConf.AppInfo.UserName + QStringLiteral(" | ") + PrgConf.AppInfo.NomeComputer + QStringLiteral(" | ") +
                         RigaPerRegistro(QStringLiteral("SQL: ") + testo) + u'\n';
    if (!AccodaARegistro(FileLogQueryConsole(), riga.toUtf8())) {
        ViewMessaggio({QStringLiteral("Impossibile registrare la query: la query non è stata eseguita."),
                       QStringLiteral("Dettaglio tecnico: ") + FileLogQueryConsole() + QStringLiteral(" - ") +
                           QString::fromLocal8Bit(std::strerror(errno))},
                      QString(), tmErrore);
        return nullptr;
    }
    return EseguiQuery(testo, false, {}, true);
}
