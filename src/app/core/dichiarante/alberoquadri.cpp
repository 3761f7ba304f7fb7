#include "app/core/dichiarante/alberoquadri.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

namespace {
const char *const CaptionLegenda[lgNumero] = {"Non compilati", "Compilati", "Da rivedere", "Da ricalcolare", "Anno precedente"};

QChar carattere(const QString &s, int idRes)
{
    return idRes >= 1 && idRes <= s.size() ? s.at(idRes - 1) : QChar();
}
} // namespace

TAlberoQuadri::TAlberoQuadri()
{
    ReimpostaLegenda();
}

void TAlberoQuadri::ReimpostaLegenda()
{
    for (int i = 0; i < lgNumero; ++i)
        Legenda[i] = {QString::fromUtf8(CaptionLegenda[i]), true};
}

bool TAlberoQuadri::CaricaAlberoQuadri(const QString &NomeFileSQ)
{
    Titoli.clear();
    if (!EsisteFileTabella(NomeFileSQ)) {
        ViewMessaggioTesto(QStringLiteral("File non trovato: ") + NomeFileSQ, QString(), tmInformazione);
        return false;
    }
    try {
        const auto ini = FileTabellaToMemIni(NomeFileSQ);
        if (ini)
            CaricaDaIni(*ini);
    } catch (...) {
        // the nodes made so far stay
    }
    // A file that gives no section at all is damaged: said, rather than an empty panel.
    if (std::all_of(Titoli.cbegin(), Titoli.cend(), [](const TTitoloQuadri &t) { return t.Figli.isEmpty(); })) {
        Titoli.clear();
        ViewMessaggio({QStringLiteral("Nessun quadro nell'albero dei quadri"), QStringLiteral("Nome file: ") + NomeFileSQ},
                      QString(), tmErrore);
        return false;
    }
    return true;
}

void TAlberoQuadri::CaricaDaIni(const TMemIniFile &Ini)
{
    Titoli.clear();
    for (const QString &sezione : Ini.ReadSections()) {
        if (sezione.trimmed().isEmpty())
            continue;
        TTitoloQuadri titolo{sezione, iqVuoto, {}};
        for (int n = 1; n <= 50; ++n) {
            const QString nome = Ini.ReadString(sezione, QStringLiteral("Name") + QString::number(n));
            if (nome.isEmpty())
                continue;
            const quint32 idRes = quint32(Ini.ReadInteger(sezione, QStringLiteral("IdRes") + QString::number(n), 0));
            const quint32 menu = quint32(Ini.ReadInteger(sezione, QStringLiteral("Value") + QString::number(n), 0)) % 65536;
            titolo.Figli << TNodoQuadro{nome + QStringLiteral(" - ") + Ini.ReadString(sezione, QStringLiteral("Descr") + QString::number(n)),
                                        idRes * 65536 + menu, iqVuoto, {}};
        }
        Titoli << titolo;
    }
}

QList<int> TAlberoQuadri::IdResQuadri() const
{
    QList<int> id;
    for (const TTitoloQuadri &t : Titoli)
        for (const TNodoQuadro &n : t.Figli)
            if (n.IdRes() > 0 && !id.contains(n.IdRes()))
                id << n.IdRes();
    return id;
}

QHash<int, int> TAlberoQuadri::ApriQueryNumeroElementi(const QList<int> &IdRes, const QString &CodFisc)
{
    QHash<int, int> conteggi;
    if (CodFisc.isEmpty())
        return conteggi;
    QStringList parti;
    QList<int> colonne;
    for (int id : IdRes) {
        // sections defined outside this edition's set have no table here
        const QString tabella = EsisteResInfo(id) ? GetNomeTabellaRes(id, 1) : QString();
        if (tabella.isEmpty())
            continue;
        parti << QStringLiteral("(select count(*) from ") + tabella + QStringLiteral(" where ") +
                     SQLCondizioneStringa(QStringLiteral("key1"), osUguale, CodFisc) + QStringLiteral(") as ID") + QString::number(id);
        colonne << id;
    }
    if (parti.isEmpty())
        return conteggi;
    TUniQuery *q = EseguiQuery(QStringLiteral("select ") + parti.join(QStringLiteral(",\n")));
    if (!q)
        return conteggi;
    q->First();
    if (!q->Eof())
        for (int i = 0; i < colonne.size(); ++i)
            conteggi.insert(colonne.at(i), q->Valore(i).toInt());
    ChiudiQuery(q);
    return conteggi;
}

void TAlberoQuadri::AggiornaInfoSQ(const QString &CodFiscEsteso)
{
    try {
        const QHash<int, int> conteggi = ApriQueryNumeroElementi(IdResQuadri(), CodFiscEsteso);
        QString stato, relaz;
        ReadStatusSQ(CodFiscEsteso, {}, stato);
        ReadRelazioniQuadri(CodFiscEsteso, relaz);
        ApplicaStato(stato, relaz, conteggi);
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaInfoSQ"), {QStringLiteral("CodFisc: ") + CodFiscEsteso});
    }
}

void TAlberoQuadri::ApplicaStato(const QString &StatoSQ, const QString &RelazSQ, const QHash<int, int> &Conteggi)
{
    const QString stato = StatoSQ.isEmpty() ? StatoSQVuoto() : StatoSQ;
    const QString relaz = RelazSQ.isEmpty() ? StatoSQVuoto() : RelazSQ;
    ReimpostaLegenda();
    int conta[lgNumero] = {};
    for (TTitoloQuadri &t : Titoli) {
        t.Icona = iqVuoto;
        for (TNodoQuadro &n : t.Figli) {
            if (n.IdRes() == 0)
                continue;
            switch (carattere(stato, n.IdRes()).unicode()) {
            case 'C':
                n.Icona = iqCompilato;
                if (t.Icona == iqVuoto)
                    t.Icona = iqCompilato;
                ++conta[lgCompilati];
                break;
            case 'O':
                n.Icona = iqAnnoPrecedente;
                ++conta[lgAnnoPrecedente];
                break;
            case 'R':
                n.Icona = iqDaRivedere;
                t.Icona = iqDaRivedere;
                ++conta[lgDaRivedere];
                break;
            case 'V':
                n.Icona = iqVuoto;
                ++conta[lgVuoti];
                break;
            default:
                break;
            }
            if (carattere(relaz, n.IdRes()) == QLatin1Char('R')) {
                n.Icona = iqDaRicalcolare;
                t.Icona = iqDaRicalcolare;
                ++conta[lgDaRicalcolare];
            }
            const int elementi = Conteggi.value(n.IdRes(), -1);
            n.Elementi = elementi > 0 ? QString::number(elementi) : QString();
        }
    }
    Legenda[lgVuoti].Visibile = conta[lgVuoti] > 0;
    for (int i = lgCompilati; i < lgNumero; ++i) {
        Legenda[i].Caption += QLatin1Char('(') + QString::number(conta[i]) + QLatin1Char(')');
        Legenda[i].Visibile = conta[i] > 0;
    }
}

QStringList TAlberoQuadri::TestiConStato(const QString &StatoSQ, QChar Stato) const
{
    QStringList testi;
    for (const TTitoloQuadri &t : Titoli)
        for (const TNodoQuadro &n : t.Figli)
            if (n.IdRes() > 0 && carattere(StatoSQ, n.IdRes()) == Stato)
                testi << n.Testo;
    return testi;
}

const TNodoQuadro *TAlberoQuadri::TrovaQuadro(int IdRes) const
{
    for (const TTitoloQuadri &t : Titoli)
        for (const TNodoQuadro &n : t.Figli)
            if (n.IdRes() == IdRes)
                return &n;
    return nullptr;
}
