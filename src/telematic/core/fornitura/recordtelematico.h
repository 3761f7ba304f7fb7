#pragma once
// One record of the Agency's supply file: 1900 single-byte characters, positions 1 to 1900, the
// last three always "A", CR, LF. The writers put a value at a position, the readers take it back;
// the writer run, the merge, the listing and the viewer of supply files all work on this buffer.
//
// Text goes into the file's character set, ISO 8859-1, one byte per character, by the routine the
// printed forms share (TestoUnByte): a control character becomes a blank, a letter the set lacks
// its plain letters (Ł to L), a sign its plain sign (’ to ', € to E), "?" only where nothing fits.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

inline constexpr int LunghezzaRecordTelematico = 1900;
// The last position a record layout may write; 1898 to 1900 hold "A", CR, LF.
inline constexpr int UltimaPosizioneDati = 1897;
// The fields written by code and value: SlotPerRecord slots of LunghezzaSlot characters each, the
// first at position PrimoSlotRecord.
inline constexpr int PrimoSlotRecord = 90, LunghezzaSlot = 24, SlotPerRecord = 75;

using TTelemBuffer = std::array<char, LunghezzaRecordTelematico>;

// A text in the file's character set.
QByteArray TestoTelematico(QStringView Testo);
// Bytes of the file read back, one character per byte.
QString TestoDaTelematico(const char *Dati, qsizetype Lunghezza);

// Blanks at 1 to 1897, then "A", CR, LF.
void PulisciBuffer(TTelemBuffer &Buffer);
// Text, left-aligned: an empty value writes nothing; a longer value (in the file's characters) is
// cut to Lung; positions
// beyond 1900 are skipped; a shorter value leaves the rest of the field as it was.
void ScrivoBufferA(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio);
// Number right-aligned in zeros ("0" when empty, the leftmost Lung characters when longer). Lung of
// 256 or more is a layout error: the message, then the program ends (raises EAbort).
void ScrivoBufferN(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio);
// As ScrivoBufferN, right-aligned in blanks.
void ScrivoBufferNN(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio);
// "1" when Dettaglio is not empty, whatever it holds; "0" when empty.
void ScrivoBufferC(TTelemBuffer &Buffer, int Start, const QString &Dettaglio);
// The A characters from position Da, blanks included.
QString LeggoAlfa(const TTelemBuffer &Buffer, int Da, int A);
// The A characters from Da as a whole number (0 when blank). A text that is not a number shows
// "Errore di decodifica telematico!!: (text)" and answers the value of the digits before the
// first other character.
int LeggoNum(const TTelemBuffer &Buffer, int Da, int A);
