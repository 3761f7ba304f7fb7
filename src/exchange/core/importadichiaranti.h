#pragma once
// Import of declarants from a folder of per-table XML files written by the export
// (esportadichiaranti.h). Each file of the dump is read once into memory and checked whole; the
// questions are asked; then, in one transaction under the key lock of every declarant written,
// each declarant's rows of every table for which the dump has rows replace those of the archive,
// and the central registry (IdRes 0) and the second registry table (IdRes 500) receive every dump
// row whose code they do not have yet. A failure or a stop anywhere leaves the archive as it
// was. An existing registry row is never changed.
//
// The dump is outside input: a file is taken only when the table its name gives is a plain
// identifier that the definitions know (otherwise the whole load is refused before any
// statement runs); every code must be a codice fiscale (or one followed by "_" and a number), a
// key given twice, a character no text may hold or a text longer than its column refuses the
// whole dump; only the columns the archive's table has are written, by their catalogue names,
// and every value (codes included) is bound.

#include "exchange/core/esportadichiaranti.h"
#include "database/core/formati/recordsetxml.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <optional>

class TImportaDichiaranti {
public:
    explicit TImportaDichiaranti(const QString &Cartella);

    // The tables a dump may fill (case ignored); unless given, those the definitions name.
    void ImpostaTabelleNote(const QStringList &Tabelle);

    // The declarants of the dump's declarant file with "Già presente"; an empty list after
    // "File non trovato: " when the dump has no such file.
    QList<TDichiaranteElenco> CaricaDichiaranti();

    // Reads every file of the dump (files of another year or edition are ignored). False after a
    // report when a file names a table that may not be filled or cannot be read: nothing is kept.
    bool CaricaTabelleXml(const TProgressCallBack &Progresso = {});
    // The tables loaded, in the order of the folder's listing.
    QStringList TabelleCaricate() const { return m_ordine; }

    // Asked for the new code of a declarant when renaming; nullopt skips the declarant.
    using TNuovoCodice = std::function<std::optional<QString>(const QString &Codice)>;
    struct TOpzioni {
        bool ModificaCodice = false;     // "Modifica codice fiscale"
        bool EliminaQuadri = true;       // "Elimina quadri prima dell'importazione"
        TNuovoCodice NuovoCodice;        // empty: the question "Rinomina codice fiscale"
    };
    // Loads and checks the dump and imports the chosen codes, all or nothing; ends with
    // "Operazione completata" or "Operazione interrotta" (also when a write failed or a declarant
    // is held by another workstation: nothing was imported). A dump refused by its checks gives
    // Fallita after the message.
    TEsitoScambio Importa(const QStringList &Codici, const TOpzioni &Opzioni, const TRichiestaInterruzione &Interrompi = {},
                          const TProgressCallBack &Progresso = {});

    // The rows of Sorgente in the loaded table into the archive's table under Destinazione, in the
    // caller's transaction: the declarant's rows are replaced only when the dump has rows for it.
    // The caller holds the declarant's key lock.
    bool ImportaDati(const QString &Sorgente, const QString &Tabella, const QString &Destinazione);
    // The loaded registry rows whose code the archive's table lacks, in one transaction under the
    // table's lock; false when the dump has no such file or the table is held elsewhere.
    bool ImportaAnagraficaUnica(const QString &Tabella, const QString &CodiceCorrente = {});

private:
    bool tabellaNota(const QString &Tabella) const;
    // The whole loaded dump: codes, repeated keys, characters, lengths; false with the message.
    bool verifica(QStringList &Errore);
    // The codes of the loaded registry table's rows that the archive's table lacks.
    QStringList codiciMancanti(const QString &Tabella) const;
    bool inserisci(const QString &Tabella, const TRecordsetXML &Dati, const QVariantList &Riga, const QString &Key1);
    std::optional<QString> chiediNuovoCodice(const QString &Codice) const;

    QString m_cartella;
    mutable std::optional<QSet<QString>> m_note;
    QHash<QString, TRecordsetXML> m_dati;      // by table, lower case
    QHash<QString, TListaCampiDef> m_colonne;  // the archive's columns, by table
    QStringList m_ordine;
};

// The import as its window's button runs it (folder check, settings and trace as the export).
TEsitoScambio ImportaDichiaranti(const QString &Cartella, const QStringList &Codici,
                                 const TImportaDichiaranti::TOpzioni &Opzioni, const TRichiestaInterruzione &Interrompi = {},
                                 const TProgressCallBack &Progresso = {});
