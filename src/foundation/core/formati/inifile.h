#pragma once
// The INI file held in memory: sections, keys and every line kept in the order and letter case
// read, so that a file written back differs only where a value changed. Sections and keys are
// found without regard to case; the first of two equal sections or keys is the one read and
// written. Lines that are not "key=value" (lists of the definition files, comments, blank lines)
// are kept as they are. A file is read only when it is a regular file of at most
// DimensioneMassimaFileTesto bytes whose lines are not longer than LunghezzaMassimaRigaTesto;
// a section or key that could not be read back as written (line breaks; in a key also "=", a
// leading ";" or "[") is refused.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The form under which sections and keys are compared: folded case (an ASCII name is only put
// in lower case; one already folded is shared, not copied).
QString PiegaNome(const QString &testo);
QString PiegaNome(QStringView testo);

class TMemIniFile {
public:
    // Reads the whole file when it exists; raises when it exists and cannot be read.
    explicit TMemIniFile(const QString &nomeFile = {});
    // A copy is a copy (no move leaves an emptied object behind with the number of its content).
    TMemIniFile(const TMemIniFile &) = default;
    TMemIniFile &operator=(const TMemIniFile &) = default;

    // A number that changes with every change of the content and that no other content of any
    // object of the process had: what is worked out from the content can be kept under it.
    quint64 Versione() const { return m_versione; }

    const QString &FileName() const { return m_nomeFile; }
    // Changes the file name; with ricarica the content is read again from the new file.
    void Rename(const QString &nomeFile, bool ricarica);
    // Writes the whole content back to FileName (whole or not at all); raises EErroreScrittura.
    void UpdateFile() const;

    void Clear();
    // Replaces the content by the INI text of the lines.
    void SetStrings(const QStringList &righe);
    // Every line, in order.
    QStringList GetStrings() const;
    // The content as text, lines ended by fineRiga.
    QString Testo(const QString &fineRiga = QStringLiteral("\r\n")) const;

    bool SectionExists(const QString &sezione) const;
    bool ValueExists(const QString &sezione, const QString &chiave) const;
    QString ReadString(const QString &sezione, const QString &chiave, const QString &predefinito = {}) const;
    int ReadInteger(const QString &sezione, const QString &chiave, int predefinito = 0) const;
    bool ReadBool(const QString &sezione, const QString &chiave, bool predefinito = false) const;
    void WriteString(const QString &sezione, const QString &chiave, const QString &valore);
    void WriteInteger(const QString &sezione, const QString &chiave, int valore);
    void WriteBool(const QString &sezione, const QString &chiave, bool valore);
    void DeleteKey(const QString &sezione, const QString &chiave);
    void EraseSection(const QString &sezione);

    // Names of the sections, in order.
    QStringList ReadSections() const;
    // Names of every section header, in order, a repeated name as often as it appears.
    QStringList ReadSectionsRipetute() const;
    // Keys of a section, in order.
    QStringList ReadSection(const QString &sezione) const;
    // Whether a key is given twice in the section (without regard to case): only the first is read.
    bool ChiaviRipetute(const QString &sezione) const;
    // "key=value" and the other lines of a section that are neither blank nor comments, trimmed.
    QStringList ReadSectionValues(const QString &sezione) const;

private:
    // Folded key -> index in righe of its first line. Most sections hold a few keys: they are
    // searched in order, and a hash (whose smallest table outweighs such a section) is made only
    // for a long one.
    class TChiavi {
    public:
        void clear()
        {
            m_voci.clear();
            m_hash.clear();
        }
        qsizetype size() const { return m_voci.size(); }
        int trova(const QString &piegata) const;
        // The key's line unless the key is there already (the first line of a key is kept).
        void aggiungi(const QString &piegata, int riga);

    private:
        static constexpr qsizetype MassimoSenzaHash = 24;
        QList<std::pair<QString, int>> m_voci;
        QHash<QString, int> m_hash;
    };
    struct TSezione {
        QString nome;           // as read; empty for the lines before the first section
        QStringList righe;      // header first (when there is one), then the lines as read
        TChiavi chiavi;
        qsizetype righeChiave = 0;  // "key=value" lines, more than chiavi when a key repeats
    };
    static QString piega(const QString &testo) { return PiegaNome(testo); }
    static QString piega(QStringView testo) { return PiegaNome(testo); }
    static bool separa(const QString &riga, QString &chiave, QString &valore);
    void carica(const QString &nomeFile);
    void indicizza(TSezione &s) const;
    void indicizzaSezioni();
    const TSezione *trova(const QString &sezione) const;
    TSezione *trova(const QString &sezione);

    QString m_nomeFile;
    QList<TSezione> m_sezioni;
    QHash<QString, int> m_indice;  // folded section name -> index of its first block
    QString m_fineRiga = QStringLiteral("\n");
    QByteArray m_codifica;         // encoding read (UTF-8 for new files), kept on writing
    bool m_bom = false;
    quint64 m_versione = 0;
};
