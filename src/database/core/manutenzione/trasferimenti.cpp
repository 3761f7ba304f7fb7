#include "database/core/manutenzione/trasferimenti.h"

#include "database/core/definizioni/campidef.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/formati/filexls.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QFile>
#include <QFileInfo>

QString TestoTipoStruttura(int Tipo, int Lunghezza)
{
    switch (Tipo) {
    case tcText: return QStringLiteral("varchar(") + QString::number(Lunghezza) + u')';
    case tcFloat: return QStringLiteral("decimal(15,5)");
    case tcInteger: return QStringLiteral("decimal(6,0)");
    case tcPercent: return QStringLiteral("decimal(6,3)");
    case tcDate: return QStringLiteral("date");
    case tcMemo: return QStringLiteral("text");
    case tcExtended: return QStringLiteral("decimal(20,6)");
    default: return QStringLiteral("Unknown");
    }
}

bool EsportaStrutturaTabella(const QString &NomeTabella, const QString &NomeFile, bool ConDati, const QStringList &Colonne)
{
    try {
        if (!IsIdentificatoreValido(NomeTabella))
            return false;
        const TListaCampiDef campi = GetListaCampiTabella(NomeTabella);
        QStringList lista = Colonne;
        for (const QString &chiave : {QStringLiteral("key2"), QStringLiteral("key1")})
            if (EsisteCampoLista(campi, {chiave}) && !lista.contains(chiave, Qt::CaseInsensitive))
                lista.prepend(chiave);
        QFile::remove(NomeFile);
        TFileXLS xls;
        if (!xls.Create(NomeFile))
            return false;
        QStringList scritte;
        for (const TCampoDef &c : campi) {
            if (scritte.size() >= MassimoColonneStruttura)
                break;
            if (!lista.contains(c.Nome, Qt::CaseInsensitive) || !IsIdentificatoreValido(c.Nome))
                continue;
            scritte << c.Nome;
            xls.WriteText(1, static_cast<int>(scritte.size()), c.Nome);
            xls.WriteText(2, static_cast<int>(scritte.size()), TestoTipoStruttura(c.Tipo, c.Size));
        }
        if (ConDati && !scritte.isEmpty()) {
            TUniQuery *q = EseguiQuery(QStringLiteral("select ") + scritte.join(u',') + QStringLiteral(" from ") + NomeTabella,
                                       false, {}, true);
            if (!q)
                return false;
            int riga = 3;
            for (q->First(); !q->Eof(); q->Next(), ++riga)
                for (int c = 0; c < scritte.size(); ++c)
                    xls.WriteText(riga, c + 1, q->Valore(c).toString());
            ChiudiQuery(q);
        }
        return xls.Save(NomeFile);
    } catch (...) {
        ViewEccezione(QStringLiteral("EsportaStrutturaTabella"), {QStringLiteral("Nome tabella: ") + NomeTabella,
                                                                  QStringLiteral("Nome file XLS: ") + NomeFile});
        return false;
    }
}

QString NomeTabellaDaFileXML(const QString &NomeFileXML)
{
    const QString nome = QFileInfo(NomeFileXML).completeBaseName().toLower();
    return IsIdentificatoreValido(nome) && !nome.startsWith(u'#') ? nome : QString();
}

bool CreaTabellaDaXML(const QString &NomeFileXML, QString &Nome)
{
    Nome = NomeTabellaDaFileXML(NomeFileXML);
    if (Nome.isEmpty()) {
        ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."),
                       QStringLiteral("Il nome del file non è un nome di tabella valido (solo lettere, cifre e \"_\")."),
                       QStringLiteral("Nome file xml: ") + NomeFileXML},
                      QString(), tmInformazione);
        return false;
    }
    if (EsisteTabella(Nome, false)) {
        ViewMessaggio({QStringLiteral("Impossibile creare una nuova tabella."), QStringLiteral("Tabella già esistente"),
                       QStringLiteral("Nome tabella: ") + Nome, QStringLiteral("Nome file xml: ") + NomeFileXML},
                      QString(), tmInformazione);
        return false;
    }
    return XMLToTabella(NomeFileXML, Nome) && CreaIndice(Nome);
}
