#pragma once
// The window in which a user builds a codice fiscale from surname, name, sex, birth date and the
// municipality of birth. The rules are in foundation/core/valori/codicefiscale.h.

#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/riferimento/comunicf.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;

class TCreaCodFiscForm : public QDialog {
    Q_OBJECT
public:
    explicit TCreaCodFiscForm(const QList<TComuneCF> &Comuni, QWidget *parent = nullptr);
    // What the user saved (filled after "Salva").
    TInfoCodiceFiscale Info() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void AggiornaInfoComune();
    void ElaboraCodiceFiscale();
    // Greys, with the reason in their tooltip, the municipalities that did not exist on the birth
    // date typed (all shown again while it is no date).
    void SegnaComuniAllaData();
    void Salva();
    QString sesso() const;

    QLineEdit *EditCognome, *EditNome, *EditDataNascita, *EditCodCat, *EditProv, *EditCap, *EditCodFiscResult;
    QRadioButton *RadioButtonM, *RadioButtonF;
    QComboBox *EditComuneNascita;
    QStandardItemModel *m_comuni;
    QPushButton *ButtonSalva, *ButtonChiudi;
    // Why "Salva" is grey, under the code.
    QLabel *LabelMotivo;
    QDate m_dataSegnata;
};

// Runs the window on the municipalities of tbgen_cfdati15 of the connection; true when the user
// saved a code, with Info filled. False without showing it when the table cannot be read.
bool CreaCodFiscForm(TInfoCodiceFiscale &Info, QSqlDatabase Db);
// The saved code only (empty when the window was closed without saving).
void GetCodiceFiscaleDaForm(QString &Codice, QSqlDatabase Db);
