#pragma once
// The infix expression evaluator behind the calculator: numbers with a decimal point and an
// optional exponent, + - * / with the usual precedence, a leading sign, parentheses and the
// functions ABS, ARCTAN, COS, EXP, LN, PI, SIN, SQR, SQRT. Magnitudes are kept within 1E37: an
// overflow is an error, an underflow gives 0. It never raises; the first error stops the work.

#include <QString>

struct TEsitoEspressione {
    double Valore = 0;       // the value, or the value computed before the error
    int PosizioneErrore = 0; // 0 when the whole text was a valid expression; else 1-based
    QString Messaggio;       // "Error:  ..." of the first error, empty without error
    bool Valida() const { return PosizioneErrore == 0; }
};

TEsitoEspressione ValutaEspressione(const QString &Espressione);
// The same in the calling form of the calculator: the value and the error position (0: valid).
// The position is the whole position, never cut to a byte: a cut could make an error at
// position 256 read as a valid expression.
void ValutaEspressione(const QString &Espressione, double &Valore, int &PosizioneErrore);

