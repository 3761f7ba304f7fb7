#pragma once
// Our own check of a supply file against the record convention, before the Agency's control
// modules see it: record lengths and endings, the order A, B and details by declarant, Z last, the
// counters of Z, the module numbers of detail records and the field codes, which must be codes of
// the field maps. It reads the file only; it tells what is wrong, one line per fault.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// The field codes the maps know.
class TCodiciMappe {
public:
    // The codes of a ".DEF" map text. PerRiga: the map describes one line whose number (characters
    // 3 to 5) is given when the rows are written, so any line number is known.
    void AggiungiMappa(const QString &Testo, bool PerRiga = false);
    void AggiungiCodice(const QString &Codice) { m_codici.insert(Codice); }
    bool Conosce(const QString &Codice) const;
    bool IsEmpty() const { return m_codici.isEmpty() && m_righe.isEmpty(); }

private:
    QSet<QString> m_codici;
    QSet<QString> m_righe;  // section letters + column, for the maps of one line
};

struct TEsitoControlloFornitura {
    QStringList Errori;
    int Dichiarazioni = 0;
    int RecordDettaglio = 0;
    bool Valido() const { return Errori.isEmpty(); }
};

// Checks the bytes of a supply file; CodiceFornitura, when given, must stand at 16 to 20 of record A.
TEsitoControlloFornitura ControllaFornitura(const QByteArray &Dati, const TCodiciMappe &Codici,
                                            const QString &CodiceFornitura = {});
// The same for a file; a file that cannot be read is one fault.
TEsitoControlloFornitura ControllaFileFornitura(const QString &Percorso, const TCodiciMappe &Codici,
                                                const QString &CodiceFornitura = {});
