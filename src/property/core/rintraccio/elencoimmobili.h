#pragma once
/// @file
/// The property list of a tax code: the cadastral document that the property search stored in
/// tbl_elencoimm read into one row per land parcel or building; counted, shown, matched against
/// the declaration's land and building elements (a property that matches several elements takes
/// the lowest element number), used to fill an element or to create and update several. Values
/// reach SQL only as bound parameters; the elements' writes run under the table's lock in one
/// transaction.

#include "foundation/core/finestre/tabelladati.h"

#include <QDomElement>
#include <QString>

#include <memory>

enum : int { ElencoFabbricati = 0, ElencoTerreni = 1 };

/// The element at Percorso ("A/B/C", each step the first child of that name) below Radice; null
/// when a step is missing.
QDomElement ElementoDaPercorso(const QDomElement &Radice, const QString &Percorso);

class TElencoImmobili {
public:
    struct TInfo {
        struct {
            QString Data;  // "yyyy-mm-dd hh:mm:ss"
        } Transazione;
        struct {
            QString UserID, CodiceProdotto, Tipo, Formato, CodiceFiscale;
        } Richiesta;
        QString TickedId;
        struct {
            QString Codice, Qta;
        } RecAccount;
        struct {
            QString NroPag, PagCorrente, NroRigheTot;
        } Paginazione;
        struct {
            QString Cd, Fmt;
        } Prodotto;
    } Info;
    TTabellaDati ListaImmobili;
    /// The text of a column of a row.
    QString Valore(int Riga, const QString &Colonna) const;
};

/// The columns of the list of a kind, in order.
QStringList ColonneElencoImmobili(int Tipo);

/// The list of the kind stored for the tax code (its real code); nullptr when nothing is stored,
/// the document cannot be read or it holds no property of that kind.
std::unique_ptr<TElencoImmobili> GetElencoImmobili(const QString &CodiceFiscale, int Tipo);
/// The same from the document's text.
std::unique_ptr<TElencoImmobili> LeggiElencoImmobili(const QString &Documento, int Tipo);
/// Land ("T") and buildings (any other kind) of the stored document; true when it has a subject.
bool GetCountElencoImmobili(const QString &CodiceFiscale, int &Terreni, int &Fabbricati);
/// "Elemento_corrispondente" of every row: the lowest key2 of the declaration's (Key1) elements of
/// the table of IdRes with the same municipality, section, sheet, parcel and sub-unit (buildings) or
/// holding (land), else "Nuovo". False when the elements cannot be read.
bool AbbinaElementi(TElencoImmobili &Elenco, const QString &Key1, int IdRes, int Tipo);
/// The possession percentage of an owner's title: the first "n/m" of its digits, n/m x 100 with
/// the decimal comma, 0 above 100, empty when there is no "/" or either part is 0.
QString GetPercentualePossesso(const QString &Titolo);

/// Creates and updates elements of the declaration Key1 in the table of IdRes from the properties
/// the user ticks; Cambiato tells whether element Elemento (0: none) was among those updated.
bool AggiungiDaElencoImmobili(const QString &Key1, int Elemento, int IdRes, bool Terreni, bool &Cambiato);
/// Fills element Key2 of the declaration from the property the user picks; true when written.
bool AggiornaDaRintraccioImmobili(const QString &Key1, int Key2, int IdRes, bool Terreni);
namespace rintraccio {
/// Shows the stored land or buildings of the code. (In a namespace: the main window's entry of the
/// same name calls it through TServiziVicini.)
void MostraElencoImmobili(const QString &CodiceFiscale, bool Terreni);
/// A list is stored for the code (its real code).
bool EsisteElenco(const QString &CodiceFiscale);
} // namespace rintraccio
