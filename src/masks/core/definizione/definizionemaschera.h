#pragma once
/// @file
/// The mask definition (".MSK") held in memory as the builder reads it: sections in text order,
/// each with its entries ("key = value") and its raw lines (the layout lines, kept exactly as
/// written, leading blanks included), in the order they stand. Section names and keys compare
/// without regard to case; a section that appears twice continues the first one, whose keys are
/// read first.

#include "masks/core/definizione/resinfodata.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDefinizioneMaschera {
public:
    /// One line of a section: an entry, or a raw line (Raw set, the text in Valore).
    struct TRiga {
        bool Raw = false;
        QString Chiave, Valore;
    };

    /// Clears and reads the text line by line (CaricaTestoInMemIni): trimmed empty lines and
    /// lines beginning with ";" are skipped, "[name]" opens a section, lines before the first
    /// section are ignored, a line holding "=" is an entry, any other line a raw line.
    void CaricaTesto(const QString &Testo);
    void Clear();

    /// Name of the file the text came from, for messages (empty for a text given directly).
    QString NomeFile;

    bool SectionExists(const QString &Sezione) const;
    /// Names of the sections in the order of their first appearance.
    QStringList Sezioni() const;
    QList<TRiga> Righe(const QString &Sezione) const;
    /// The raw value of a key, nullopt when the section or the key is absent.
    std::optional<QString> Valore(const QString &Sezione, const QString &Chiave) const;
    QString ReadString(const QString &Sezione, const QString &Chiave, const QString &Default = {}) const;
    int ReadInteger(const QString &Sezione, const QString &Chiave, int Default) const;
    /// A reader of one section's keys, for LeggiResInfoData and LeggiInfoCampo.
    TLettoreChiave Lettore(const QString &Sezione) const;

    /// Pages "Pagina 1", "Pagina 2", ... while the section exists, at most 60 (ContaPagine).
    int ContaPagine() const;
    static constexpr int MassimoPagine = 60;
    static QString NomeSezionePagina(int Pagina);
    /// Page data of "Pagina n"; FilePDF gets Cartella in front when it is not empty.
    TInfoSezione InfoSezione(int Pagina, const QString &Cartella) const;
    /// The layout lines of "Pagina n": the raw lines after the raw line "###"; nullopt when the
    /// section has no "###" (LeggiLayoutPagina).
    std::optional<QStringList> LayoutPagina(int Pagina) const;

private:
    struct TSezione {
        QString Nome;
        QList<TRiga> Righe;
        QHash<QString, int> Chiavi;  // folded key -> index of its first entry
    };
    const TSezione *trova(const QString &Sezione) const;

    QList<TSezione> m_sezioni;
    QHash<QString, int> m_indice;
};
