#pragma once
// Start-up and shut-down of the framework: InitApplication, RunApplication, DoneApplication.

#include "foundation/core/servizi/eventi.h"

#include <QStringList>

class TServiziAvvio;
class TShellAvvio;

// Services and windows used by StartFramework (not owned). Without services the standard ones
// are used; without a shell, no windows.
void ImpostaAmbienteAvvio(TServiziAvvio *servizi, TShellAvvio *shell, const QStringList &parametri);

// Runs the three phases with the edition's callback, then the installer kept for after exit
// (AvviaAggiornamentoArmato).
void StartFramework(THandleEventCallBack Callback);
bool InitApplication();
bool RunApplication();
bool DoneApplication();

// Fills the configuration file names and flags of the record (folders must be set).
void ImpostaNomiFileConfigurazione();
// Starts a program with no shell in between; used for the installer kept for after exit.
bool AvviaComandoDopoUscita(const QString &comando);
