#pragma once
// Database switching and copying (TCambiaDatabaseForm, "Selezione database"): the archives of the
// server listed, created, duplicated, deleted and made current. An office keeps its work in the
// main archive (PrgConf.DBParams.Database, "Fiscali") and may keep others beside it; an archive
// made current takes fresh copies of the main archive's file store, support tables ("tbgen_") and
// special tables, while the declarations of each archive stay its own. On the office server the
// structure of an archive (creating it, its tables) is the owner's: a workstation's role makes an
// archive the owner made current as it is, its copies refreshed row by row, and is refused, naming
// the archive and changing nothing, while its structure needs a change. The window
// (database/ui/cambiadatabaseform.h) draws this object and forwards the user's actions.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct TRigaDatabase {
    QString Nome;
    QString Descrizione;  // "Predefinito" for the main archive
    QString Stato;        // "Attivo" for the current one
    QDateTime DataCreazione;
    bool SoloElenco = false;  // added, not yet created (it is when made current), and so described
};

class TCambiaDatabaseForm {
public:
    // What the window does when shown: the current archive, the option cleared, the list loaded.
    TCambiaDatabaseForm();
    virtual ~TCambiaDatabaseForm();

    const QList<TRigaDatabase> &Righe() const { return m_righe; }
    int RigaFocus() const { return m_focus; }
    void ImpostaRigaFocus(int Riga);
    // "Copia anagrafica unica".
    bool CopiaAnagraficaUnica = false;
    const QString &LabelDatabaseCorrente() const { return m_label; }
    // The two panels of the status bar: the operation and its progress.
    const QString &StatusOperazione() const { return m_status1; }
    const QString &StatusAvanzamento() const { return m_status2; }
    // Called whenever the state changed: the window repaints and lets pending events run.
    std::function<void()> Aggiornato;

    bool CaricaListaDatabase();
    void Aggiungi();
    void Elimina();
    void Duplica();
    // "Attiva" on the focused row.
    bool Attiva();
    // True when the program ends on NomeDatabase.
    bool ApplicaDatabase(const QString &NomeDatabase);
    bool CopiaTabelleDiSistema(const QString &NomeDatabase);
    // The rows of a table of the main archive into the same table of NomeDatabase, each replacing
    // the row of the same key1.
    bool CopiaAnagrafica(const QString &NomeTabella, const QString &NomeDatabase);
    void WriteStatusBar(const QString &S1, const QString &S2);
    void FormattaCaptionMainForm(const QString &NomeDatabase);
    void VisualizzaDatabaseAttivo(const QString &NomeDatabase);

    // The main archive: PrgConf.DBParams.Database, "Fiscali" unless configured otherwise.
    static QString DatabasePredefinito();
    // The main window's caption for an archive: cut before its first "[", with
    // " [ Database selezionato: " + name + " ]" for an archive other than the main one.
    static QString CaptionMainForm(const QString &Caption, const QString &NomeDatabase);

protected:
    // Opens the locks of the archive and makes it current.
    virtual bool Connetti(const QString &NomeDatabase);
    // Whether this workstation's role may change the archive's structure (StrutturaDatabaseModificabile).
    virtual std::optional<bool> StrutturaModificabile(const QString &NomeDatabase);

private:
    bool nomeAccettato(const QString &Nome);
    bool chiediNome(const QString &Domanda, QString &Nome);
    int riga(const QString &Nome) const;
    void aggiorna();
    // Leaves the current archive; on failure the program goes back to it.
    bool lascia(const QString &Corrente);
    [[noreturn]] void erroreIrreversibile();
    // A row for a name not yet on the server (focused), and the row made real once it is created.
    void aggiungiRigaNonCreata(const QString &Nome);
    void creata(int Riga);
    bool copiaAnagraficaUnica(const QString &NomeDatabase);
    // A role that may not change the structure: connected to the archive as the owner made it, its
    // copies of the main archive's tables refreshed; else back on Corrente, having said why.
    bool attivaSenzaStruttura(const QString &NomeDatabase, const QString &Corrente);
    // The refusal: why (Motivo), and what the owner must do first (Azione); Tabelle under the detail.
    void strutturaDelProprietario(const QString &NomeDatabase, const QString &Corrente, const QString &Motivo, const QString &Azione,
                                  const QStringList &Tabelle);

    QList<TRigaDatabase> m_righe;
    int m_focus = -1;
    QString m_label, m_status1, m_status2;
};

// Refused while a declaration is open (DichiarazioneAperta, its extended code, not empty); otherwise
// shows the window. Exceptions are reported as "CambiaDatabase".
bool CambiaDatabase(const QString &DichiarazioneAperta);
// Installed by the window layer: shows the form modally.
void ImpostaFinestraCambiaDatabase(std::function<void(TCambiaDatabaseForm &)> Mostra);
// The main window's caption, read and written by the window layer.
void ImpostaCaptionMainForm(std::function<QString()> Leggi, std::function<void(const QString &)> Scrivi);
