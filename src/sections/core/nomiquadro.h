#pragma once
/// @file
/// The names a section module uses, declared next to its code: the field ids of its own mask and
/// the columns it reads or writes in any table (its own or another section's). The test of the
/// sections checks every declaration against the definition set (the ids of the built mask, the
/// columns of each table's definition), and the module's field accessors check each id they are
/// asked for against the declaration while that check is on, so a name used in code and missing
/// from the definitions fails the build's tests.

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

/// A run of field ids: a single id, or Da..A inclusive.
struct TIntervalloId {
    int Da;
    int A;
    TIntervalloId(int Id) : Da(Id), A(Id) {}  // NOLINT: a bare id reads as a run of one
    TIntervalloId(int Da_, int A_) : Da(Da_), A(A_) {}
};

/// The columns a module uses in one table (by its section or table number, IdRes).
struct TColonneUsate {
    int IdRes;
    QStringList Colonne;
};

class TNomiQuadro {
public:
    TNomiQuadro() = default;
    TNomiQuadro(std::initializer_list<TIntervalloId> Id, QList<TColonneUsate> Colonne = {});

    /// Every declared field id, in ascending order.
    const QList<int> &Id() const { return m_id; }
    bool HaId(int IdMask) const;
    const QList<TColonneUsate> &Colonne() const { return m_colonne; }
    /// True when the column of table IdRes is declared (without regard to case).
    bool HaColonna(int IdRes, const QString &Colonna) const;

private:
    QList<int> m_id;
    QList<TColonneUsate> m_colonne;
};

/// The check of field ids against the declaration, on in tests: an id a module asks for that its
/// declaration lacks is recorded ("quadro n: IdMask m non dichiarato").
void AbilitaVerificaNomiQuadri(bool Abilita);
bool VerificaNomiQuadriAbilitata();
void RegistraNomeNonDichiarato(const QString &Testo);
/// The records so far; Svuota empties them.
QStringList NomiNonDichiarati(bool Svuota = false);
