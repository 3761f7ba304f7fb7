#pragma once
// Merging of supply files. The merge command joins a second file into a first: the result holds
// the first file's records and those of the second that belong to declarants of the first,
// sorted as the writer sorts (declarant, record type, module; the first file's record first on
// equal keys), under the first file's record A and a new record Z. The ISA merge joins the
// records that the ISA program left for the flagged declarants into the supply file just written.
//
// Both files are checked before a record is read (AccettaFileTelematico), with the check the
// generation runs on what it writes (the edition's field codes, its supply code), and so is the
// result before it takes its name: a damaged file, or the same file given twice, is refused with
// one message and nothing is written. The result takes its
// name only when complete (see TCreaTelematico), so it may replace one of the files being merged,
// and a merge that fails, is interrupted or finds no record A leaves no result file.

#include "telematic/core/fornitura/createlematico.h"
#include "telematic/core/lettura/filetelematico.h"

#include <QStringList>

#include <memory>

// The types counted in the record Z of a merged file, in the order of its counters from 16.
inline constexpr char TipiContatiRecordZUnione[] = "BCPQR";

class TUnisciTEL : public TCreaTelematico {
public:
    // The merge of NomeFile1 and NomeFile2 into NomeRisultato, its records waiting in NomeFileTemp
    // (empty: the temporary folder + "FIL.TEL"). A missing input file is reported as
    // "Manca il file: " + its name, the same file given twice and a file that fails its check
    // (the second a supply file, or with SecondoDaTrasferimento a transfer file of records without
    // A and Z) each with their message; none of them gives an object. Raises EErroreScrittura when a
    // file cannot be made.
    static std::unique_ptr<TUnisciTEL> Crea(const QString &NomeRisultato, const QString &NomeFileTemp,
                                            const QString &NomeFile1, const QString &NomeFile2,
                                            bool SecondoDaTrasferimento = false);

    // Copies the records: every record of the first file, then the detail records of the second
    // whose declarant (positions 2 to 17, trimmed) is in the first; its A, B and Z records are
    // dropped, and so are its Q, R, S and T records unless ConsideroStudi. A field of the second
    // file that the first already holds in the same module of the same declarant would be written
    // twice: the merge is then refused, naming those declarants (DichiarantiCondivisi). False when
    // refused or stopped by the user. Raises EOSError on a read error.
    bool UnisciDisk(bool ConsideroStudi);
    // The declarants of the second file that are not in the first, whose records were left out.
    const QStringList &DichiarantiEsclusi() const { return m_esclusi; }
    // The declarants whose fields both files hold, for which the merge was refused.
    const QStringList &DichiarantiCondivisi() const { return m_condivisi; }
    // "Z", then zeros at 2 to 15 and the counts of records B, C, P, Q and R of the result.
    void ScrivoRecordZ() override;

private:
    TUnisciTEL(const QString &NomeRisultato, const QString &NomeFileTemp, const QString &NomeFile1,
               const QString &NomeFile2);

    TFileTelematico m_file1, m_file2;
    QStringList m_esclusi, m_condivisi;
};

// The merge command: the three names from the window, then the merge under the wait window.
// A successful merge closes with no message, unless it left out declarants of the second file:
// they are named.
void UnisciFileTelematici();
// The merge itself: true when the result was written. The result is made in the temporary folder
// and checked (ControllaFileScritto) before it takes its final name; a result the check rejects
// is set aside and no input is replaced.
bool UnisciFileTelematiciInFile(const QString &NomeFile1, const QString &NomeFile2, const QString &NomeFinale);

// The ISA program's transfer file: the ISA folder + "trasferito_isa_<anno>.txt".
QString NomeFileTelematicoISA2025();
bool EsisteFileTelematicoISA2025();
// Writes into NomeFile (replaced) the records of the transfer file whose positions 2 to 17,
// trimmed, are CodiceFiscale (letter case ignored). False, and no file, when the transfer file
// is missing, holds none of them or cannot be read whole.
bool GetFileTelematicoISA2025(const QString &CodiceFiscale, const QString &NomeFile);
// The ISA merge at the end of the telematic command: the records of the ISA-flagged declarants
// (CodiciISA, real tax codes in the generator's order; a code named twice is taken once) are
// merged into the temporary folder + NomeFile, which becomes NomeFinale; with no flagged
// declarant the file is copied unchanged. The ISA transfer file is read once.
// True when NomeFinale was written.
bool UnisciTelematicoISA(const QString &NomeFile, const QString &NomeFinale, const QStringList &CodiciISA);
