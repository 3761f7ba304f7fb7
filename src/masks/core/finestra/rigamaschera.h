#pragma once
/// @file
/// The row a mask shows, in its table: the key's condition, the fields read from the row and
/// written into it (column by column in definition order, amounts as exact decimals), the status
/// columns, and the delete with the renumbering of the elements. It reaches its mask only through
/// TMascheraRiga (the table, the key, the element, the status letters) and the fields of its
/// TMaschera; the events, the questions and the save's transaction stay with the mask.

#include <QString>

#include <functional>

class TDataSet;
class TMaschera;

/// Kind of table.
enum TTipoQuadro : quint8 {
    tqSingolo = 0,   ///< one row, key1 = the declaration's key
    tqElementi = 1,  ///< numbered rows, key1 = declaration, key2 = 1, 2, ...
    tqFuoriSQ = 2    ///< one row per code typed in the selection box
};

class TRigaMaschera {
public:
    /// What the row uses of its mask.
    struct TMascheraRiga {
        std::function<QString()> Tabella;  ///< the table's name
        std::function<int()> IdRes;        ///< the definitions: the columns in definition order
        std::function<QString()> Chiave;   ///< key1 as written (the real code for the registry tables)
        std::function<QString()> Codice;   ///< the key shown: named in messages, its lock checked
        std::function<int()> Elemento;     ///< key2 of an element
        std::function<QString()> Stato;    ///< the letters of newstatus: "R" to review, "M" manual
    };
    /// The status columns of a row read.
    struct TStatoRiga {
        bool CalcoloManuale = false, DaRivedere = false;
        QString UltimaModifica;  ///< "user il: dd/mm/yyyy hh:mm"
    };
    /// Errore: not read (reported); Mancante: an element's row is missing (reported); Assente: no
    /// row of a single row or of a code.
    enum class TLettura { Errore, Mancante, Assente, Letta };

    TRigaMaschera(TMaschera &Maschera, TTipoQuadro Tipo, TMascheraRiga Mask);

    /// The key's condition; with ConElemento, of an element the element's too.
    QString Condizione(bool ConElemento) const;
    /// The highest element number of the key (0 without elements).
    int MassimoElemento() const;

    /// Reads the row of the key into the fields: Errore (reported) when it cannot be read or the
    /// key holds more than one row, Mancante (reported) when an element's row is missing. PrimaDeiCampi runs when the row is
    /// found, before the fields are filled; Stato gets its status columns (not for tqFuoriSQ).
    TLettura Leggi(const std::function<void()> &PrimaDeiCampi, TStatoRiga &Stato);
    /// Writes the fields into the row of the key, added when missing (with SoloSeEsiste nothing is
    /// then written and true answered, Scritta false). Assegna runs once the row is open, before the
    /// fields are written: false leaves the row as it was and answers false.
    bool Scrivi(bool SoloSeEsiste, const std::function<bool()> &Assegna, bool &Scritta);
    /// Deletes the row of the key and closes the gap of an element (the last element takes its
    /// number, or with Compatta all are renumbered): all or nothing, only while this workstation
    /// holds the code's lock.
    bool Cancella(bool Compatta);

    /// The fields into the columns of a row being written (the keys are the caller's).
    void CampiInRiga(TDataSet &DataSet) const;
    /// ultmoddate, newstatus and username of a row being written.
    void ColonneStato(TDataSet &DataSet) const;

private:
    void rigaInCampi(TDataSet &DataSet);

    TMaschera &m_maschera;
    TTipoQuadro m_tipo;
    TMascheraRiga m_mask;
};
