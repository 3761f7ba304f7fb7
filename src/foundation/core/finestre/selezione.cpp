#include "foundation/core/finestre/selezione.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/prgconf.h"

const QString CampoSelezione = QStringLiteral("camposelezione");

TSelectForm::TSelectForm(const TTabellaDati &DataSet, TParametriSelezione parametri)
    : m_sorgente(DataSet), m_parametri(std::move(parametri))
{
}

QString TSelectForm::Caption() const
{
    return m_parametri.Titolo.isEmpty() ? PrgConf.AppInfo.Titolo : m_parametri.Titolo;
}

QString TSelectForm::CaptionSelezione() const
{
    return m_parametri.TitoloColonna.isEmpty() ? QStringLiteral("Selezione") : m_parametri.TitoloColonna;
}

bool TSelectForm::HeaderVisibile() const
{
    return !m_parametri.Intestazione.isEmpty() || !m_parametri.SottoIntestazione.isEmpty();
}

void TSelectForm::LoadDataSet()
{
    try {
        VT = m_sorgente;
        m_colonne.clear();
        int campi = int(VT.Campi.size());
        if (!m_parametri.ShowAllFields)
            campi = std::min(campi, 10);
        for (int i = 0; i < campi; ++i) {
            QString etichetta = i < m_parametri.ColumnText.size() ? m_parametri.ColumnText[i] : VT.Campi[i].Nome;
            etichetta.replace(QLatin1Char('_'), QLatin1Char(' '));
            VT.Campi[i].Etichetta = etichetta;
            m_colonne << i;
        }
        m_campoTick = VT.AggiungiCampo(TCampoDati{CampoSelezione, QMetaType::Bool, 0, CaptionSelezione()}, false);
        const int preselezionate = std::min(VT.NumeroRighe(), int(m_parametri.Preselected.size()));
        for (int r = 0; r < preselezionate; ++r)
            VT.ImpostaValore(r, m_campoTick, m_parametri.Preselected[r]);
        VT.RigaCorrente = std::max(0, VT.CercaValore(m_parametri.LocateKeyField, m_parametri.LocateKeyValue));
        filtra(-1, QString());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoadDataSet"), QString());
    }
}

QString TSelectForm::CaptionColonna(int colonna) const
{
    return colonna >= 0 && colonna < m_colonne.size() ? VT.Campi[m_colonne[colonna]].Etichetta : QString();
}

QStringList TSelectForm::CaptionColonne() const
{
    QStringList l;
    for (int i = 0; i < m_colonne.size(); ++i)
        l << CaptionColonna(i);
    return l;
}

void TSelectForm::filtra(int campo, const QString &testo)
{
    m_visibili.clear();
    for (int r = 0; r < VT.NumeroRighe(); ++r)
        if (campo < 0 || VT.Testo(r, campo).startsWith(testo, Qt::CaseInsensitive))
            m_visibili << r;
}

void TSelectForm::ElaboraRicerca(const QString &Colonna, const QString &Testo)
{
    for (int r = 0; r < VT.NumeroRighe(); ++r)
        VT.ImpostaValore(r, m_campoTick, false);
    int campo = -1;
    if (!Testo.isEmpty() && !Colonna.isEmpty())
        for (int i = 0; i < m_colonne.size(); ++i)
            if (CaptionColonna(i).compare(Colonna, Qt::CaseInsensitive) == 0) {
                campo = m_colonne[i];
                break;
            }
    filtra(campo, Testo);
}

void TSelectForm::SelDeselTutti(bool Seleziona)
{
    for (int r : std::as_const(m_visibili))
        VT.ImpostaValore(r, m_campoTick, Seleziona);
}

void TSelectForm::ImpostaSelezione(int riga, bool selezionata)
{
    VT.ImpostaValore(riga, m_campoTick, selezionata);
}

bool TSelectForm::Selezionata(int riga) const
{
    return VT.Valore(riga, m_campoTick).toBool();
}

QStringList TSelectForm::TestiStatusBar() const
{
    int selezionati = 0;
    for (int r : m_visibili)
        selezionati += Selezionata(r) ? 1 : 0;
    const int totale = int(m_visibili.size());
    return {QStringLiteral("Totale: ") + QString::number(totale), QStringLiteral("Selezionati: ") + QString::number(selezionati),
            QStringLiteral("Non selezionati: ") + QString::number(totale - selezionati)};
}

std::unique_ptr<TTabellaDati> TSelectForm::Risultato()
{
    return std::make_unique<TTabellaDati>(std::move(VT));
}

std::unique_ptr<TTabellaDati> ViewSelectForm(const QString &Titolo, const QString &Intestazione,
                                             const QString &TitoloColonna, const QStringList &ColumnText,
                                             const TTabellaDati &DataSet, const QList<bool> &Preselected,
                                             bool ShowAllFields, const QString &SottoIntestazione,
                                             const QString &LocateKeyField, const QString &LocateKeyValue)
{
    TSelectForm form(DataSet, {Titolo, Intestazione, TitoloColonna, SottoIntestazione, ColumnText, Preselected,
                               ShowAllFields, LocateKeyField, LocateKeyValue});
    form.LoadDataSet();
    if (!InterfacciaFinestre().MostraSelectForm(form))
        return nullptr;
    return form.Risultato();
}
