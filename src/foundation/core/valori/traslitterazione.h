#pragma once
// Text in a character set of one byte per character, as the supply file (ISO 8859-1) and the
// printed forms (Windows-1252, what the standard PDF fonts draw) need it. One routine serves both,
// so a name reads the same in the file and on paper:
// - a character the set has keeps its code;
// - a control character (codes below 32, 127, 128 to 159, the line and paragraph separators)
//   becomes a blank, so no line end or tabulation ever reaches a record or a drawn line;
// - a letter the set lacks becomes its plain letters (Ł to L, ő to o, Ș to S, Œ to OE), a
//   typographic sign its plain sign (’ to ', – to -, € to E where the set has no €), a
//   zero-width character nothing;
// - "?" only where nothing fits (Ω, 中), one for each character.

#include <QByteArray>
#include <QString>
#include <QStringView>

enum class TInsiemeUnByte : quint8 { Latin1, Windows1252 };

// The plain letters of a letter: its canonical decomposition without marks, with the letters
// that do not decompose given as the letters that stand for them (Ł as L, Æ as AE, Þ as TH, ı as
// i); any other character stays itself.
QString LetteraDiBase(QChar Carattere);

QByteArray TestoUnByte(QStringView Testo, TInsiemeUnByte Insieme);
