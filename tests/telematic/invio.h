#pragma once
// Shared pieces of the tests of the sending cycle: the program's telematic folders in a private
// folder, a batch window that runs every row, and a stand-in of the sending suite that records
// its calls and drops receipt files into its folder.

#include "archiviotelematico.h"
#include "print/core/batchform.h"
#include "telematic/core/invio/comanditelematico.h"
#include "telematic/core/invio/suiteinvio.h"

#include <QDir>

// The folders of files not yet controlled, of controlled files, of the porting and of ISA.
class TCartelleInvio {
public:
    explicit TCartelleInvio(const TAmbienteTelematico &Ambiente) : m_dirs(PrgConf.Dirs)
    {
        const auto cartella = [&Ambiente](const char *nome) {
            const QString c = Ambiente.Percorso(QLatin1String(nome)) + QLatin1Char('/');
            QDir().mkpath(c);
            return c;
        };
        PrgConf.Dirs.TelematiciTemp = cartella("telematici_temp");
        PrgConf.Dirs.Telematici = cartella("telematici");
        PrgConf.Dirs.Porting = cartella("porting");
        PrgConf.Dirs.ISA = cartella("isa");
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.AppInfo.Titolo = QStringLiteral("Redditi SP 2025");
        ImpostaFinestraBatch([](TBatchForm &f) {
            f.Apertura();
            f.SelDeselTutti(true);
            f.Elabora();
        });
    }
    ~TCartelleInvio()
    {
        ImpostaFinestraBatch(nullptr);
        ImpostaPeerFornitura({});
        ImpostaSuiteInvio(nullptr);
        ImpostaArchivioCredenziali(nullptr);
        ImpostaFinestraLoginSuite({});
        // only the folders this object set: the environment restores the rest
        PrgConf.Dirs.TelematiciTemp = m_dirs.TelematiciTemp;
        PrgConf.Dirs.Telematici = m_dirs.Telematici;
        PrgConf.Dirs.Porting = m_dirs.Porting;
        PrgConf.Dirs.ISA = m_dirs.ISA;
    }

private:
    TPrgConfDirs m_dirs;
};

// The sending suite as a stand-in: records every call; the answers are set by the test.
class TSuiteDiProva : public TSuiteInvio {
public:
    explicit TSuiteDiProva(const QString &Cartella) : m_cartella(Cartella) {}
    QString Cartella() const override { return m_cartella; }
    bool Avvia() override { return registra(QStringLiteral("Avvia")), true; }
    bool Crea() override { return registra(QStringLiteral("Crea")), true; }
    bool Connetti(const QString &Utente, const QString &Password) override
    {
        registra(QStringLiteral("Connetti ") + Utente);
        return Utente == UtenteValido && Password == PasswordValida;
    }
    bool ImportaFornitura(const QString &Percorso) override
    {
        registra(QStringLiteral("Importa ") + QFileInfo(Percorso).fileName());
        return Importa;
    }
    bool InviaFornitura(const QString &Intermediario, const QString &Descrizione, const QString &Nome, const QString &Nota) override
    {
        registra(QStringLiteral("Invia %1|%2|%3|%4").arg(Intermediario, Descrizione, Nome, Nota));
        return true;
    }
    QString DateInvio(const QString &Nomi) override
    {
        registra(QStringLiteral("DateInvio ") + Nomi);
        return RispostaDate;
    }
    bool ScaricaRicevute(const QString &Intermediario, const QString &Descrizione, const QString &Nomi, const QDate &Primo,
                         const QDate &Ultimo) override
    {
        registra(QStringLiteral("Scarica %1|%2|%3|%4|%5")
                     .arg(Intermediario, Descrizione, Nomi, Primo.toString(QStringLiteral("dd/MM/yyyy")),
                          Ultimo.toString(QStringLiteral("dd/MM/yyyy"))));
        if (Scarico)
            Scarico();
        return true;
    }

    QStringList Chiamate;
    QString UtenteValido = QStringLiteral("utente"), PasswordValida = QStringLiteral("segreta");
    bool Importa = true;
    QString RispostaDate;
    // What the download drops into the receipts folder.
    std::function<void()> Scarico;

private:
    void registra(const QString &c) { Chiamate << c; }
    QString m_cartella;
};

// The keyring as a map in memory (Disponibile false: no keyring on this machine).
class TCredenzialiDiProva : public TArchivioCredenziali {
public:
    bool Leggi(const QString &Chiave, QString &Utente, QString &Password) override
    {
        if (!Disponibile || !Valori.contains(Chiave))
            return false;
        Utente = Valori[Chiave].first;
        Password = Valori[Chiave].second;
        return true;
    }
    bool Scrivi(const QString &Chiave, const QString &Utente, const QString &Password) override
    {
        if (!Disponibile)
            return false;
        Valori[Chiave] = {Utente, Password};
        return true;
    }
    bool Disponibile = true;
    QMap<QString, QPair<QString, QString>> Valori;
};
