#pragma once
// The error of a statement refused by the backend, carried to the handler of the routine that
// reports it. The message is the backend's text; the code its native error code.

#include "foundation/core/eccezioni.h"

#include <QSqlError>

class EErroreDatabase : public EEccezione {
public:
    explicit EErroreDatabase(const QString &messaggio, const QString &codiceNativo = {})
        : EEccezione(messaggio), m_codiceNativo(codiceNativo) {}
    explicit EErroreDatabase(const QSqlError &errore)
        : EEccezione(errore.text()), m_codiceNativo(errore.nativeErrorCode()) {}
    QString NomeClasse() const override { return QStringLiteral("EDatabaseError"); }
    const QString &CodiceNativo() const { return m_codiceNativo; }

private:
    QString m_codiceNativo;
};
