#pragma once
// The check digit of an eleven-digit tax code, for the made-up codes of tests and benchmarks.

#include <QString>

/// Ten digits followed by their check digit: a tax code of eleven digits.
inline QString ConCifraDiControllo(const QString &Dieci)
{
    int somma = 0;
    for (int k = 0; k < 10; ++k) {
        int cifra = Dieci.at(k).digitValue();
        if (k % 2 == 1) {
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        somma += cifra;
    }
    return Dieci + QString::number((10 - somma % 10) % 10);
}
