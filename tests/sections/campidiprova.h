#pragma once
// A section module's fields held in memory: values by field id (numbers as numbers, texts as
// texts), the lists, limits, buttons, visibility and focus the module set, so a module's rules run
// and are inspected without a mask.

#include "sections/core/moduli/campiquadro.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

class TCampiDiProva : public TCampiQuadro {
public:
    QHash<int, QVariant> Valori;
    QHash<int, QList<std::pair<QString, QString>>> Liste;
    QHash<int, std::pair<QString, QString>> Limiti;
    QHash<int, QStringList> Bottoni;  // hints
    QSet<int> Nascosti;
    QList<std::tuple<QList<int>, bool, bool, bool>> StatiSezioni;
    QStringList CampiAnagrafica;
    QList<int> IdAnagrafica;
    int Focus = 0;
    QStringList Info;
    bool Inserimento = false;
    QString Chiave;  // the declaration the mask shows

    int GetMaskObjAsInteger(int Id) override { return Valori.value(Id).toInt(); }
    QString GetMaskObjAsString(int Id) override { return Valori.value(Id).toString(); }
    void SetMaskObjAsInteger(int Id, int V) override { Valori[Id] = V; }
    void SetMaskObjAsString(int Id, const QString &T) override { Valori[Id] = T; }
    void ClearItemsComboBoxMaskObj(int Id) override { Liste[Id].clear(); }
    void AddItemComboBoxMaskObj(int Id, const QString &V, const QString &D) override { Liste[Id].append({V, D}); }
    void SetMaskObjStringRange(int Id, const QString &Min, const QString &Max) override { Limiti[Id] = {Min, Max}; }
    void AddEditButtonMaskObj(int Id, int, int, const QString &Hint) override { Bottoni[Id] << Hint; }
    void SetVisibleMaskObjs(const QList<int> &Ids, bool V) override
    {
        for (int id : Ids)
            V ? void(Nascosti.remove(id)) : void(Nascosti.insert(id));
    }
    void SetVisibleMaskObjRange(int Da, int A, bool V) override
    {
        for (int id = Da; id <= A; ++id)
            V ? void(Nascosti.remove(id)) : void(Nascosti.insert(id));
    }
    void SetStatoSezioni(const QList<int> &S, bool C, bool V, bool Cap) override { StatiSezioni.append({S, C, V, Cap}); }
    void AssignIdMaskToAnagrUnica(const QStringList &N, const QList<int> &Ids) override
    {
        CampiAnagrafica << N;
        IdAnagrafica << Ids;
    }
    void SetFocusMaskObj(int Id) override { Focus = Id; }
    void DisplayInfoMask(bool Pulisci, const QString &Testo) override
    {
        if (Pulisci)
            Info.clear();
        if (!Testo.isEmpty())
            Info << Testo;
    }
    void AvvisoMaskObj(int Id, const QString &Testo) override { Avvisi << std::pair{Id, Testo}; }
    QList<std::pair<int, QString>> Avvisi;
    bool IsMaskFormInserimento() override { return Inserimento; }
    QString ChiaveDichiarazione() override { return Chiave; }
};

// A test of a module on fields held in memory.
class TProvaModulo : public ::testing::Test {};
