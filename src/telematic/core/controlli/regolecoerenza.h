#pragma once
// The consistency rules of the return, kept as data (data/controlli/regole-coerenza-<anno>.txt: the
// format is described at its head), and their check on the declarations of a supply file. A rule
// compares what the file carries, field by field code: a field against an expression of other
// fields of its own and of other sections, as the Agency's field catalog writes its controls. The
// check never redoes a section's calculation: it reads what was computed and written.
//
// The values are those of the file: amounts in whole euros, so an equality allows half a euro for
// each value it reads (or the tolerance the rule gives). A field of a section with several modules
// (RT, RS, RV) is checked module by module against the fields of its own section in that module;
// fields of other sections count as the sum over all their modules, or as the module the rule names.
// A total of every module that the first module holds (RH, RM) is checked there alone, and any
// other module that carries it breaks the rule.

#include "foundation/core/valori/decimale.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

enum class TTipoRegola : quint8 { Uguale, Massimo, Minimo, Maggiore, Positivo, Coppia, Assente, Esclusa };

// What a broken rule does to the file: a computed field stops it, a typed one asks whether to go on,
// a rule whose form for this edition is in doubt only warns.
enum class TGravitaRegola : quint8 { Blocca, Chiede, Avvisa };

// A field of the file, or the sum of a column over a range of lines (RO010-018012: lines 10 to 18);
// "RL003002/1" is the field of module 1 only (a section whose first module holds the totals).
// "RH001-006004[002=1,5;positivi]" sums only the lines whose column 002 holds one of the codes,
// and of them only the amounts above zero ("negativi": those below, as absolute values).
struct TRiferimentoCampo {
    QString Codice;  // the code of the first line
    int RigoA = 0;   // > 0: the last line of the range
    int Modulo = 0;  // > 0: that module only
    QString ColonnaFiltro;  // the column of the same line whose code selects it ("002")
    QStringList CodiciFiltro;
    int Segno = 0;  // > 0 the positive amounts only, < 0 the negative ones as absolute values
    QString Filtro;  // as written, "[002=1,5;positivi]"
    QString Sezione() const { return Codice.left(2); }
};

struct TEspressioneRegola;

struct TTermineRegola {
    TDecimale Coefficiente{1};
    std::optional<TRiferimentoCampo> Campo;  // none: the term is the constant Coefficiente
    std::vector<TEspressioneRegola> Massimo;  // not empty: the term is the greatest of these
};

struct TEspressioneRegola {
    QList<TTermineRegola> Termini;
    QString Testo;  // as the rule writes it, "@" resolved
};

struct TCondizioneRegola {
    enum TTipo : quint8 { Confronto, Presente, Assente } Tipo = Confronto;
    TEspressioneRegola Sinistra, Destra;
    QString Operatore;        // = <> < <= > >=
    TRiferimentoCampo Campo;  // Presente, Assente
};

struct TRegolaCoerenza {
    QString Campo;  // the code of the field checked, or the first line of a range of lines
    int RigoA = 0;  // > 0: the field is the sum of the lines up to RigoA
    TTipoRegola Tipo = TTipoRegola::Uguale;
    TEspressioneRegola Valore;
    QList<TCondizioneRegola> Condizioni;
    QString TestoCondizioni;
    bool Calcolato = true;
    bool Avviso = false;
    std::optional<TDecimale> Tolleranza;
    int Modulo = 0;  // > 0: checked in that module alone, to be absent from the others
    QString Catalogo, Motivo;
    int Riga = 0;  // the line of its header in the data file

    TGravitaRegola Gravita() const;
    // The field as the rule names it ("RF066001", "RO010-018012").
    QString NomeCampo() const;
    // "deve essere uguale a RF063001 - RF064004 - RF065001".
    QString Relazione() const;
};

struct TRegoleCoerenza {
    QList<TRegolaCoerenza> Regole;
    QStringList Errori;  // "riga n: ..." for every line that could not be read
    bool Valide() const { return Errori.isEmpty() && !Regole.isEmpty(); }
};

// The rules of a data file's text. A header may name several fields ("[A B]") and columns by step
// ("RF031001-053/2"): each gets the rule, "@" in its expressions standing for it.
TRegoleCoerenza LeggiRegoleCoerenza(const QString &Testo);

// The edition's data file of the rules, in the installation's data folder.
QString FileRegoleCoerenza();
// The edition's rules, read from their file (at most 1 MB); Errori says why when they cannot be.
TRegoleCoerenza RegoleCoerenzaEdizione();

// The values of one declaration of a file, by field code and module.
class TValoriDichiarazione {
public:
    // A field as its record carries it; a continuation ("+...") is appended to the field's text.
    void Aggiungi(const QString &Codice, int Modulo, const QString &Valore);
    bool Presente(const QString &Codice, int Modulo) const;
    // The amount of a field (comma or point decimals), 0 when absent or not a number.
    TDecimale Importo(const QString &Codice, int Modulo) const;
    // The modules in which a section has a field, in order.
    QList<int> Moduli(const QString &Sezione) const;
    bool Vuota() const { return m_campi.isEmpty(); }

    // The value of a reference: in the module given, or the sum over every module (nullopt), with
    // the number of values read.
    struct TSomma {
        TDecimale Valore;
        int Letti = 0;
    };
    TSomma Somma(const TRiferimentoCampo &Campo, std::optional<int> Modulo) const;

private:
    QHash<QString, QMap<int, QString>> m_campi;
    QHash<QString, QList<int>> m_moduli;  // by section, in order
};

// A broken rule on a declaration.
struct TViolazioneRegola {
    QString CodiceFiscale;
    int Modulo = 1;
    QString Campo;  // the field checked (the rule's name for a range)
    TDecimale Valore, Atteso;
    bool Presente = false, AltroPresente = false;
    bool FuoriModulo = false;  // a total of the rule's module carried by another module
    const TRegolaCoerenza *Regola = nullptr;
    TGravitaRegola Gravita() const { return Regola ? Regola->Gravita() : TGravitaRegola::Blocca; }
    // "RF066001 vale -4000, deve essere uguale a RF063001 - RF064004 - RF065001, che vale 1000".
    QString Testo() const;
};

// The rules broken by one declaration.
QList<TViolazioneRegola> ValutaRegoleCoerenza(const TRegoleCoerenza &Regole, const QString &CodiceFiscale,
                                              const TValoriDichiarazione &Valori);

struct TEsitoRegoleFile {
    QList<TViolazioneRegola> Violazioni;
    QString Errore;  // the file could not be read: nothing was judged
    bool Interrotto = false;
    int Dichiarazioni = 0;
    bool Letto() const { return Errore.isEmpty() && !Interrotto; }
    int Conta(TGravitaRegola Gravita) const;
};

// The rules on every declaration of a supply file (records B open a declaration, C and D carry its
// fields). Avanzamento hears the records read and the total and answers false to stop.
TEsitoRegoleFile ControllaRegoleFile(const QString &Percorso, const TRegoleCoerenza &Regole,
                                     const std::function<bool(qint64 Fatti, qint64 Totale)> &Avanzamento = {});
