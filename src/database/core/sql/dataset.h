#pragma once
// Datasets handed out by the database object: every row is fetched when the dataset opens, the
// record count is known at once, rows are walked both ways and rows of tables (and of queries
// of the form "select * from <table> ...") are edited, appended, posted and deleted. A row is
// written back by its row key and only when its version is still the one read; the key and the
// version are kept hidden.
//
// Positioning follows the usual dataset rules: after Open the first row is current; Next on the
// last row sets Eof, Prior on the first sets Bof. Field numbers are 0-based here.

#include "database/core/dialetti/dialetto.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class TUniDB;

enum TStatoDataSet : quint8 { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDataSet {
public:
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    // "TUniQuery", "TUniTable", "TVirtualTable": the class name reports print.
    virtual QString NomeClasse() const = 0;

    void Open();
    void Close();
    void Refresh();
    bool Active() const { return m_stato != dsInactive; }
    TStatoDataSet Stato() const { return m_stato; }

    int RecordCount() const { return m_numeroRighe; }
    bool IsEmpty() const { return m_numeroRighe == 0; }
    int RecNo() const { return m_numeroRighe == 0 ? 0 : m_corrente + 1; }  // 1-based; 0 when empty
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by n rows (clamped); the rows actually moved.
    int MoveBy(int n);

    int FieldCount() const { return static_cast<int>(m_colonne.size()); }
    // Field number of a name (ignoring case), -1 when missing.
    int FindField(const QString &nome) const;
    const TColonnaDb &Campo(int i) const { return m_colonne[i]; }
    const QList<TColonnaDb> &Campi() const { return m_colonne; }
    QStringList NomiCampi() const;

    // Value of a field of the current row (or of the row being edited); null when empty.
    QVariant Valore(int i) const;
    // Raises EEccezione "Campo non trovato: " + name when the field is missing.
    QVariant Valore(const QString &nome) const;
    // Writes a field in edit or insert state, converted by the column's type.
    void SetValore(int i, const QVariant &v);
    void SetValore(const QString &nome, const QVariant &v);

    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // The first row whose fields equal the values (texts ignoring case when asked); it becomes
    // current. False, position unchanged, when none matches.
    bool Locate(const QStringList &campi, const QVariantList &valori, bool ignoraMaiuscole = true);

    // Server-side filter: a condition in the portable SQL; the rows are read again when open.
    const QString &Filtro() const { return m_filtro; }
    void SetFiltro(const QString &filtro);

protected:
    explicit TDataSet(TUniDB *db, const QVariantList &parametri = {});
    // The SELECT text in the portable SQL (filter not applied), and the table edits go to
    // (empty: read-only).
    virtual QString TestoSQL() const = 0;
    virtual QString TabellaModificabile() const = 0;

private:
    friend class TUniDB;
    void controllaAttivo() const;
    void controllaModifica() const;
    void posiziona(int indice);
    const QVariant &cella(int riga, int campo) const { return m_valori[static_cast<size_t>(riga) * m_colonne.size() + campo]; }
    QVariantList riga(int r) const;
    void aggiungiRiga(const QVariantList &valori);
    void sostituisciRiga(int r, const QVariantList &valori);
    void eliminaRiga(int r);

    TUniDB *m_db = nullptr;
    TStatoDataSet m_stato = dsInactive;
    QList<TColonnaDb> m_colonne;
    QVariantList m_valori;  // the rows one after the other, FieldCount() values each (relocated by memmove)
    int m_numeroRighe = 0;
    QVariantList m_localizzatori;  // the row key of each row (or the backend's locator)
    QVariantList m_versioni;       // the version of each row as read
    int m_corrente = -1;
    bool m_bof = true, m_eof = true;
    QVariantList m_buffer;
    QList<bool> m_modificati;
    int m_rigaPrimaInserimento = -1;
    QString m_filtro;
    QVariantList m_parametri;  // values of the "?" of the text
};

// The result of an SQL text.
class TUniQuery : public TDataSet {
public:
    // Parametri: typed values of the "?" of the text.
    TUniQuery(TUniDB *db, const QString &sql, const QVariantList &parametri = {}) : TDataSet(db, parametri), m_sql(sql) {}
    QString NomeClasse() const override { return QStringLiteral("TUniQuery"); }
    const QString &SQL() const { return m_sql; }
    void SetSQL(const QString &sql) { m_sql = sql; }

protected:
    QString TestoSQL() const override { return m_sql; }
    QString TabellaModificabile() const override;

private:
    QString m_sql;
};

// A server table opened by name.
class TUniTable : public TDataSet {
public:
    TUniTable(TUniDB *db, const QString &nome) : TDataSet(db), m_nome(nome) {}
    QString NomeClasse() const override { return QStringLiteral("TUniTable"); }
    const QString &NomeTabella() const { return m_nome; }

protected:
    QString TestoSQL() const override { return QStringLiteral("select * from ") + m_nome; }
    QString TabellaModificabile() const override { return m_nome; }

private:
    QString m_nome;
};
