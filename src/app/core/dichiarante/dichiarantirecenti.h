#pragma once
// The recent declarants of the main window: code, names and last access, newest first, kept in
// the user settings (DocumentiRecenti) as "key1*cognome*nome*lastaccess". The code is kept whole,
// so an extended code reopens its own declaration.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TDichiaranteRecente {
    QString Codice, Cognome, Nome;
    QDateTime UltimoAccesso;
};

class TDichiarantiRecenti {
public:
    // Loads the settings entries, keeping those whose code is among Esistenti (ignoring case).
    void InitDichiarantiRecenti(const QStringList &Voci, const QStringList &Esistenti);
    void AddDichiarantiRecenti(const QString &Codice, const QString &Cognome, const QString &Nome,
                               const QDateTime &Quando = QDateTime::currentDateTime());
    // Names refreshed from the registry rows by real code.
    void AggiornaDichiarantiRecenti();
    // The settings entries, one per row, newest first.
    QStringList DoneDichiarantiRecenti() const;
    // Newest first.
    QList<TDichiaranteRecente> Ordinati() const;
    const QList<TDichiaranteRecente> &Righe() const { return m_righe; }

private:
    QList<TDichiaranteRecente> m_righe;
};
