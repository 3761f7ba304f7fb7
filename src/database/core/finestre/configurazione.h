#pragma once
// The settings window (TConfigForm, "Impostazioni"): the option set PrgConf.Impostazioni by scope
// (whole office, user, application, application and user), the documents and telematic folders,
// the daily backup with its extra folders, and three database actions: a backup now, the restore
// of a backup and the connection parameters. One table of controls (ControlliConfig) drives the
// window: each control maps one field of PrgConf and says where the settings store keeps it.
// The window (database/ui/configform.h) draws this object and forwards the user's actions.
//
// The Windows policy that lets elevated programs see mapped drives has no meaning here and has
// no control.

#include "database/core/sistema/impostazioni.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <functional>

enum TPaginaConfig : quint8 {
    pcGenerale, pcBackupRestore, pcConnessioneDatabase, pcUtente, pcApplicazione, pcF24, pcApplicazioneUtente
};
enum TAmbitoConfig : quint8 { acGenerale, acUtente, acApplicazione, acApplicazioneUtente };

enum class TGenereControlloConfig : quint8 {
    Casella,   // check box (bool)
    Scelta,    // two options (bool): the first true, the second false
    Numero,    // spin box (int) between Minimo and Massimo
    Testo,     // line (text)
    Memo,      // several lines (text)
    Data,      // date ("dd/mm/yyyy" text)
    Cartella,  // folder, with "Modifica" and "Percorso originale"
};

// Where the value of a control is kept.
enum class TDepositoConfig : quint8 {
    Tabella,  // the settings table, under Ambito and Chiave
    File,     // section "Globale" of the settings file, key Chiave
    Memoria,  // the running program only
};

struct TControlloConfig {
    QString Nome;  // object name of the control
    TPaginaConfig Pagina;
    TGenereControlloConfig Genere;
    QString Caption, CaptionAlternativa;  // a choice's two options
    TDepositoConfig Deposito;
    TAmbitoImpostazione Ambito;
    QString Chiave;
    std::function<QVariant()> Leggi;
    std::function<void(const QVariant &)> Scrivi;
    int Minimo = 0, Massimo = 0;
    QString Suffisso;      // text after the editor ("giorni")
    QString Gruppo;        // captioned group of the page the control sits in
    QString Riga;          // the row it shares: another control's name (a choice's option: name + "Si"/"No")
    QString AbilitatoDa;   // the control whose value enables it
    bool AbilitatoSe = true;
    std::function<QString()> CartellaPredefinita;  // "Percorso originale"
};

class TConfigForm {
public:
    // Comando 1 opens on the backup page.
    explicit TConfigForm(int Comando = 0);

    static const QList<TControlloConfig> &Controlli();
    static const TControlloConfig *Controllo(const QString &Nome);
    static QString CaptionPagina(TPaginaConfig Pagina);
    static QString CaptionAmbito(TAmbitoConfig Ambito);

    // --- state shown by the window
    QVariant Valore(const QString &Nome) const { return m_valori.value(Nome); }
    void ImpostaValore(const QString &Nome, const QVariant &Valore);
    bool Abilitato(const QString &Nome) const;
    // The caption of a control or of a choice's option (Alternativa: the second one).
    QString CaptionControllo(const QString &Nome, bool Alternativa = false) const;
    TAmbitoConfig Ambito() const { return m_ambito; }
    void SelezionaAmbito(TAmbitoConfig Ambito);
    QString Intestazione() const;
    QList<TPaginaConfig> PagineVisibili() const;
    TPaginaConfig PaginaAttiva() const { return m_pagina; }
    void ImpostaPaginaAttiva(TPaginaConfig Pagina) { m_pagina = Pagina; }
    // The connection page.
    QString LabelServer() const;
    QString LabelDatabase() const;
    QString LabelPercorsoBackup() const;

    // --- actions
    void ModificaCartella(const QString &Nome);
    void CartellaOriginale(const QString &Nome);
    // "Salva ed esci": true when saved and the window closes.
    bool SalvaEdEsci();
    bool EseguiBackupOra();
    // "Restore database": true when the archive was restored.
    bool EseguiRestore();
    // "Modifica parametri di connessione al database": true when new parameters were saved.
    bool ModificaParametriConnessione();

private:
    // Whether the restore may go on with other workstations connected (asks the user).
    bool AltreConnessioniEsistenti();
    void copiaInPrgConf(const QStringList &nomi);
    QHash<QString, QVariant> m_valori;
    TAmbitoConfig m_ambito = acGenerale;
    TPaginaConfig m_pagina = pcGenerale;
};

// Installs the window behind OpenConfigForm (foundation/core/finestre/configform.h): Mostra shows the form
// modally. Exceptions are reported as "OpenConfigForm".
void ImpostaFinestraConfig(std::function<void(TConfigForm &)> Mostra);
