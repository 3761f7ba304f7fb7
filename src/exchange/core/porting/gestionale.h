#pragma once
/// @file
/// The subjects of the outside management program brought into the registry porting record: the
/// list of its firms (from "DatiComuni.gdb", else the "*.gdb" archives of a folder), the subjects
/// of each chosen firm read from its tables "anagraficasocieta" and "anagrafica", and the export
/// that writes them to the registry workbook, with a report PDF of the subjects left out.

#include "foundation/core/finestre/tabelladati.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TAvanzamentoPorting;
class TFirebird;

struct TAziendaGestionale {
    bool Selezione = false;
    QString Codice, Azienda, Modulo, Archivio, Elaborate;
};

/// The in-memory registry record table (the 94 columns, all text).
TTabellaDati NuovaTabellaRecordPorting();

/// The firms of the management program; the data folder may change to the folder the user picks
/// when "DatiComuni.gdb" cannot be read. False when nothing could be listed.
bool CaricaArchiviGestionale(const QString &Server, QString &PercorsoDati, QList<TAziendaGestionale> &Aziende,
                             TAvanzamentoPorting &Avanzamento);

/// The archive of a firm: its name ("archiviodati", outside text) in the data folder; nullopt when
/// it is empty, absolute, holds ".." or a control character: it would name a file elsewhere.
std::optional<QString> PercorsoArchivioAzienda(const QString &PercorsoDati, const QString &Archivio);

/// Adds the subjects of one firm to Record; those without a usable code go to Report. The firm's
/// "Elaborate" becomes "Anagrafiche: " + the rows read. False when its archive cannot be opened
/// (a name outside the data folder is refused with a message).
bool ElaboraAzienda(TFirebird &Firebird, const QString &Server, const QString &PercorsoDati, TAziendaGestionale &Azienda,
                    TTabellaDati &Record, QStringList &Report, TAvanzamentoPorting &Avanzamento);

struct TEsitoEsportazioneGestionale {
    bool Completata = false;   // every chosen firm read and the workbook written
    bool Interrotta = false;   // stopped by the user
    QString FileReport;        // the report PDF: the subjects that came in, those left out
    int Anagrafiche = 0;
    QStringList Report;        // the lines of the report
};

/// "Avvia esportazione": the chosen firms' subjects into the work table "#OMN_ANA" and its
/// workbook; the work table is dropped at the end.
TEsitoEsportazioneGestionale EsportaAnagraficaGestionale(const QString &Server, const QString &PercorsoDati,
                                                         QList<TAziendaGestionale> &Aziende,
                                                         TAvanzamentoPorting &Avanzamento);
