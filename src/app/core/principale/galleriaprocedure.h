#pragma once
// The gallery "Programmi installati": the programs of the family listed in the shared menu file
// (PrgConf.Apps.FileNameMenu), grouped by its sections, and the start of one of them. Programs are
// taken only from the installation's programs folder; on this platform a program file has no
// ".exe" suffix, so the path is the folder and the menu file's "ExeName" alone.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr int ImmagineProceduraPredefinita = 86;
inline constexpr int ImmagineProceduraInEsecuzione = 215;

struct TVoceProcedura {
    QString Caption, Codice, Descrizione;
    QString Hint;  // the program file
    int ImageIndex = ImmagineProceduraPredefinita;
    bool Abilitata = true, Selezionata = false, InEsecuzione = false;
};

struct TGruppoProcedure {
    QString Caption;
    QList<TVoceProcedura> Voci;
};

// What the gallery asks of the system; tests replace it.
struct TAmbienteProcedure {
    std::function<bool(const QString &Programma)> InEsecuzione;
    std::function<bool(const QString &Programma, const QStringList &Argomenti)> Avvia;
    // Asks the running program of that product code to come forward.
    std::function<void(const QString &Codice)> PortaInPrimoPiano;
};
TAmbienteProcedure &AmbienteProcedure();

// Reads the menu file under the semaphore; empty when the file does not exist.
QList<TGruppoProcedure> AggiornaProceduteInstallate();

// The arguments of the start: "/CF=" + code when one is given, then "/RUNHANDLE=" + our process id
// (the channel of the family answers on it).
QStringList ArgomentiProcedura(const QString &CodiceFiscale, qint64 IdProcesso);

// Starts the program of the item (or brings it forward when it runs). CodiceFiscale is the code to
// pass, empty for none. Nothing for an item without caption or for this edition itself.
void RunProceduraInstallata(const TVoceProcedura &Voce, const QString &CodiceFiscale);

// A program file of the installation: the folder's own file, not a path that leads out of it.
bool ProgrammaDellaCartella(const QString &Programma, const QString &Cartella);
