#pragma once
/// @file
/// The definition of one mask field (TResInfoData), read from a section of the table definition
/// (a column) or of the mask definition (a "#" field), and the page data of the mask definition
/// (TInfoSezione).

#include <QString>

#include <functional>
#include <optional>

/// One field as its definition gives it; the field object keeps a copy.
struct TResInfoData {
    int IdRes = 0;
    QString Section;    ///< the column name, or "#" and digits for a mask-only field
    QString NomeCampo;  ///< the column read and written; empty for a mask-only field
    int Posizione = 0;
    QChar TipoCampo = QLatin1Char('X');
    int LenCampo = 0;
    int TipoInput = 0;
    int IdMask = 0;
    QString Descrizione;
    bool Obbligatorio = false;  ///< read but not applied: only the field API makes a field mandatory
    QString Contabilita;
    bool SolaLettura = false;
    bool Disabilitato = false;
    bool DisabilitaDopoIlPrimo = false;
    QString Caption;
    QString Hint;
    int ImageIndex = -1;
    int ImageSize = 0;
    int NumRighe = 1;
    int NumCol = 5;
    QString TextInfo;   ///< key "Info"
    int MaxViewChar = 0;
    int ShortView = 0;

    bool operator==(const TResInfoData &) const = default;
};

/// The page data of the mask definition ("Pagina n").
struct TInfoSezione {
    QString NomeFilePDF;         ///< with the installation folder in front, empty when not given
    int PaginaPDF = 1;
    QString NomeFilePDFModello;  ///< without folder
    int PaginaPDFModello = 1;
    bool operator==(const TInfoSezione &) const = default;
};

/// The raw text of a key of one definition section, nullopt when the key is absent.
using TLettoreChiave = std::function<std::optional<QString>(const QString &Chiave)>;

/// Value forms of every definition text: integers are decimal texts (anything else gives the
/// default), Booleans integers (0 false, anything else true), strings trimmed.
int ValoreIntero(const std::optional<QString> &Testo, int Default);
bool ValoreBooleano(const std::optional<QString> &Testo, bool Default);
QString ValoreTesto(const std::optional<QString> &Testo, const QString &Default = {});

/// A field definition from the keys of its section. NomeCampo is the section name for a table
/// column and empty for a "#" field; an empty "TipoCampo" keeps "X".
TResInfoData LeggiResInfoData(int IdRes, const QString &Sezione, bool CampoTabella, const TLettoreChiave &Leggi);

/// The five extras of a field ("I" + IdMask) written over a definition: "Info", "MaxViewChar",
/// "ShortView", "NumRighe", "NumCol", with their defaults for an absent section or key.
void LeggiInfoCampo(TResInfoData &Def, const TLettoreChiave &Leggi);
