// The mask's links to the central registry: assignment by the section module, reading when a
// linked field is left or its button pressed and after every load, the registry picker, and the
// edit buttons of the registry fields. The write-back of the save is in maskformdati.cpp.
#include "masks/core/anagrafica/linkanagrafica.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/definizione/tipiinput.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDate>

namespace {

constexpr quint16 VK_F5 = 116, VK_F8 = 119;
constexpr int ImmagineTabella = 75, ImmagineAnagrafica = 38;

QString unisci(const QList<int> &Ids)
{
    QStringList t;
    for (int id : Ids)
        t << QString::number(id);
    return t.join(QStringLiteral("\r\n"));
}

bool sempreCopiata(const QString &Colonna)
{
    return Colonna.compare(QLatin1String("cogn_rag_s"), Qt::CaseInsensitive) == 0 ||
           Colonna.compare(QLatin1String("nome"), Qt::CaseInsensitive) == 0;
}

// The registry row of a code for the columns; false when there is none.
bool leggiRiga(const QString &Codice, const QStringList &Colonne, QVariantList &Valori)
{
    Valori.clear();
    for (int i = 0; i < Colonne.size(); ++i)
        Valori << QVariant();
    const QString registro = NomeTabellaDaIdRes(0, false);
    // the code is a bound value, whatever the user typed into the field
    return !registro.isEmpty() && !Colonne.isEmpty() &&
           GetValoreCampi(registro, QStringLiteral("key1"), Codice, Colonne, Valori, false);
}

} // namespace

QString TestoValoreAnagrafica(const QVariant &Valore)
{
    if (Valore.typeId() == QMetaType::QDate)
        return Valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (Valore.typeId() == QMetaType::QDateTime)
        return Valore.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return Valore.toString().trimmed();
}

void AssignIdMaskToAnagrUnica(int IdMask, const QStringList &NomeCampiAnagrUnica, const QList<int> &IdMaskDest)
{
    if (IdMask == 15) {
        AssignIdMaskExtToAnagrUnica(NomeCampiAnagrUnica, IdMaskDest);
        return;
    }
    TMaskForm *form = MaskFormCorrente();
    if (!form)
        return;
    TMaskObj *campo = form->GetMaskObj(IdMask, true);
    if (!campo || campo->TipoInput() == 0)
        return;
    QString errore;
    if (campo->TipoInput() != TIPO_INPUT_STRINGA && campo->TipoInput() != TIPO_INPUT_STRINGA_NUMERICA)
        errore = QStringLiteral("Tipo di input valido: [TIPO_INPUT_STRINGA, TIPO_INPUT_STRING_NUMERICA]");
    else if (NomeCampiAnagrUnica.isEmpty() && !IdMaskDest.isEmpty())
        errore = QStringLiteral("NomeCampiAnagrUnica non assegnato");
    else if (!NomeCampiAnagrUnica.isEmpty() && IdMaskDest.isEmpty())
        errore = QStringLiteral("IdMaskDest non assegnato");
    else if (NomeCampiAnagrUnica.size() != IdMaskDest.size())
        errore = QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest");
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione: AssignIdMaskToAnagrUnica"), errore, QStringLiteral("Nome campo: ") + campo->NomeCampo(),
                       QStringLiteral("Nome campi anagrafica unica: ") + NomeCampiAnagrUnica.join(QStringLiteral("\r\n")),
                       QStringLiteral("Id mask dest: ") + unisci(IdMaskDest)},
                      QString(), tmInformazione);
        return;
    }
    campo->NomeCampiAU = NomeCampiAnagrUnica;
    campo->IdMaskDestAU = IdMaskDest;
    const bool senzaCopie = NomeCampiAnagrUnica.isEmpty();
    campo->AddEditButton(QStringLiteral("Tabella anagrafica"), ImmagineTabella, VK_F8, QString(), QString(), true);
    campo->AddEditButton(senzaCopie ? QStringLiteral("Visualizza/Gestione informazioni anagrafica")
                                    : QStringLiteral("Forza ripresa da anagrafica"),
                         ImmagineAnagrafica, VK_F5, QString(), QString(), true);
    campo->LinkAnagrUnica = true;
}

void AssignIdMaskExtToAnagrUnica(const QStringList &NomeCampiAnagrUnica, const QList<int> &IdMaskDest)
{
    TMaskForm *form = MaskFormCorrente();
    if (!form)
        return;
    QString errore;
    if (NomeCampiAnagrUnica.isEmpty())
        errore = QStringLiteral("Nome campi anagrafica unica non assegnato");
    else if (IdMaskDest.isEmpty())
        errore = QStringLiteral("IdMaskDest non assegnato");
    else if (NomeCampiAnagrUnica.size() != IdMaskDest.size())
        errore = QStringLiteral("Numero NomeCampiAnagrUnica <> IdMaskDest");
    if (!errore.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione: AssignIdMaskExtToAnagrUnica"), errore,
                       QStringLiteral("Nome campi: ") + NomeCampiAnagrUnica.join(QStringLiteral("\r\n")),
                       QStringLiteral("Id mask dest: ") + unisci(IdMaskDest)},
                      QString(), tmInformazione);
        return;
    }
    form->NomeCampiAUExt = NomeCampiAnagrUnica;
    form->IdMaskDestAUExt = IdMaskDest;
}

void TMaskForm::HandleIdMaskToAnagrUnica(TMaskObj &Campo, int Modo)
{
    if (m_solaConsultazione)
        return;
    const QString codice = Campo.LeggiTestoControllo().trimmed();
    try {
        if (codice.isEmpty()) {
            if (Modo == 1)
                avviso({QStringLiteral("Codice fiscale/Partita I.V.A. non inserita")});
            for (int id : Campo.IdMaskDestAU)
                if (TMaskObj *d = GetMaskObj(id, true))
                    d->SetAsString(QString());
            return;
        }
        QVariantList valori;
        if (!leggiRiga(codice, Campo.NomeCampiAU, valori))
            return;
        for (int i = 0; i < Campo.IdMaskDestAU.size() && i < valori.size(); ++i) {
            TMaskObj *d = GetMaskObj(Campo.IdMaskDestAU[i], true);
            if (d && (Modo == 1 || sempreCopiata(Campo.NomeCampiAU[i]) || d->AsString().trimmed().isEmpty()))
                d->SetAsString(TestoValoreAnagrafica(valori[i]));
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("HandleIdMaskToAnagrUnica"), {QStringLiteral("Key: ") + codice});
    }
}

void TMaskForm::HandleIdMaskTabellaAnagrUnica(TMaskObj &Campo)
{
    try {
        const QString registro = NomeTabellaDaIdRes(0, true);
        if (registro.isEmpty())
            return;
        QString colonne = ReadStringRes(0, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi")).trimmed();
        if (colonne.isEmpty())
            colonne = GetNomiCampiRes(0);
        QVariant scelto;
        if (ViewDBGridFormBySQLLarghezzeAuto(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + registro,
                                             {}, {}, QStringLiteral("Anagrafica centrale"), QStringLiteral("key1"),
                                             Campo.LeggiTestoControllo().trimmed(), 0, QStringLiteral("key1"), scelto) &&
            !scelto.toString().trimmed().isEmpty())
            Campo.SetAsString(scelto.toString().trimmed());
    } catch (...) {
        ViewEccezione(QStringLiteral("HandleIdMaskTabellaAnagrUnica"), {QStringLiteral("Key: ") + Campo.LeggiTestoControllo()});
    }
}

void TMaskForm::LeggiAnagrUnica()
{
    if (m_solaConsultazione || CurrKey1.isEmpty() || NomeCampiAUExt.isEmpty())
        return;
    const QString codice = GetCodFiscReale(CurrKey1);
    QVariantList valori;
    try {
        if (!leggiRiga(codice, NomeCampiAUExt, valori))
            return;
        for (int i = 0; i < IdMaskDestAUExt.size() && i < valori.size(); ++i) {
            const QString testo = TestoValoreAnagrafica(valori[i]);
            if (testo.isEmpty())
                continue;
            TMaskObj *d = GetMaskObj(IdMaskDestAUExt[i], true);
            if (d && (sempreCopiata(NomeCampiAUExt[i]) || d->AsString().trimmed().isEmpty()))
                d->SetAsString(testo);
        }
    } catch (...) {
        QStringList letti;
        for (const QVariant &v : valori)
            letti << v.toString();
        ViewEccezione(QStringLiteral("LeggiAnagrUnica"),
                      {QStringLiteral("Key1: ") + codice, QStringLiteral("Valore campi AU: ") + letti.join(QStringLiteral("\r\n")),
                       QStringLiteral("Nome tabella: ") + NomeTabellaDaIdRes(0, false)});
    }
}

// The registry buttons of a field; true when the click was one of them.
bool TMaskForm::bottoneAnagrafica(TMaskObj &Campo, int Indice)
{
    const int tipo = Campo.TipoInput();
    const bool codice = tipo == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || tipo == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA;
    if (tipo == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA || (!codice && !Campo.LinkAnagrUnica))
        return false;
    if (Indice == 0 && !codice) {
        HandleIdMaskTabellaAnagrUnica(Campo);
        return true;
    }
    if (Indice != 1)
        return false;
    if (Campo.NomeCampiAU.isEmpty() && Campo.IdMaskDestAU.isEmpty()) {
        const QString testo = Campo.LeggiTestoControllo().trimmed();
        ViewAUFormByCF(testo, testo.compare(CurrKey1, Qt::CaseInsensitive) != 0);
    } else {
        HandleIdMaskToAnagrUnica(Campo, 1);
    }
    return true;
}
