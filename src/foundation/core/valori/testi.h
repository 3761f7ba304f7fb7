#pragma once
// Small routines on texts, without state. They never show a message: a failed conversion gives
// the documented default.

#include <QString>
#include <QVariant>
#include <QByteArray>

#include <bitset>

// The line break of the texts the program shows and writes (messages, logs, SQL scripts).
inline const QString FineRiga = QStringLiteral("\r\n");
// The system's text of an errno code.
QString TestoErrno(int Codice);
// Whether the two texts are equal, capitals and small letters alike.
inline bool TestiUguali(const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// A set of 8-bit character codes; a character above 255 never belongs to it.
class TInsiemeCaratteri {
public:
    TInsiemeCaratteri() = default;
    // Every character of the text (Latin-1 codes) belongs to the set.
    explicit TInsiemeCaratteri(const char *caratteri);
    TInsiemeCaratteri &Aggiungi(char da, char a);
    bool Contiene(QChar c) const { return c.unicode() < 256 && m_bit.test(c.unicode()); }

private:
    std::bitset<256> m_bit;
};

bool IsCifra(QChar c);
bool IsLettera(QChar c);                  // A-Z, a-z or "_"
bool IsCarattereIdentificatore(QChar c);  // digit, A-Z, a-z or "_"
bool IsSoloCifre(const QString &Testo);
bool IsIdentificatore(const QString &Testo);
bool IsNumeroIntero(const QString &Testo);  // digits, "+" and "-" only; an empty text is true

// The text itself, or empty when its number value is 0 or it is not a number.
QString VuotoSeZero(const QString &Testo);

int ContaCaratteriInSet(const QString &Testo, const TInsiemeCaratteri &Set);
int PosPrimoCarattereInSet(const TInsiemeCaratteri &Set, const QString &Testo);  // 1-based, 0 = none
QString EliminaCaratteri(const QString &Testo, const TInsiemeCaratteri &Set);
QString FiltraCaratteri(const QString &Testo, const TInsiemeCaratteri &Set);
QString SostituisciCarattere(const QString &Testo, QChar Vecchio, QChar Nuovo);
// Every occurrence of Vecchio replaced by Nuovo, searching again from the start after each one
// unless Nuovo itself contains Vecchio.
QString SostituisciTesto(const QString &Vecchio, const QString &Nuovo, const QString &Testo);
QString EliminaCarattereIniziale(const QString &Testo, QChar Carattere);
QString PadSinistro(const QString &Testo, int Lunghezza, QChar Carattere);
QString PadDestro(const QString &Testo, int Lunghezza, QChar Carattere);

// A number text with "." thousands separators on integer parts of 4 to 12 digits.
QString FormattaMigliaia(const QString &Testo);
// Size text in bytes, KB, MB, GB or TB, decimal comma, at most two decimals.
QString FormattaDimensioneFile(quint64 Byte);
QString BoolToSiNo(bool Valore);

QString VariantToStrDef(const QVariant &Valore, const QString &Predefinito);
// True when the value holds a number type (integers of any width, floating point).
bool IsVarianteNumerica(const QVariant &Valore);
int VariantToIntDef(const QVariant &Valore, int Predefinito);
// One character per byte (Windows-1252) from index 0 up to Limite when Limite > 0, else up to
// Alto, stopping before the first zero byte.
QString ArrayCharToStr(const QByteArray &Byte, int Alto, int Limite);

// Texts of byte formats that need the ANSI code page (Windows-1252).
QByteArray TestoAnsi(const QString &Testo);
QString DaTestoAnsi(const QByteArray &Byte);
