#pragma once
// Fixture definitions of the database tests: a folder of ".inf"/".res" files put in the file
// store as an installation would, and files of another folder stored over them (newer).

#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/servizi/eventi.h"

#include "foundation/aiutitest.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QMap>

// The fixtures' names carry the years of the edition they were written for (2025, and 2024 before
// it): they are stored under the names of the edition the program is built for.
inline QString NomeDefinizioneNellEdizione(QString nome)
{
    nome.replace(QStringLiteral("2025"), QStringLiteral("\x01")).replace(QStringLiteral("2024"), TestoAnnoEdizionePrecedente());
    return nome.replace(QStringLiteral("\x01"), TestoAnnoEdizione());
}

// A fixture's text that names files and tables with the years of the edition it was written for,
// made the running edition's (the same bytes in that edition).
inline QByteArray DefinizioneNellEdizione(QByteArray testo)
{
    testo.replace("2025", "\x01").replace("2024", TestoAnnoEdizionePrecedente().toLatin1());
    return testo.replace("\x01", TestoAnnoEdizione().toLatin1());
}

// Stores every file of the folder under tests/data (date 2025-01-01) and then, under the names
// given as keys, the fixture files given as values (relative to tests/data), dated a second later;
// with TestoNellEdizione the years in those files' text are the running edition's
// (DefinizioneNellEdizione).
inline bool CaricaDefinizioniDiProva(const QString &cartella, const QMap<QString, QString> &sostituzioni = {},
                                     bool TestoNellEdizione = false)
{
    for (const QString &t : {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"), QStringLiteral("tbl_file_msk"),
                             QStringLiteral("tbl_file_gen")})
        if (!CreaFileTabella(t))
            return false;
    const auto memorizza = [](const QString &percorso, const QString &nome, const QString &data, bool nellEdizione = false) {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray testo = f.readAll();
        return AggiornaFileTabella(GetNomeTabellaFile(nome), nome.toLower(), nellEdizione ? DefinizioneNellEdizione(testo) : testo,
                                   data);
    };
    const QDir dir(PercorsoDatiTest(cartella));
    // The program's own data folder (outside tests/data) is named by its edition already, and keeps
    // files of the previous edition and names with other years (ATECO 2025): stored as they are.
    const bool fixture = !QDir::cleanPath(cartella).startsWith(QLatin1String(".."));
    for (const QString &nome : dir.entryList(QDir::Files))
        if (!memorizza(dir.filePath(nome), fixture ? NomeDefinizioneNellEdizione(nome) : nome, QStringLiteral("20250101000000")))
            return false;
    for (auto it = sostituzioni.cbegin(); it != sostituzioni.cend(); ++it)
        if (!memorizza(PercorsoDatiTest(it.value()), it.key(), QStringLiteral("20250101000001"), TestoNellEdizione))
            return false;
    return true;
}

// A test archive on the backend of the run with a fixture folder stored and, when Inf is given,
// its definitions loaded; dialogs allowed and recorded. The definitions are freed at the end.
struct TArchivioConDefinizioni {
    explicit TArchivioConDefinizioni(const QString &cartella = QStringLiteral("definizioni/base"),
                                     const QMap<QString, QString> &sostituzioni = {},
                                     const QString &Inf = QStringLiteral("prova.inf"))
    {
        Pronto = archivio.Apri() && CaricaDefinizioniDiProva(cartella, sostituzioni) && (Inf.isEmpty() || CreaResInfoList(Inf));
    }
    ~TArchivioConDefinizioni() { FreeResInfoList(); }
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    bool Pronto = false;
};

// Records the events the edition callback receives while it lives.
class TEventiRegistrati {
public:
    TEventiRegistrati() : m_precedente(HandleEventApp)
    {
        HandleEventApp = [this](quint32 msg, int wParam, int, THandleEventParams &) {
            Eventi.append({msg, wParam});
            return 0;
        };
    }
    ~TEventiRegistrati() { HandleEventApp = m_precedente; }
    // The events with that code, by their first argument (the IdRes), in order.
    QList<int> Di(quint32 msg) const
    {
        QList<int> id;
        for (const auto &[m, w] : Eventi)
            if (m == msg)
                id << w;
        return id;
    }
    QList<std::pair<quint32, int>> Eventi;

private:
    THandleEventCallBack m_precedente;
};
