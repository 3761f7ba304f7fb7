#pragma once
// The register window's state and rules (the window TRegTelForm only shows them): the rows of this
// edition's supply files, their loading and saving, the date check of the editable dates, the
// selection and the export to the sending suite.

#include "foundation/core/configurazione/descrittoreedizione.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The grid's columns by index (the index is what the code addresses).
enum TColonnaRegTel : int {
    crSelezione, crNomeFile, crIntermediario, crDataCreazione, crStatoControllo, crDataInvio, crDataRicevuta,
    crKey1, crKey2, crProtocollo, crEsito, crAltreRicevute, crNumeroColonne
};

struct TRigaRegTel {
    bool Selezione = false;
    // Columns 1 to 11 as texts, by TColonnaRegTel (index 0 unused); "Altre ricevute" is written
    // by the receipts import only.
    QStringList Testi = QStringList(crNumeroColonne);
    QString Testo(TColonnaRegTel c) const { return Testi.value(c); }
};

// The sending suite as the register sees it: installed when the edition's telematic services
// name its folder (`ServiziTelematico().GetPathSuiteInvio`); the import comes with its bridge.
struct TServizioSuiteInvio {
    // Imports a controlled file into the suite and marks its row exported; true on success.
    std::function<bool(const QString &File)> Importa;
};
void ImpostaServizioSuiteInvio(TServizioSuiteInvio Servizio);
bool SuiteInvioInstallata();

class TRegTel {
public:
    TRegTel();

    static QString Caption(TColonnaRegTel Colonna);
    // The fixed list of "Stato controllo" (with the suite's state when the suite is installed).
    QStringList StatiControllo() const;
    static QStringList EsitiInvio();
    // The dates of "Data invio" and "Data produzione ricevuta": an empty text or one that is not a
    // date is accepted; a date before MinDate is refused.
    bool DataAccettata(const QString &Testo) const;

    // Fills the rows from table 496 (this edition's rows only). False when the table could not be read.
    bool LoadRegistroTelematico();
    // Writes every row back, found by key1 and key2, in one transaction. A row no longer in the
    // table is reported ("Record non trovato:") and the others are saved.
    bool Salva();
    // "Nessun dato da esportare" on an empty grid; true when there is something to export.
    bool PuoEsportare() const;
    void SelDeselTutti(bool Valore);
    // The suite button: enabled while at least one row is checked.
    bool SuiteAbilitata() const;
    // Passes the checked rows' files of the controlled folder to the suite, then reloads.
    void EsportaInSuite();

    QList<TRigaRegTel> Righe;
    // the edition's files are sent in its own year
    QDate MinDate = QDate(AnnoEdizione, 1, 1);
    bool SuiteInstallata = false;
    // Status bar: the text panel and the progress bar.
    QString TestoStato = QStringLiteral("Totale:");
    int Percentuale = 0;
    bool ProgressoVisibile = false;
    // Called after each change of the status texts, so the window can repaint.
    std::function<void()> Aggiornamento;

private:
    void stato(const QString &Testo, int Percentuale = -1);
};

// The window that shows a register; installed by the window layer (telematic/ui).
void ImpostaFinestraRegTel(std::function<void(TRegTel &)> Finestra);
// Opens the register window modally (command 9702 "Registro"); true when it was shown. Exceptions
// are reported as "RegistroTelematico".
bool OpenRegTelForm();
