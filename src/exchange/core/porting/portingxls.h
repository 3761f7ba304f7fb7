#pragma once
/// @file
/// Declarations prepared elsewhere arrive as a folder of workbooks, one per previous-year table,
/// named after it. They are staged in the previous-year tables, the edition carries them into
/// the current year on its carry-over events (179, 180 per table, 181), the current year's other
/// declarants get their rows back and the previous-year tables their own content. All of it runs
/// under the full-database lock in one transaction: a failure at any step leaves the archive as
/// it was.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TWaitForm;

class TImportaDaTelematico {
public:
    explicit TImportaDaTelematico(const QString &APathXLS);
    ~TImportaDaTelematico();
    TImportaDaTelematico(const TImportaDaTelematico &) = delete;
    TImportaDaTelematico &operator=(const TImportaDaTelematico &) = delete;

    bool BackupTabelleAnnoPrecedente();
    bool BackupTabellaAnnoPrecedente(const QString &NomeFileRes);
    bool LeggiFileXls();
    bool ImportaDatiXLS(const QString &NomeFileXLS, const QString &NomeTabella, const QString &WaitMsg);
    void RicompattaElementiTabelleAnnoPrecedente();
    bool BackupTabelleAnnoCorrente();
    bool Importa();
    bool RestoreTabelleAnnoCorrente();
    bool RestoreTabelleAnnoPrecedente();

    const QStringList &TabelleAnnoPrecedente() const { return ListaTabelleAnnoPrecedente; }

private:
    void Riga(int N, const QString &Testo);
    // One pass over the current year's tables with its progress lines; stops at the first false.
    bool PerOgniTabellaRes(int N, const QString &Fase, const QString &Funzione,
                           const std::function<bool(int, const QString &)> &Azione,
                           const std::function<void()> &Apertura = {}, const std::function<void()> &Chiusura = {});
    std::unique_ptr<TWaitForm> WaitForm;
    QStringList ListaTabelleAnnoPrecedente;
    QStringList ListaTabelleAnnoCorrente;
    QString PathXLS;
};

/// Ports the workbooks of the folder (none: the one chosen in the companion program's import
/// screen); true when the porting was committed.
bool ImportazioneDaTelematico(const QString &Cartella);
