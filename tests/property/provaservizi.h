#pragma once
// The services' tests: the settings kept in memory and pointed at the stand-in server, a private
// temporary folder, ZIP archives made on the spot.

#include "foundation/core/configurazione/prgconf.h"
#include "property/core/servizi/impostazioniservizi.h"
#include "support/serversoap.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <list>

#include <gtest/gtest.h>
#include <zip.h>

// The namespace of the stand-in property search service.
inline const QString NsRintraccioProva = QStringLiteral("http://rintraccio.prova/WSPrepagato");

class TImpostazioniInMemoria : public TArchivioImpostazioniServizi {
public:
    bool Leggi(const QString &Chiave, QString &Valore) override
    {
        if (!Valori.contains(Chiave))
            return false;
        Valore = Valori.value(Chiave);
        return true;
    }
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        Valori.insert(Chiave, Valore);
        return true;
    }
    QHash<QString, QString> Valori;
};

inline const QString NsAliquote = QStringLiteral("http://aliquote.prova/ws/");

// The stand-in, the settings pointing at it, a temporary folder as the workstation's Temp (and its
// property documents folder), for the life of the object.
class TAmbienteServizi {
public:
    TAmbienteServizi()
    {
        QDir().mkpath(temp.filePath(QStringLiteral("lavoro")));
        QDir().mkpath(temp.filePath(QStringLiteral("documenti")));
        tempPrecedente = PrgConf.Dirs.Temp;
        documentiPrecedente = PrgConf.Dirs.DocumentiImmobili;
        PrgConf.Dirs.Temp = temp.filePath(QStringLiteral("lavoro")) + QLatin1Char('/');
        PrgConf.Dirs.DocumentiImmobili = temp.filePath(QStringLiteral("documenti")) + QLatin1Char('/');
        impostazioni = std::make_shared<TImpostazioniInMemoria>();
        impostazioni->Valori = {{impostazioni::AliquoteIndirizzo, server.Url(QStringLiteral("/WS.asmx"))},
                                {impostazioni::AliquoteNamespace, NsAliquote},
                                {impostazioni::AliquoteUtente, QStringLiteral("utente.prova")},
                                {impostazioni::AliquotePassword, QStringLiteral("segreta123")}};
        ImpostaArchivioImpostazioniServizi(impostazioni);
    }
    ~TAmbienteServizi()
    {
        ImpostaArchivioImpostazioniServizi(nullptr);
        PrgConf.Dirs.Temp = tempPrecedente;
        PrgConf.Dirs.DocumentiImmobili = documentiPrecedente;
    }
    QString Temp(const QString &nome) const { return PrgConf.Dirs.Temp + nome; }

    TServerSoapProva server;
    QTemporaryDir temp;
    QString tempPrecedente, documentiPrecedente;
    std::shared_ptr<TImpostazioniInMemoria> impostazioni;
};

class TProvaServizi : public ::testing::Test, public TAmbienteServizi {
protected:
    TMessaggiScriptati messaggi;
};

// A ZIP archive in memory with the entries given (name, content).
inline QByteArray ArchivioZip(const QList<std::pair<QString, QByteArray>> &Voci)
{
    QTemporaryDir d;
    const QByteArray nome = QFile::encodeName(d.filePath(QStringLiteral("a.zip")));
    int errore = 0;
    zip_t *z = zip_open(nome.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    std::list<QByteArray> dati;  // alive until the archive is closed
    for (const auto &[n, c] : Voci) {
        dati.push_back(c);
        zip_source_t *s = zip_source_buffer(z, dati.back().constData(), zip_uint64_t(dati.back().size()), 0);
        zip_file_add(z, n.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    QFile f(QString::fromLocal8Bit(nome));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
