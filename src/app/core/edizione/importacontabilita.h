#pragma once
// The import, before the main loop (event 13), of the export files that the publisher's
// accounting product leaves in its folder (Dirs.Morlane): the file name is the declarant's tax
// code, the content an exchange file. A file is deleted only once its import succeeded (or, for a
// verified declaration, without importing it); one that cannot be imported stays for the next
// start and is listed.

#include <QString>

// Extension of the section files: the accounting product's export code, installation setting
// "Contabilita/CodiceEsportazione" ("CNT" when not set).
QString EstensioneEsportazioneContabilita();

// The tax code named by an export file: its base name in capitals when it is a valid codice
// fiscale or partita IVA, else empty.
QString CodiceDaFileContabilita(const QString &NomeFile);

void ImportazioneFromContabilita();
