#pragma once
// The one way the program prints a file: a backend that knows the printer the forms go to, whether
// it prints on both sides, and hands it files. The default is CUPS ("lp" with an argument list,
// never a command line); tests install a fake.

#include <QString>
#include <QStringList>

class TBackendStampa {
public:
    virtual ~TBackendStampa();
    // The printer of the setting PrgConf.Impostazioni.Utente.Stampante, else the system's default;
    // empty when there is none.
    virtual QString Stampante() = 0;
    // The printer is set to print on both sides.
    virtual bool FronteRetro() = 0;
    // Prints the file once; false with the reason in Errore.
    virtual bool StampaFile(const QString &NomeFile, QString &Errore) = 0;
    // Starts a program that prints by itself (a PDF viewer's print switch) with its arguments.
    virtual bool StampaConProgramma(const QString &Programma, const QStringList &Argomenti, QString &Errore) = 0;
};

class TBackendStampaCups : public TBackendStampa {
public:
    QString Stampante() override;
    bool FronteRetro() override;
    bool StampaFile(const QString &NomeFile, QString &Errore) override;
    bool StampaConProgramma(const QString &Programma, const QStringList &Argomenti, QString &Errore) override;
};

// Installs a backend (not owned); nullptr restores CUPS.
void ImpostaBackendStampa(TBackendStampa *Backend);
TBackendStampa &BackendStampa();
