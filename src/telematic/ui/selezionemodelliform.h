#pragma once
// The selection of the sections to print: the check boxes of TFormSelezioneModelli in three
// groups, "&Seleziona tutti", "&Deseleziona tutti", "S&tampa" (prints and closes) and "&Esci".

#include <QDialog>
#include <QHash>

class QCheckBox;
class TFormSelezioneModelli;

class TFormSelezioneModelliQt : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelezioneModelliQt(TFormSelezioneModelli &Form, QWidget *parent = nullptr);
    QCheckBox *Casella(const QString &Codice) const { return m_caselle.value(Codice); }

private:
    void mostra();
    void leggi();

    TFormSelezioneModelli &m_form;
    QHash<QString, QCheckBox *> m_caselle;
};
