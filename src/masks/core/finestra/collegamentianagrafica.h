#pragma once
/// @file
/// The links of one mask to the central registry (IdRes 0): the fields a section module linked to
/// a registry code (TMaskObj::LinkAnagrUnica, NomeCampiAU, IdMaskDestAU; see linkanagrafica.h) and
/// the selection box's link to the declarant's own registry row. The registry row fills the
/// destination fields when a linked field is left or its take-over button is pressed and after
/// every load; the save writes them back. The links reach their mask only through
/// TMascheraCollegata: a field by id, the key and whether it is read-only.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class TMaskObj;

class TCollegamentiAnagrafica {
public:
    /// What the links use of their mask.
    struct TMascheraCollegata {
        std::function<TMaskObj *(int IdMask)> Campo;  ///< a field by id, reported when missing
        std::function<QString()> Chiave;              ///< the key shown (the declaration's, or the code)
        std::function<bool()> SolaConsultazione;
    };

    explicit TCollegamentiAnagrafica(TMascheraCollegata Maschera);

    /// A field the section module linked; Posizione is its place in definition order, the order the
    /// save writes the rows in (the last of two fields holding the same code wins).
    void CampoCollegato(int Posizione, int IdMask);
    /// The mask was built again: its fields, and their links, are new.
    void DimenticaCampi() { m_campi.clear(); }

    /// The selection box's link: registry columns and, in the same order, their destination fields.
    void CollegaSelezione(const QStringList &Colonne, const QList<int> &IdMaskDest);
    const QStringList &ColonneSelezione() const { return m_colonneSelezione; }
    const QList<int> &DestinazioniSelezione() const { return m_destinazioniSelezione; }

    /// A linked field left (Modo 0: surname and name always, the other columns only into empty
    /// fields) or its take-over button (Modo 1: every column). An empty field empties its
    /// destinations (Modo 1 says so first). Nothing in a read-only mask.
    void CampoLasciato(TMaskObj &Campo, int Modo);
    /// The registry picker of a linked field: the chosen code becomes its text; a card made from the
    /// picker replaces a different code only when the user says so (ScegliCodiceAnagrafica).
    void ScegliCodice(TMaskObj &Campo);
    /// After a load: the declarant's registry row into the selection box's destinations.
    void DopoCaricamento();
    /// The save: every linked field's destinations into its code's registry row and the selection
    /// box's into the declarant's; false (reported) when a row could not be written.
    bool Salva();
    /// The registry buttons of a field; true when the click was one of them.
    bool Bottone(TMaskObj &Campo, int Indice);

private:
    TMascheraCollegata m_maschera;
    std::map<int, int> m_campi;  // definition position -> IdMask
    QStringList m_colonneSelezione;
    QList<int> m_destinazioniSelezione;
};
