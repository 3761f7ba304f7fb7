#pragma once
// The read-only support views of the console: a text searched in every column of every base
// table, and the views of the server the dialect offers. Nothing is locked or changed.

#include "database/core/manutenzione/catalogo.h"

// The options of the search, as captioned: values that begin with the text, that end with it,
// that contain it. The text is matched literally ("%", "_" and quotes are themselves), without
// regard to case.
enum class TModoRicerca : quint8 { IniziaPer = 0, FiniscePer = 1, Contiene = 2 };

// The pattern bound for the option.
QString PatternRicerca(const QString &Testo, TModoRicerca Modo);

class TRicercaTesto {
public:
    explicit TRicercaTesto(TAvanzamento Avanzamento = {}) : m_avanzamento(std::move(Avanzamento)) {}
    const QStringList &Memo() const { return m_memo; }
    void PulisciMemo() { m_memo.clear(); }
    // The rows of one table with at least one column matching; 0 for an empty table, -1 when the
    // statement failed (reported).
    int EsisteTesto(const QString &NomeTabella, const QString &Testo, TModoRicerca Modo);
    // Every base table; the tables found go to the memo, then the closing message. True when any
    // matched.
    bool Cerca(const QString &Testo, TModoRicerca Modo);

private:
    TAvanzamento m_avanzamento;
    QStringList m_memo;
};

// The views of the server for the current backend.
QList<TDialetto::TVistaServer> VisteServer();
// What the console says in place of the backup and restore history of a server that keeps one.
QString NotaStoricoServer();
// Runs a view: its column names and its rows as texts; false (reported) when it failed, and the
// previous content stays with the caller.
bool LeggiVistaServer(const QString &SQL, QStringList &Colonne, QList<QStringList> &Righe);
