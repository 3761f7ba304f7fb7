#pragma once
/// @file
/// What the land and the buildings masks share: the IMU rates of a municipality as their lists and
/// checks read them, the days of possession of an element's group, the link of a continuation to
/// its principal, the dates' limit, the IRPEF/IMU percentage pairing and the new identifier of a
/// duplicated element. Every routine works on the declaration whose key it is given; values reach
/// the statements bound.

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <optional>

/// Whether the value is one of the values.
inline bool TraValori(int Valore, std::initializer_list<int> Valori)
{
    return std::find(Valori.begin(), Valori.end(), Valore) != Valori.end();
}

class TCampiQuadro;
class TTabellaDati;

/// The rows of a statement with bound values into Dati; false when it could not run (reported by
/// the query).
bool LeggiRigheImmobili(const QString &SQL, const QVariantList &Valori, TTabellaDati &Dati);

/// A rate row ("A") of the IMU rates table.
struct TAliquotaImu {
    QString Codice, Sottocodice, Descrizione;
    TDecimale Aliquota;
};

/// The rate rows of the municipality, by code and sub-code; empty for an empty code or after a
/// reported failure ("AliquoteImuComune").
QList<TAliquotaImu> AliquoteImuComune(const QString &Comune);
/// The rate of code and sub-code (both compared trimmed), nothing when the table has no such row.
std::optional<TDecimale> CercaAliquotaImu(const QList<TAliquotaImu> &Aliquote, const QString &Codice, const QString &Sottocodice);
/// True when the code has no row with a sub-code.
bool CodiceSenzaSottocodici(const QList<TAliquotaImu> &Aliquote, const QString &Codice);
/// The list of a rate field: the rows without sub-code; of a sub-code field: the sub-codes of
/// Codice. Each item reads description + " (" + rate + "%)".
void ListaCodiciAliquota(TCampiQuadro &Campi, int IdMask, const QList<TAliquotaImu> &Aliquote);
void ListaSottocodiciAliquota(TCampiQuadro &Campi, int IdMask, const QList<TAliquotaImu> &Aliquote, const QString &Codice);
/// The notices of a visit to a land or building element: each shown as it comes in the mask's
/// information panel, all of them told together once when the element is saved, instead of a
/// window each. A silent recalculation takes none.
class TAvvisiImmobile {
public:
    void Aggiungi(TCampiQuadro &Campi, const QString &Testo);
    /// The notices given since the last call, emptied.
    QStringList Prendi();
    void Svuota() { m_avvisi.clear(); }

private:
    QStringList m_avvisi;
};

/// The check after a change of municipality, code or sub-code: a code with one row and no sub-code
/// empties the sub-code; a code and sub-code without row, for an element subject to IMU, is a
/// notice (the municipality missing from the rates table, or its code and sub-code). True when
/// the row exists.
bool ControlloAliquotaImu(TCampiQuadro &Campi, int IdComune, int IdCodice, int IdSottocodice, int IdSoggettoImu,
                          TAvvisiImmobile &Avvisi);

/// The IRPEF days of possession of the other elements of a group: the rows of the declaration,
/// other than the element Identificativo, subject to IRPEF (ColonnaSoggetto "X") with days,
/// which are the principal IdGruppo or continue it.
int GiorniAltriElementiGruppo(int IdRes, const QString &Dichiarazione, const QString &IdGruppo, const QString &Identificativo,
                              const QString &ColonnaSoggetto, const QString &ColonnaGiorni);

/// How a mask links a continuation to its principal.
struct TLinkContinuazione {
    int IdRes = 0;
    int IdMaskId = 0, IdMaskContinua = 0, IdMaskSoggettoImu = 0;
    QStringList Colonne, Titoli;      ///< the principals' list
    QStringList Domanda, DomandaImu;  ///< the two questions
    QString NomeRoutine;              ///< name of a failure's report
};
/// The list button of the continuation field: the user picks a principal of the declaration
/// (another element without principal); after the confirmation every field takes the principal's
/// column of the same name, the element keeps its identifier, the question on IMU may untick it,
/// and the continuation field holds the principal (also in IdEntrato). True when linked; false
/// after a cancel, a refusal, the principal already linked (editing) or a reported failure.
bool CollegaContinuazione(TCampiQuadro &Campi, const TLinkContinuazione &Link, QString &IdEntrato);

/// The continuation field (IdMaskContinua) left: an identifier the declaration's rows lack in
/// column ColonnaId ("Identificativo inesistente") empties it; one typed rather than picked from the
/// list of the Elemento ("terreno", "fabbricato") goes back to IdEntrato.
void ControlloIdContinuazione(TCampiQuadro &Campi, int IdRes, int IdMaskContinua, const QString &ColonnaId,
                              const QString &IdEntrato, const QString &Elemento);

/// The purchase or sale date follows 30 April of the year after the income year.
bool DataOltreDichiarazione(const QString &Data);
/// The mask fields the dates of possession fill.
struct TCampiPossesso {
    int DataAcquisto = 0, DataCessione = 0;
    int SoggettoIrpef = 0, GiorniPossesso = 0, SoggettoImu = 0, MesiPrimoSemestre = 0, MesiSecondoSemestre = 0;
};
/// The purchase or sale date (IdMask) left: a date past the declaration's limit is refused with
/// "Attenzione : data maggiore dell'anno della dichiarazione" and the focus goes back to it;
/// otherwise the possession the two dates give fills the marks, the days and the months (empty
/// months as "0"). True when the fields were filled.
bool CompilaDatiPossesso(TCampiQuadro &Campi, int IdMask, const TCampiPossesso &Ids);
/// The pairing of the IRPEF and the IMU percentage when both marks are set: in insert mode an
/// empty counterpart takes the value left; when the two then differ, the question copies it on Si.
void AllineaPercentualiPossesso(TCampiQuadro &Campi, int IdLasciato, int IdAltro, int IdSoggettoIrpef, int IdSoggettoImu);
/// After an element was duplicated into the declaration Dichiarazione: the copy (its highest
/// element) gets a new identifier when its identifier occurs more than once there.
bool NuovoIdDopoDuplicazione(int IdRes, const QString &Dichiarazione);
/// Messages followed by a line feed and a carriage return, shown as information (the warnings)
/// and then as an error (the errors); 2 when there are errors, else 0.
int MostraEsitoControllo(const QStringList &Avvisi, const QStringList &Errori);
