#include "print/core/prospettoquote.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/queryaperta.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "print/core/batchform.h"
#include "print/core/importistampa.h"
#include "print/core/riempimentopdf.h"
#include "sections/core/campi/ro2.h"

#include <QDate>

namespace {

constexpr const char *TemplateQuote = "Kqw-" EDIZIONE_ANNO "-Quote.PDF";
constexpr int QuadroSoci = 24;

QString testoQuota(const QVariant &v)
{
    return VariantToStrDef(v, QString()).trimmed();
}

// An amount as every printed output shows it: two decimals and thousands separators, blank when 0.
QString importoQuota(const QVariant &v)
{
    return ImportoStampato(v, 2);
}

// A share as the partner reads it: "60 %", "33,33 %"; blank when 0.
QString percentuale(const QVariant &v)
{
    const TDecimale d = TDecimale::DaVariant(v);
    return d.IsZero() ? QString() : d.Testo() + QStringLiteral(" %");
}

// A ticked box of the form ("1" or "X" in the table) as "X".
QString casella(const QVariant &v)
{
    const QString t = testoQuota(v).toUpper();
    return t == QLatin1String("1") || t == QLatin1String("X") ? QStringLiteral("X") : QString();
}

// Centred in the height of its box; a value wider than its box is shrunk into it.
void scrivi(const QString &Campo, const QString &Valore, quint8 Allineamento)
{
    FastScrivodatopdf(Campo, Valore, false, Allineamento, 10, true, 1);
}

// The columns of a row by position (1-based) and by name.
struct TRiga {
    QVariantList Valori;
    QHash<QString, int> Nomi;
    QVariant Posizione(int n) const { return n >= 1 && n <= Valori.size() ? Valori[n - 1] : QVariant(); }
    QVariant Nome(const QString &n) const { return Nomi.contains(n) ? Valori[Nomi.value(n)] : QVariant(); }
};

QList<TRiga> righe(const QString &Tabella, const QString &Chiave, const QString &Ordine)
{
    TQueryAperta q(EseguiQueryValori(QStringLiteral("select * from ") + Tabella + QStringLiteral(" where key1 = ?") + Ordine, {Chiave}));
    if (!q)
        throw EEccezione(QStringLiteral("Tabella non leggibile: ") + Tabella);
    QList<TRiga> r;
    QHash<QString, int> nomi;
    for (int i = 0; i < q->FieldCount(); ++i)
        nomi.insert(q->Campo(i).Nome.toLower(), i);
    for (q->First(); !q->Eof(); q->Next()) {
        TRiga riga{{}, nomi};
        for (int i = 0; i < q->FieldCount(); ++i)
            riga.Valori << q->Valore(i);
        r << riga;
    }
    return r;
}

} // namespace

int StampaModelloQuote(const TPrgConfCurrDich &Dichiarazione, bool Archivia, bool DocuWare, const QString &DataStampa,
                       QString *NomeFile)
{
    const QString chiave = Dichiarazione.CodFiscEsteso;
    bool aperta = false;
    int pagina = 0;
    QString nome;
    try {
        FastInizializzaPdf(chiave, PrgConf.AppInfo.Sigla, chiave, QString(), Archivia, DocuWare ? 1 : 0, nome);
        if (NomeFile)
            *NomeFile = nome;
        const QList<TRiga> soci = righe(GetNomeTabellaRes(QuadroSoci), chiave, QStringLiteral(" order by key2"));
        const TSchedaAnagrafica societa = soci.isEmpty() ? TSchedaAnagrafica() : GetAnagraficaUnica(Dichiarazione.CodFiscReale);
        QString elaboratoDa;
        GetElaboratoDa(false, elaboratoDa);
        const QString footer = elaboratoDa.isEmpty() ? QString() : QStringLiteral("Elaborato da: ") + elaboratoDa;
        // The shares of a declaration not yet verified may still change: the pages say so.
        const bool verificata = IsDichiarazioneVerificata(chiave);
        for (const TRiga &socio : soci) {
            ++pagina;
            // each partner is handed his own pages, numbered as his
            FastNuovaParteNumerata();
            fastInitpagepdf(QLatin1String(TemplateQuote), footer, pagina, verificata);
            aperta = true;
            if (societa.Trovata) {
                const TAUdati &s = societa.Dati;
                scrivi(QStringLiteral("1"), s.Cognome_denominazione, 0);
                scrivi(QStringLiteral("2"), s.Codice_Fiscale, 0);
                scrivi(QStringLiteral("3"), s.Comune_sede_Legale, 0);
                scrivi(QStringLiteral("4"), s.Prov_sede_Legale, 0);
                scrivi(QStringLiteral("5"), s.Ind_sede_Legale, 0);
                scrivi(QStringLiteral("6"), s.Cap_sede_Legale, 0);
                scrivi(QStringLiteral("26"), s.Cod_attivita, 0);
            }
            const QString codice = testoQuota(socio.Nome(QStringLiteral("cod_fiscal")));
            const TSchedaAnagrafica scheda = codice.isEmpty() ? TSchedaAnagrafica() : GetAnagraficaUnica(codice);
            if (scheda.Trovata) {
                const TAUdati &p = scheda.Dati;
                scrivi(QStringLiteral("7"), (p.Cognome_denominazione + QLatin1Char(' ') + p.Nome).trimmed(), 0);
                scrivi(QStringLiteral("8"), p.Codice_Fiscale, 0);
                scrivi(QStringLiteral("9"), p.Comune_gruppo_2, 0);
                scrivi(QStringLiteral("10"), p.Prov_gruppo_2, 0);
                scrivi(QStringLiteral("11"), p.Ind_gruppo_2, 0);
                scrivi(QStringLiteral("12"), p.Cap_gruppo_2, 0);
            }
            // the partner's columns each in its kind: ticks, the share with "%", the months, amounts
            using namespace campi::ro2;
            const auto colonna = [&](const auto &Colonna) { return socio.Nome(Colonna.Testo()); };
            scrivi(QStringLiteral("13"), casella(colonna(CasellaColonna7)), 1);
            scrivi(QStringLiteral("14"), percentuale(colonna(Quota)), 2);
            scrivi(QStringLiteral("15"), testoQuota(colonna(CodiceColonna9)), 2);
            scrivi(QStringLiteral("16"), testoQuota(colonna(Qualifica)), 1);
            scrivi(QStringLiteral("17"), casella(colonna(CasellaColonna11)), 1);
            scrivi(QStringLiteral("18"), importoQuota(colonna(CapitaleAccomandante)), 2);
            scrivi(QStringLiteral("19"), importoQuota(colonna(ImportoDedotto)), 2);
            for (int i = 0; i < 6; ++i)
                scrivi(QString::number(20 + i), importoQuota(socio.Posizione(11 + i)), 2);
            scrivi(QStringLiteral("27"), importoQuota(socio.Posizione(91)), 2);
            scrivi(QStringLiteral("28"), importoQuota(socio.Posizione(89)), 2);
            scrivi(QStringLiteral("29"), importoQuota(socio.Posizione(90)), 2);
            for (int i = 0; i < 20; ++i)
                scrivi(QString::number(41 + i), importoQuota(socio.Posizione(17 + i)), 2);
            for (int i = 0; i < 27; ++i)
                scrivi(QString::number(61 + i), importoQuota(socio.Posizione(37 + i)), 2);
            scrivi(QStringLiteral("89"), importoQuota(socio.Posizione(88)), 2);
            scrivi(QStringLiteral("88"), testoQuota(socio.Nome(QStringLiteral("cpb1"))), 2);
            for (int i = 0; i < 3; ++i)
                scrivi(QString::number(90 + i), importoQuota(socio.Nome(QStringLiteral("cp%1").arg(2 + i))), 2);
            for (int i = 0; i < 10; ++i) {
                scrivi(QString::number(93 + i), importoQuota(socio.Nome(QStringLiteral("n%1").arg(1 + i))), 2);
                scrivi(QString::number(103 + i), testoQuota(socio.Nome(QStringLiteral("d%1").arg(1 + i))), 0);
            }
            scrivi(QStringLiteral("113"), DataStampa, 2);
            FastDonePagePdf(nome, pagina, false);
            aperta = false;
        }
        FastGeneraMostraPdf(nome, GetRigaDocuWare(Dichiarazione.CodFiscReale));
    } catch (...) {
        ViewEccezione(QStringLiteral("StampaModelloQuote"), {QStringLiteral("Chiave: ") + chiave});
        // No partial statement: the document is left unfinished, so no file is made (the next one starts anew).
        if (aperta)
            FastDonePagePdf(nome, pagina, true);
    }
    return 0;
}

void StampaProspettoQuote()
{
    QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    ViewInputMessaggio(QStringLiteral("Data da stampare nel prospetto"), QString(), data, TInputType::itEdit, {}, tmConferma,
                       {tbOk}, tbOk);
    InizioPdfTotale();
    const bool ok = ExecuteBatchForm(
        [data](const TPrgConfCurrDich &Dichiarazione, bool Archivia, bool DocuWare) {
            return StampaModelloQuote(Dichiarazione, Archivia, DocuWare, data);
        },
        true, {}, GetNomeTabellaRes(3), QStringLiteral("key1"), false, QStringLiteral("Selezione"),
        QStringLiteral("&Archivia stampa"), false, true, true);
    DonePdfTotale(ok);
}
