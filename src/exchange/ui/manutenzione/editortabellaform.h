#pragma once
// The generic table editor's window: a grid and a record view over TEditorTabella, which holds
// the table, its lock and every rule. The window only shows the rows and forwards the commands.

#include "database/core/manutenzione/editortabella.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QSplitter;
class QTableView;
class TModelloGrigliaEditor;
class TModelloRecordEditor;

class TEditDbGridForm : public QDialog {
public:
    explicit TEditDbGridForm(QWidget *parent = nullptr);
    ~TEditDbGridForm() override;

    // Opens the table and builds the columns; false when the editor did not open.
    bool Prepara(const QString &NomeTabella, const QStringList &Titoli, int IdRes, const QString &Titolo, bool ConAttesa,
                 const QString &CampoFiltro, const QString &ValoreFiltro);
    TEditorTabella &Editor() { return m_editor; }

    void done(int r) override;

private:
    void aggiorna(int Riga, int Colonna = -1);
    int rigaCorrente() const;
    void vaiA(int Riga);
    void quandoCambiaRiga(int Riga);
    void inserisci();
    void modifica();
    void conferma();
    void annulla();
    void elimina();
    void ricarica();
    void cerca();
    void celleAutodimensionate(bool Si);

    TEditorTabella m_editor;
    TModelloGrigliaEditor *m_griglia = nullptr;
    TModelloRecordEditor *m_record = nullptr;
    QTableView *m_vistaGriglia = nullptr, *m_vistaRecord = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *m_vuota = nullptr, *m_totale = nullptr;
    QCheckBox *m_autodimensiona = nullptr;
    bool m_aggiornando = false;
};

// Opens the editor modally on a table; true when it was closed with "Chiudi". Titoli replace the
// labels of the first columns; IdRes (-1: none) gives the labels of the definition; Titolo the
// caption ("Manutenzione della tabella: " + table when empty); with CampoFiltro and ValoreFiltro
// only the matching rows are shown, without the record view.
bool ViewEditDBGridForm(const QString &NomeTabella, const QStringList &Titoli = {}, int IdRes = -1, const QString &Titolo = {},
                        bool ConAttesa = true, const QString &CampoFiltro = {}, const QString &ValoreFiltro = {});

// Installs the editor for the common commands of the reference tables.
void InstallaEditorTabella();
