/*
 * Separates the order of the start-up steps from the work they do. The base class gives each step
 * a harmless default, and the derived class replaces those it has a routine for; a step that is
 * not replaced keeps the default and lets the sequence go on. For the steps that return bool, true
 * is the go-ahead, except AltraCopiaInEsecuzione, where it is false. Neither class declares a data
 * member, so what the steps share lives elsewhere, above all in PrgConf.
 */
#pragma once
// The steps of start-up and shut-down that belong to other subsystems, behind one interface so
// that the sequence can be tested with recording doubles. TServiziAvvioStandard calls the real
// routines; docs/ARCHITECTURE.md lists the steps that are not complete yet.

#include <QString>

// No method is pure, so a test double needs to override only the steps it wants to record or make
// fail.
class TServiziAvvio {
public:
    // Virtual, so an object deleted through a pointer to this interface is destroyed as its real
    // class.
    virtual ~TServiziAvvio();
    virtual void LeggiCopyrightInstallazione() {}
    virtual void LeggiIndirizziWeb() {}
    virtual int GetIdApplicazione(const QString &sigla) { (void)sigla; return 0; }
    virtual int GetIdApplicazioneCaf(const QString &sigla) { (void)sigla; return 0; }
    // The sense is reversed here: true means that another copy holds the claim.
    virtual bool AltraCopiaInEsecuzione() { return false; }
    virtual bool CreaCartelle() { return true; }
    virtual bool CaricaImpostazioniDaDisco() { return true; }
    virtual bool CaricaParametriDatabase() { return true; }
    virtual bool CheckConnessioneAlServer() { return true; }
    virtual bool CreaConnessioneSQLServer() { return true; }
    virtual bool VerificaVersioneSQLServer() { return true; }
    virtual bool InitLocks() { return true; }
    // The default says the database is there; a test of a missing one must answer false here.
    virtual bool EsisteDatabase() { return true; }
    virtual bool CreaDatabase() { return true; }
    virtual bool ConnettiDatabase() { return true; }
    virtual bool CreaTabellaImpostazioni() { return true; }
    virtual bool CaricaImpostazioni() { return true; }
    virtual bool SalvaImpostazioni() { return true; }
    virtual bool SalvaImpostazioniSuDisco() { return true; }
    virtual void ConsiglioPercorsiBackup() {}
    // The mode is an int here but the standard class narrows it to eight bits, so keep to 0 to
    // 255.
    virtual void EseguiBackupGiornaliero(int modo) { (void)modo; }
    virtual bool CreaTabellaVersioneApplicazione() { return true; }
    // False covers both a program older than the registered one and a check that failed.
    virtual bool VerificaVersioneApplicazione() { return true; }
    virtual bool AggiornaFileTabelleDiSistema() { return true; }
    virtual bool CreaResInfoList(const QString &nomeFileRes) { (void)nomeFileRes; return true; }
    virtual bool CreaTabelleDiServizio() { return true; }
    virtual void CreaTabellaInfoPC() {}
    virtual bool CreaTabelleDiPartenza() { return true; }
    virtual void ImportaAnagraficaUnicaDaDBF() {}
    virtual void AggiornaTabelleDaImportaDati() {}
    virtual void AggiornaTabellaLookupAnagraficaUnica() {}
    virtual void CaricaTabelleRiferimento() {}
    virtual void AggiornaTabelleDaInternet() {}
    virtual void AggiornaFileMenuApp() {}
    virtual void AggiornaInfoPC() {}
    virtual void InizializzaFinestraPrincipale() {}
    virtual void AggiornaInfoApplicazioni() {}
    virtual void CheckAggiornamentoControlliTelematici() {}
    virtual void RilasciaSemaforo() {}
    virtual void EseguiBackupUscita() {}
    // The counterparts of CreaResInfoList, InitLocks and CreaConnessioneSQLServer. They return
    // nothing, so a failure cannot be reported through them, and TServiziAvvioStandard declares no
    // destructor that would call them: whoever runs the sequence must do it.
    virtual void FreeResInfoList() {}
    virtual void FreeLocks() {}
    virtual void FreeConnessioneSQLServer() {}
};

// This declaration is enough to pass the reference around; calling the channel's methods needs
// canalefamiglia.h.
class TCanaleFamiglia;
// The channel to the other programs of the family (second copy, "/RUNHANDLE=").
TCanaleFamiglia &CanaleFamiglia();

// The real routines, as far as they exist today.
class TServiziAvvioStandard : public TServiziAvvio {
public:
    // Keep "override" on each of these: if a signature changes in the base class, the compiler
    // then complains, where otherwise the do-nothing default would silently run.
    void LeggiCopyrightInstallazione() override;
    void LeggiIndirizziWeb() override;
    int GetIdApplicazione(const QString &sigla) override;
    int GetIdApplicazioneCaf(const QString &sigla) override;
    // Not a plain query: it claims the single-copy role and, if it gets it, starts the channel
    // listening.
    bool AltraCopiaInEsecuzione() override;
    bool CreaCartelle() override;
    bool CaricaImpostazioniDaDisco() override;
    bool CaricaParametriDatabase() override;
    bool CreaConnessioneSQLServer() override;
    bool VerificaVersioneSQLServer() override;
    bool EsisteDatabase() override;
    bool CreaDatabase() override;
    bool ConnettiDatabase() override;
    bool CreaTabellaImpostazioni() override;
    bool CaricaImpostazioni() override;
    bool SalvaImpostazioni() override;
    bool SalvaImpostazioniSuDisco() override;
    void ConsiglioPercorsiBackup() override;
    void EseguiBackupGiornaliero(int modo) override;
    void CreaTabellaInfoPC() override;
    void ImportaAnagraficaUnicaDaDBF() override;
    void AggiornaTabelleDaImportaDati() override;
    bool InitLocks() override;
    void FreeLocks() override;
    void AggiornaTabellaLookupAnagraficaUnica() override;
    // The reference tables from the public data sets, and the notice of the sets that are missing.
    void CaricaTabelleRiferimento() override;
    void FreeConnessioneSQLServer() override;
    bool AggiornaFileTabelleDiSistema() override;
    bool CreaTabellaVersioneApplicazione() override;
    bool VerificaVersioneApplicazione() override;
    bool CreaResInfoList(const QString &nomeFileRes) override;
    // Includes the accounts' tables, so false may come from either group.
    bool CreaTabelleDiServizio() override;
    bool CreaTabelleDiPartenza() override;
    void FreeResInfoList() override;
    // Reads PrgConf.SelDich.IdRes, which must be set before this step.
    void AggiornaInfoApplicazioni() override;
    void AggiornaFileMenuApp() override;
    void InizializzaFinestraPrincipale() override;
    void RilasciaSemaforo() override;
    void EseguiBackupUscita() override;
};
