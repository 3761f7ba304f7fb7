#pragma once
/// @file
/// The rules of the IMU rates editor, without widgets: the table's municipalities with their
/// rates, deductions and documents as lists, the row in focus, and the save, delete and normalise
/// routines. Each save or delete runs under the table's lock in one transaction, values bound. A
/// document being edited is updated by the key it had when it was focused (type, number, dates,
/// state, identifier), so changing its state or identifier changes that row and adds none.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include "foundation/core/finestre/tabelladati.h"

#include <optional>

using TRigaAliquote = QVariantHash;

/// Amount or percentage as typed: blanks and other characters dropped, "," or "." as the decimal
/// mark ("." are thousands points when a "," follows), written back with the decimal comma and no
/// fixed decimals; "0" for a text that is not a number.
QString NormalizzaImporto(const QString &Testo);

/// The ten standard rates a new municipality gets: code and description.
const QList<std::pair<int, QString>> &AliquoteStandard();

struct TDatiComune {
    QString Codice, Comune, Provincia, Tipo;  // Tipo "MN", "T", "P" or empty
    QString Minimo;
    bool Delibera = false, CheckMinimo = false, DetrazioneMax = false, Bloccato = false;
};
struct TDatiAliquota {
    QString Codice, SubCodice, Aliquota, Descrizione, AssimParametro, AssimOperatore, AssimImporto;
    bool Assimilato = false, AbitPrincipale = false, CondDiretta = false;
};
struct TDatiDetrazione {
    QString Codice, CodiceAliquota, SubAliquota, Detrazione, Descrizione;
};
struct TDatiDocumento {
    QString Tipo, Numero, DataPubblicazione, DataDocumento, DataEliminazione, Stato, Identificativo;
};

class TAliquoteImuModello {
public:
    explicit TAliquoteImuModello(const QString &NomeTabella);

    /// Reads the table again and focuses the municipality Codice (the first one when absent).
    bool LoadInfo(const QString &Codice = {});
    QList<TRigaAliquote> Comuni, Aliquote, Detrazioni, Documenti;  // the focused municipality's

    /// Focus (-1: none). Focusing a municipality rebuilds its lists; a rate narrows the deductions.
    void FocusComune(int Indice);
    void FocusAliquota(int Indice);
    void FocusDetrazione(int Indice);
    void FocusDocumento(int Indice);
    QString ComuneFocalizzato() const;
    int IndiceComune() const { return m_comune; }
    int IndiceAliquota() const { return m_aliquota; }
    int IndiceDetrazione() const { return m_detrazione; }
    int IndiceDocumento() const { return m_documento; }

    bool SalvaComune(const TDatiComune &Dati);
    bool SalvaAliquota(const TDatiAliquota &Dati);
    bool SalvaDetrazione(const TDatiDetrazione &Dati);
    bool SalvaDocumento(const TDatiDocumento &Dati);
    bool EliminaComune();
    bool EliminaAliquota();
    bool EliminaDetrazione();
    bool EliminaDocumento();

    /// The land (Terreni) or building elements that use the focused item of Pagina (0 municipality,
    /// 1 rate, 2 deduction, 3 document) with their declarants' names, and the heading lines; false
    /// when nothing is focused or the search does not apply to that page (told).
    bool TrovaImmobili(int Pagina, bool Terreni, TTabellaDati &Dati, QStringList &Intestazione);

    /// "Comune - prov" of the municipalities' reference table, empty when unknown.
    static QString GetInfoComune(const QString &Codice);

private:
    bool comuneValido(const QString &CodiceRiga);
    QList<TRigaAliquote> righeDi(const QString &Tipo) const;
    QString m_tabella;
    QList<TRigaAliquote> m_tutte;
    int m_comune = -1, m_aliquota = -1, m_detrazione = -1, m_documento = -1;
};
