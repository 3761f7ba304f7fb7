#include "foundation/core/finestre/ricerca.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/messaggi.h"

TFindDBForm::TFindDBForm(TTabellaDati &dati, const QString &NomeCampo, const QString &DescrizioneCampo)
    : DataSet(dati), m_campo(dati.IndiceCampo(NomeCampo)), m_descrizione(DescrizioneCampo)
{
}

QString TFindDBForm::CaptionGruppo() const
{
    return QStringLiteral("Ricerca testo sul campo: ") + m_descrizione;
}

bool TFindDBForm::TrovaSuccessivo(const QString &Testo)
{
    const QString cercato = Testo.toUpper();
    const int partenza = DataSet.RigaCorrente;
    const int passo = Giu ? 1 : -1;
    for (int r = partenza + passo; m_campo >= 0 && r >= 0 && r < DataSet.NumeroRighe(); r += passo) {
        const QString valore = DataSet.Testo(r, m_campo).toUpper();
        bool trovato = false;
        switch (Criterio) {
        case TCriterioRicerca::crUguale: trovato = valore == cercato; break;
        case TCriterioRicerca::crContiene: trovato = valore.contains(cercato); break;
        case TCriterioRicerca::crIniziaPer: trovato = valore.startsWith(cercato); break;
        case TCriterioRicerca::crFiniscePer: trovato = valore.endsWith(cercato); break;
        }
        if (trovato) {
            DataSet.RigaCorrente = r;
            return true;
        }
    }
    DataSet.RigaCorrente = partenza;
    ViewMessaggioTesto(QStringLiteral("Ricerca terminata"), QString(), tmInformazione);
    return false;
}

void ViewFindDBForm(TTabellaDati &DataSet, const QString &NomeCampo, const QString &DescrizioneCampo)
{
    try {
        DataSet.RigaCorrente = 0;
        TFindDBForm form(DataSet, NomeCampo, DescrizioneCampo);
        InterfacciaFinestre().MostraFindDBForm(form);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewFindDBForm"), QStringLiteral("Nome campo: ") + NomeCampo);
    }
}
