#pragma once
// Import of the declarations the accounting product leaves in telematic format (1900-byte
// records): record B gives a new declarant's cover page and registry card, the C records'
// field slots fill sections RS, RF, RE and RG through the edition's ".DEF" field maps read the
// other way round (field code -> column number). A file is outside input: read within the size
// cap, checked whole (records of known kinds, no control characters, codes that are codici
// fiscali, one declaration, no rows for a declarant without a cover page, values their columns
// take) and imported in one transaction under the key locks of its declarants. A file that can
// never be imported as it is goes aside to "scartati" with a note of the reason; one that failed
// for a passing reason (a declarant in use, the archive) stays for the next start.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr int LunghezzaRecordRipresa = 1900;

// The fields of record B this import reads (dates as dd/mm/yyyy, all-zero fields empty).
struct TRecordBTelematico {
    QString Codice, Denominazione, PartitaIva, InizioPeriodo, FinePeriodo, NaturaGiuridica, CodiceFirmatario;
};

// A declarant's detail: per field code its value, continuation slots ("+") joined to the part
// before them, also when the part before lies in an earlier C record.
struct TDettaglioTelematico {
    QString Codice;
    QHash<QString, QString> Campi;
};

struct TFileRipresaTelematico {
    bool ConRecordB = false;
    TRecordBTelematico B;
    QList<TDettaglioTelematico> Dettagli;  // in file order of the first C record of each code
    QString CodiceAttivita;                // RE001001, else RG001001, else RF001001
};

// False when the size is not a multiple of the record length.
bool LeggiFileTelematico(const QByteArray &Dati, TFileRipresaTelematico &File);

// A ".DEF" map read the other way round: field code -> column number (1-based). Lines whose
// column is not a number are listed in Errate as the message the user reads.
QHash<QString, int> LeggiMappaTelematico(const QString &Testo, const QString &NomeMappa, QStringList &Errate);

// Importato; Scartato: the file's content can never be imported ("Lunghezza record errata" for a
// file of wrong length); Rimandato: it may be imported later. Every failure is reported; Motivo
// receives its lines.
enum class TEsitoRipresaTelematico : quint8 { Importato, Scartato, Rimandato };
TEsitoRipresaTelematico RipresaDaNorvalis(const QString &NomeFile, QStringList *Motivo = nullptr);

// Moves a file refused for good into the folder "scartati" next to it, with "<nome>.txt" holding
// the reason, and says so; false after a message when it could not be moved.
bool SpostaFileScartato(const QString &NomeFile, const QStringList &Motivo);

// The start-up scan of the accounting product's folder: every "*.KQW" imported (unless its
// declaration is verified) and deleted; one refused for good moved to "scartati" and the scan goes
// on; one that failed for a passing reason kept, with the files after it, for the next start.
// Verificata: whether a tax code's declaration is verified (the declarant table's flag unless given).
void ImportazioneAutomaticaDaContabilita(const std::function<bool(const QString &)> &Verificata = {});
