#pragma once
// The tree of sections of the main window, without widgets: headings and section nodes read from
// the edition's tree file (file store), the state icon and row count of every section for the
// current declaration, and the legend with its per-state counts.
//
// A section node carries IdRes * 65536 + menu id: it opens when the menu id is not 0 and has a
// state when its IdRes is not 0.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile;

// Indexes of the shared 16-pixel image list.
enum : int { iqVuoto = 86, iqCompilato = 88, iqDaRicalcolare = 89, iqDaRivedere = 90, iqAnnoPrecedente = 222 };

struct TNodoQuadro {
    QString Testo;
    quint32 Dati = 0;
    int Icona = iqVuoto;
    QString Elementi;  // row count of the section, empty when none
    int IdRes() const { return int(Dati >> 16); }
    int IdMenu() const { return int(Dati & 0xFFFF); }
    bool Apribile() const { return Dati != 0 && IdMenu() != 0; }
};

struct TTitoloQuadri {
    QString Testo;
    int Icona = iqVuoto;
    QList<TNodoQuadro> Figli;
};

struct TVoceLegenda {
    QString Caption;
    bool Visibile = true;
};

// Order of the legend items.
enum : int { lgVuoti, lgCompilati, lgDaRivedere, lgDaRicalcolare, lgAnnoPrecedente, lgNumero };

class TAlberoQuadri {
public:
    QList<TTitoloQuadri> Titoli;
    TVoceLegenda Legenda[lgNumero];

    TAlberoQuadri();
    // From the file store; "File non trovato: " + name and an empty tree when it is missing, false
    // and "Nessun quadro nell'albero dei quadri" when the file gives no section.
    bool CaricaAlberoQuadri(const QString &NomeFileSQ);
    void CaricaDaIni(const TMemIniFile &Ini);
    // Icons, counts and legend of the declaration (empty code: everything empty, no counts).
    void AggiornaInfoSQ(const QString &CodFiscEsteso);
    void ApplicaStato(const QString &StatoSQ, const QString &RelazSQ, const QHash<int, int> &Conteggi);
    void ReimpostaLegenda();
    // Rows of every section of the tree for the declaration, by IdRes (one query, key bound).
    static QHash<int, int> ApriQueryNumeroElementi(const QList<int> &IdRes, const QString &CodFisc);
    QList<int> IdResQuadri() const;
    // Texts of the section nodes whose state character is Stato, in tree order.
    QStringList TestiConStato(const QString &StatoSQ, QChar Stato) const;
    // The first section node of that IdRes; nullptr when none.
    const TNodoQuadro *TrovaQuadro(int IdRes) const;
};
