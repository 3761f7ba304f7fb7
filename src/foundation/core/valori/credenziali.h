#pragma once
// Hexadecimal texts and the credential scrambler of the stored formats. The scrambler is no
// protection: it exists only so that credentials already stored in a format can be read back;
// nothing new is written with it (secrets go to the system keyring).

#include "foundation/core/messaggi/eccezioni.h"

#include <QByteArray>
#include <QString>

// A text that cannot be converted.
class EConvertError : public EEccezione {
public:
    using EEccezione::EEccezione;
    QString NomeClasse() const override { return QStringLiteral("EConvertError"); }
};

// Two upper-case hexadecimal digits per byte.
QString StrToHex(const QByteArray &Testo);
// Each pair of hexadecimal digits becomes one byte; raises EConvertError on a pair that is not
// hexadecimal.
QByteArray HexToStr(const QString &Testo);

QByteArray CriptaStringa(const QByteArray &Testo, quint16 Chiave);
QByteArray DecriptaStringa(const QByteArray &Testo, quint16 Chiave);

// Key of the stored credentials: the same on every workstation and version that reads them.
quint16 ChiaveCredenziali();
void ImpostaChiaveCredenziali(quint16 Chiave);
// A stored credential read back: ANSI bytes of the text, unscrambled with the key, as text.
void DecriptaTestoWide(const QString &Testo, QString &Risultato);
