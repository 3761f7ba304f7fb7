#include "telematic/core/modelli/stampamodelli.h"

#include "app/core/servizi/registroquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "print/core/batchform.h"
#include "print/core/documentipdf.h"
#include "print/core/pdfdatelematico.h"
#include "print/core/riempimentopdf.h"
#include "print/core/riepilogorate.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>

namespace {

// The order of the codes in the selection string.
const char *const OrdineSelezione[] = {"FR", "RA", "RB", "RP", "RN", "RX", "RV", "RO", "RE", "RH", "RJ", "RL", "RM", "RT",
                                       "RW", "RF", "CP", "RG", "RD", "RS", "RQ", "TR", "DI", "RU", "IV", "FC", "AC", "**"};

std::function<void(TFormSelezioneModelli &)> &finestra()
{
    static std::function<void(TFormSelezioneModelli &)> f;
    return f;
}

} // namespace

const QList<TVoceStampaModelli> &TabellaStampaModelli()
{
    static const QList<TVoceStampaModelli> tabella = [] {
        // The pages of land and buildings at their place among those the sections register.
        QList<TPaginaStampa> pagine = {{20, "RA", EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ra", EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-ra", true, 0},
                                       {30, "RB", EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-rB", EDIZIONE_SIGLA "-" EDIZIONE_ANNO "-rB", true, 0}};
        pagine.append(QList<TPaginaStampa>(std::begin(PagineStampa), std::end(PagineStampa)));
        std::stable_sort(pagine.begin(), pagine.end(), [](const TPaginaStampa &a, const TPaginaStampa &b) { return a.Ordine < b.Ordine; });
        QList<TVoceStampaModelli> t;
        for (const TPaginaStampa &p : pagine)
            t.append({p.Codice, p.Layout, p.Template, p.PerModulo});
        return t;
    }();
    return tabella;
}

QString &SelezioneModelli()
{
    static QString selezione;
    return selezione;
}

bool ModelloSelezionato(const QString &Selezione, const QString &Codice)
{
    return Selezione.contains(Codice + QLatin1Char('#'));
}

QString FooterModelli()
{
    return (PrgConf.Copyright.Azienda + QLatin1Char(' ') + PrgConf.Copyright.Indirizzo).trimmed();
}

TFormSelezioneModelli::TFormSelezioneModelli(bool DaMenu, const TPrgConfCurrDich &Corrente)
    : E_stata_richiamata_da_menu(DaMenu), m_corrente(Corrente)
{
    const auto c = [this](const char *Caption, const char *Codice, bool Spuntata, bool Abilitata = true, bool Visibile = true,
                          const char *Gruppo = "") {
        Caselle.append({QString::fromUtf8(Caption), QLatin1String(Codice), QLatin1String(Gruppo), Spuntata, Abilitata, Visibile});
    };
    c("Frontespizio", "FR", true);
    // Every section the supply file carries has its page: RT and TR as the others, ticked.
    for (const char *q : {"RA", "RB", "RO", "RX", "RE", "RH", "RL", "RM", "RT"})
        c(q, q, true);
    for (const char *q : {"RF", "RG", "RD", "RS", "RQ", "RU"})
        c(q, q, true);
    c("RJ", "RJ", false, false, false);
    for (const char *q : {"RP", "RN", "RV"})
        c(q, q, true);
    c("TR", "TR", true);
    c("Riepilogo", "**", true);
    c("DI", "DI", true);
    c("CP", "CP", true);
    c("IVA VO", "IV", false, true, true, "IVA");
    c("FC", "FC", false, false, true, "Altri");
    c("AC", "AC", false, true, true, "Altri");
    c("RW", "RW", false, true, true, "Altri");
    // a page a section registers beyond the boxes above gets its own, ticked
    for (const TVoceStampaModelli &v : TabellaStampaModelli())
        if (std::none_of(Caselle.cbegin(), Caselle.cend(), [&v](const TCasella &k) { return k.Codice == QLatin1String(v.Codice); }))
            c(v.Codice, v.Codice, true);
}

void TFormSelezioneModelli::Spunta(const QString &Codice, bool Valore)
{
    for (TCasella &c : Caselle)
        if (c.Codice == Codice && c.Abilitata && c.Visibile)
            c.Spuntata = Valore;
}

bool TFormSelezioneModelli::Spuntata(const QString &Codice) const
{
    for (const TCasella &c : Caselle)
        if (c.Codice == Codice)
            return c.Spuntata;
    return false;
}

void TFormSelezioneModelli::SelezionaTutti()
{
    for (TCasella &c : Caselle)
        c.Spuntata = c.Codice != QLatin1String("FC") && c.Codice != QLatin1String("RJ");
}

void TFormSelezioneModelli::DeselezionaTutti()
{
    for (TCasella &c : Caselle)
        c.Spuntata = false;
}

QString TFormSelezioneModelli::StringaSelezione() const
{
    QString s;
    for (const char *codice : OrdineSelezione)
        if (Spuntata(QLatin1String(codice)))
            s += QLatin1String(codice) + QLatin1Char('#');
    // then the boxes of the pages the fixed order does not know
    for (const TCasella &c : Caselle)
        if (c.Spuntata && std::none_of(std::begin(OrdineSelezione), std::end(OrdineSelezione),
                                       [&c](const char *k) { return c.Codice == QLatin1String(k); }))
            s += c.Codice + QLatin1Char('#');
    return s;
}

void TFormSelezioneModelli::Stampa()
{
    SelezioneModelli() = StringaSelezione();
    StampaModelliKQW(SelezioneModelli(), E_stata_richiamata_da_menu, m_corrente);
}

int StampaPagineDichiarazione(const TPrgConfCurrDich &Dichiarazione, const QString &Selezione, const QString &NomeFile)
{
    const QString chiave = Dichiarazione.CodFiscEsteso;
    int pagina = 0;
    if (ModelloSelezionato(Selezione, QStringLiteral("**")) && !StampaRiepilogoRate(Dichiarazione, ++pagina))
        --pagina;
    const int moduli = MaxModello(chiave, QStringLiteral("C"));
    for (const TVoceStampaModelli &v : TabellaStampaModelli()) {
        if (!ModelloSelezionato(Selezione, QLatin1String(v.Codice)))
            continue;
        for (int modulo = 1; modulo <= (v.PerModulo ? moduli : 1); ++modulo)
            GeneraPdfDaTelematico(chiave, QLatin1String(v.Layout), QLatin1String(v.Template), modulo, FooterModelli(), NomeFile,
                                  pagina);
    }
    return pagina;
}

int GeneraStampaKQW2021(TCreaTelematico &Telematico, const QString &Selezione, const TPrgConfCurrDich &Dichiarazione,
                        bool Archivia, bool DocuWare, QString *NomeFile)
{
    // One key for the work files, the pages and the verified flag: the declaration's own, so a
    // further declaration ("CF_1") prints its own records.
    const QString chiave = Dichiarazione.CodFiscEsteso;
    try {
        if (Selezione.isEmpty())
            return 0;  // nothing to print: no document (an empty filter would write every section)
        if (!ScriviDichiarazioneKQW(Telematico, Dichiarazione))
            return 0;  // reported by the writer; nothing half-written is printed
        QString nome;
        // Named after the declaration's own key, so a further declaration never replaces the first one's PDF.
        FastInizializzaPdf(chiave, PrgConf.AppInfo.Sigla, chiave, QStringLiteral(EDIZIONE_ANNO), Archivia, DocuWare ? 1 : 0, nome);
        if (NomeFile)
            *NomeFile = nome;
        StampaPagineDichiarazione(Dichiarazione, Selezione, nome);
        MemorizzaTarga(chiave, false, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        FastGeneraMostraPdf(nome, GetRigaDocuWare(Dichiarazione.CodFiscReale));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GeneraStampaKQW2021"), QStringLiteral("Chiave: ") + chiave);
    }
    return 0;
}

void StampaModelliKQW(const QString &Selezione, bool DaMenu, const TPrgConfCurrDich &Corrente)
{
    InizioPdfTotale();
    bool ok = false;
    QString nome;
    try {
        // the missing registry cards in one list at the end of the run
        TRaccoltaSchedeMancanti schede;
        TScrittoreFornitura telematico(QStringLiteral("KQWPRM"), QString(), true, STAMPA);
        telematico.ScrivoRecordA(PrgConf.AppInfo.SiglaTel, LIGHT);
        telematico.StringaElaborazione = Selezione;
        if (DaMenu) {
            ok = ExecuteBatchForm(
                [&](const TPrgConfCurrDich &Dichiarazione, bool Archivia, bool DocuWare) {
                    return GeneraStampaKQW2021(telematico, Selezione, Dichiarazione, Archivia, DocuWare);
                },
                true, {}, GetNomeTabellaRes(3), QStringLiteral("key1"), false, QStringLiteral("Selezione"),
                QStringLiteral("&Archivia"), PrgConf.AppInfo.ResRicevute > 0, true, true);
        } else {
            GeneraStampaKQW2021(telematico, Selezione, Corrente, false, false, &nome);
        }
        telematico.Dealloca(false);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("StampaModelliKQW"), QStringLiteral("Selezione: ") + Selezione);
    }
    DonePdfTotale(DaMenu && ok);
    if (!DaMenu && !nome.isEmpty() && QFileInfo(nome).size() > 0)
        ApriPdf(nome);
}

void OpenFormSelezioneModelli(bool DaMenu, const TPrgConfCurrDich &Corrente)
{
    if (!finestra())
        return;
    TFormSelezioneModelli form(DaMenu, Corrente);
    finestra()(form);
}

void ImpostaFinestraSelezioneModelli(std::function<void(TFormSelezioneModelli &)> Finestra)
{
    finestra() = std::move(Finestra);
}
