#pragma once
/// @file
/// The definitions' lint: every table definition (".res") of a folder that names a mask
/// definition ("FileMSK") is read with its mask from disk and checked as the builder would build
/// it, and beyond the first error: markers naming no "#" section, repeated field ids, input fields
/// without a length where the kind does not fix one, segments without their closing sign, and
/// the builder's own remarks (lines cut at ten segments, fields named twice).

#include <QString>
#include <QStringList>

struct TEsitoVerificaMaschere {
    int Maschere = 0;      ///< ".res"/".MSK" pairs read
    QStringList Problemi;  ///< one line each, beginning with the file names
};

TEsitoVerificaMaschere VerificaMaschere(const QString &Cartella);
/// The problems of one pair of texts (the ".res" and the ".MSK"), without file names.
QStringList VerificaMaschera(const QString &TestoRes, const QString &TestoMsk, const QString &NomeMsk = {});
