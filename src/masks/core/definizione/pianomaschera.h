#pragma once
/// @file
/// The mask plan: everything the table definition and the mask definition say about a mask,
/// worked out as text before anything is drawn. Pages with their captions and page data; per
/// page the layout lines as labels (segment text, the text shown once markers became blanks,
/// style) or separators; the fields in definition order (table columns, then "#" fields) with
/// their extras, which of them a marker names and where, and which stay inert. A hidden mask and
/// a shown one are built from the same plan; pixel geometry (text widths, offsets) is the view's.
///
/// The four definition errors raise an EEccezione whose message is their lines joined by CRLF:
/// a page without "###", a "#" marker naming no section, a "#" field repeating an IdMask, and a
/// named field whose input kind has no control ("Tipo input non trovato: ").

#include "masks/core/definizione/resinfodata.h"
#include "masks/core/definizione/rigalayout.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDefinizioneMaschera;

/// One label of a layout line (one segment).
struct TEtichettaPiano {
    TSegmentoRiga Segmento;  ///< as split: the line's positions are measured on this text
    QString Testo;           ///< as shown: every marker (":", "#" and its digits) is a blank
    TStileTesto Stile;       ///< label font, then the segment's style, then the line style
};

struct TRigaPiano {
    bool Separatore = false;  ///< a line of "_" only: one separator, 13 high
    QList<TEtichettaPiano> Etichette;
};

struct TPaginaPiano {
    int Numero = 0;
    QString Caption;  ///< "Pagina n", or the page's "Titolo"
    TInfoSezione Info;
    QList<TRigaPiano> Righe;
};

/// Where a marker put a field: the label (page from 1, line and label from 0), the label's text
/// from its start through the marker (the control's offset is measured on it) and the room after
/// it (the run of blanks from the marker, or the rest of the page when nothing but blanks
/// follows the marker in the label).
struct TPosizioneCampo {
    int Pagina = 0;
    int Riga = -1;
    int Etichetta = -1;
    QString Prefisso;
    QString Spazi;
    bool FinoAFineRiga = false;
};

struct TCampoPiano {
    TResInfoData Def;         ///< with the "I" extras applied to fields that have a control
    int TipoInput = 0;        ///< effective kind: 0 for a field that no marker named
    bool HaControllo = false;
    TPosizioneCampo Posizione;
};

class TPianoMaschera {
public:
    QString Caption;
    QList<TPaginaPiano> Pagine;
    QList<TCampoPiano> Campi;
    /// Remarks that do not stop a build (a line cut at ten segments, a field named twice, a
    /// segment without its closing sign), for the definitions' lint.
    QStringList Avvisi;

    /// Index of the first field whose Section equals the name without regard to case, -1.
    int CercaCampoPerSezione(const QString &Sezione) const;
    /// Index of the first field with that IdMask, -1.
    int CercaCampoPerIdMask(int IdMask) const;
};

/// Builds the plan from the table's columns (in column order) and the loaded mask definition.
/// IdRes goes to the "#" fields; CartellaBase is put in front of the pages' "FilePDF". Raises the definition errors.
TPianoMaschera CostruisciPiano(int IdRes, const QString &Caption, const QList<TResInfoData> &CampiTabella,
                               const TDefinizioneMaschera &Msk, const QString &CartellaBase);

/// True when a field may take a control: an input kind, an IdMask, and a column other than
/// key1 and key2.
bool IsCampoPosizionabile(const TResInfoData &Def);
