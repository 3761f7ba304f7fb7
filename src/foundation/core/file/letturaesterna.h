#pragma once
/// @file
/// One reading discipline for whatever arrives from outside: exchange files, other programs'
/// files, dumps, workbooks, dBase files, service replies. A file's size is checked before it is
/// read (`LeggiFileRegolare`); an XML text is checked for depth, count of elements and attributes
/// and for a document type declaration before anything is built on it (a tree, a stored row); a
/// code or key holding NUL, another control character, a mark that turns the direction of text
/// or a character that stands for bytes that were not text is refused; outside text is cut before
/// it reaches a message. Network replies add a deadline and a size cap to their inactivity limit
/// (internet.h, the SOAP client).

#include <QByteArray>
#include <QString>
#include <QStringView>

class QXmlStreamReader;

/// Largest outside file read whole into memory (exchange files, the accounting program's files).
inline constexpr qint64 DimensioneMassimaFileEsterno = 64 * 1024 * 1024;
/// Largest reply of a network service taken into memory.
inline constexpr qint64 DimensioneMassimaRispostaRete = 32 * 1024 * 1024;

struct TLimitiXml {
    int Profondita = 256;          ///< nesting of elements (libxml2 stops at the same depth)
    qint64 Nodi = 4'000'000;       ///< elements and attributes together
};

/// The limits followed token by token on a reader the caller walks: Controlla after each
/// readNext raises the reader's error (in Italian) when a limit is passed or a document type
/// declaration appears, so that the caller's own error handling stops the walk.
class TControlloXml {
public:
    explicit TControlloXml(TLimitiXml Limiti = {}) : m_limiti(Limiti) {}
    /// False (the reader's error raised) once the document is refused.
    bool Controlla(QXmlStreamReader &Xml);

private:
    TLimitiXml m_limiti;
    int m_profondita = 0;
    qint64 m_nodi = 0;
};

/// The whole text walked once under the limits: well formed, no document type declaration;
/// false with the reason in Italian.
bool VerificaXmlEsterno(const QByteArray &Dati, QString &Errore, TLimitiXml Limiti = {});
bool VerificaXmlEsterno(const QString &Testo, QString &Errore, TLimitiXml Limiti = {});

/// The position of the first character a code or key may not hold: NUL and every other control
/// character (C0, DEL, C1), the marks that change the direction of text, U+FEFF, U+FFFD (bytes
/// that were not text in their encoding) and a lone surrogate; -1 when there is none. In a
/// value (Valore) tab and line ends pass.
qsizetype PrimoCarattereNonAmmesso(QStringView Testo, bool Valore = false);
/// A character as the user reads it in a message: "U+0000 (NUL)", "U+202E (inversione del testo)".
QString DescriviCarattere(QChar Carattere);

/// Outside text as a message may hold it: at most Massimo characters (then "…" and the length),
/// control and direction characters shown as their code.
QString TestoEsternoPerMessaggio(QStringView Testo, qsizetype Massimo = 60);
