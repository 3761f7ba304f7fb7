#include "telematic/core/fornitura/controllidichiarazione.h"

#include "app/core/servizi/registroquadri.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "sections/core/calcoli/periodioperativita.h"
#include "sections/core/calcoli/naturagiuridica.h"
#include "sections/core/campi/fb.h"
#include "sections/core/campi/fr.h"
#include "sections/core/campi/ro.h"
#include "sections/core/campi/ro2.h"
#include "sections/core/moduli/letturaquadri.h"
#include "sections/core/quadri/frontespizio.h"
#include "sections/core/quadri/quadroro2soci.h"
#include "telematic/core/fornitura/recordtelematico.h"
#include "telematic/core/fornitura/scrittorefornitura.h"

#include <algorithm>

namespace fr = campi::fr;

namespace {

using CB = TCondizioneB;

// The registry holds a card for the code: asked without the registry's warning, which the list
// gives in its own words.
bool conScheda(const QString &Codice)
{
    const QString registro = GetNomeTabellaRes(0);
    return !Codice.isEmpty() && !registro.isEmpty() &&
           !SQLGetValoreCampo(registro, QStringLiteral("key1"), Codice, QStringLiteral("key1"), QString(), false).toString().isEmpty();
}

int idCampoFrontespizio(const char *Colonna)
{
    for (const TVoceCampo &v : fr::Elenco)
        if (qstrcmp(v.Colonna, Colonna) == 0)
            return v.Id;
    return 0;
}

QString maiuscola(const char *Nome)
{
    QString t = QString::fromUtf8(Nome);
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

void aggiungi(QList<TDatoMancante> &Difetti, const TDatoMancante &Dato)
{
    // one line per place: the signer's missing card leaves several fields of record B empty
    const bool gia = std::any_of(Difetti.cbegin(), Difetti.cend(), [&Dato](const TDatoMancante &d) {
        return d.Finestra == Dato.Finestra && d.Quadro == Dato.Quadro && d.IdMask == Dato.IdMask;
    });
    if (!gia)
        Difetti << Dato;
}

TDatoMancante nelFrontespizio(int IdMask, const QString &Campo, const QString &Motivo)
{
    return {TFinestraDato::Frontespizio, IdMask, Campo, {Motivo}};
}

// The fields of record B the Agency requires, as the writer fills them from this cover page and
// these cards.
void obbligatoriRecordB(QList<TDatoMancante> &Difetti, const QString &Chiave)
{
    TUniQuery *q = EseguiQuery(SQLSelect({}) + SQLFrom(NomeTabellaDaIdRes(QuadroFrontespizio)) +
                               SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, Chiave)));
    if (!q) {
        aggiungi(Difetti, nelFrontespizio(0, QStringLiteral("Frontespizio"),
                                          QStringLiteral("Il frontespizio della dichiarazione non può essere letto.")));
        return;
    }
    if (q->IsEmpty()) {
        ChiudiQuery(q);
        return;
    }
    q->First();
    QHash<int, QString> colonne;
    for (const TCampoRecordB &c : TracciatoRecordB())
        if (c.Colonna > 0)
            colonne.insert(c.Colonna, VariantToStrDef(GetValoreCampoNumero(q, -1, c.Colonna), QString()));
    const QString codiceFirmatario =
        VariantToStrDef(GetValoreCampo(q, fr::CodiceFiscaleFirmatario.Testo(), {}, false), QString()).trimmed().toUpper();
    ChiudiQuery(q);

    const QString reale = GetCodFiscReale(Chiave);
    const TSchedaAnagrafica dichiarante = GetAnagraficaUnica(reale);
    const bool firmatarioTrovato = conScheda(codiceFirmatario);
    const TSchedaAnagrafica firmatario = firmatarioTrovato ? GetAnagraficaUnica(codiceFirmatario) : TSchedaAnagrafica{};

    TTelemBuffer b;
    PulisciBuffer(b);
    for (const TCampoRecordB &c : TracciatoRecordB()) {
        if ((c.Condizione == CB::DichiaranteTrovato && !dichiarante.Trovata) || (c.Condizione == CB::FirmatarioTrovato && !firmatarioTrovato))
            continue;
        ScriviCampoRecordB(b, c, c.Colonna > 0 ? colonne.value(c.Colonna)
                                               : (c.Condizione == CB::FirmatarioTrovato ? firmatario : dichiarante).Dati.*c.Scheda);
    }
    const auto scritto = [&b](const TCampoRecordB &c) { return LeggoAlfa(b, c.Posizione, c.Lunghezza); };
    const bool persona = LeggoAlfa(b, PosizioneFirmatarioRecordB, 16).trimmed().size() == 16;
    bool intermediario = false;
    for (const TCampoObbligatorioB &o : CampiObbligatoriRecordB())
        if (const TCampoRecordB *c = CampoRecordB(o.Posizione); c && o.Quando == TObbligoB::Intermediario && PresenteInRecordB(*c, scritto(*c)))
            intermediario = true;

    const QString campoFirmatario = QStringLiteral("Codice fiscale del firmatario");
    for (const TCampoObbligatorioB &o : CampiObbligatoriRecordB()) {
        const TCampoRecordB *c = CampoRecordB(o.Posizione);
        if (!c || (o.Quando == TObbligoB::FirmatarioPersona && !persona) || (o.Quando == TObbligoB::Intermediario && !intermediario) ||
            PresenteInRecordB(*c, scritto(*c)))
            continue;
        // A field of the signer's is written only from the signer's card: without it the cause is
        // the signer, whatever was typed in the field.
        if (c->Condizione == CB::FirmatarioTrovato && !firmatarioTrovato) {
            aggiungi(Difetti, nelFrontespizio(fr::CodiceFiscaleFirmatario.Id, campoFirmatario,
                                              codiceFirmatario.isEmpty()
                                                  ? QStringLiteral("Manca il codice fiscale del firmatario della dichiarazione.")
                                                  : QStringLiteral("Il firmatario %1 non ha la scheda anagrafica, da cui il file telematico "
                                                                   "prende il suo codice fiscale, cognome e nome: inserirla in anagrafica.")
                                                        .arg(codiceFirmatario)));
            continue;
        }
        if (c->Colonna > 0) {
            aggiungi(Difetti, nelFrontespizio(idCampoFrontespizio(c->NomeColonna), maiuscola(o.Nome),
                                              QStringLiteral("Manca il dato \"%1\" del frontespizio.").arg(maiuscola(o.Nome))));
        } else if (c->Condizione == CB::FirmatarioTrovato) {
            aggiungi(Difetti, nelFrontespizio(fr::CodiceFiscaleFirmatario.Id, campoFirmatario,
                                              QStringLiteral("La scheda anagrafica del firmatario %1 non riporta il dato \"%2\".")
                                                  .arg(codiceFirmatario, QString::fromUtf8(o.Nome))));
        } else {
            const bool altriDati = c->Scheda == &TAUdati::Cod_natura_giuridica;
            aggiungi(Difetti, {altriDati ? TFinestraDato::AltriDati : TFinestraDato::SchedaAnagrafica, 0, maiuscola(o.Nome),
                               {QStringLiteral("Manca il dato \"%1\" del dichiarante (%2).")
                                    .arg(maiuscola(o.Nome), altriDati ? QStringLiteral("\"Altri dati\"") : QStringLiteral("scheda anagrafica"))}});
        }
    }
}

// The partners of section RO: each with a tax code and its card (the file takes the names from it),
// each once, their quotas making the whole company. Every partner's fault is its own line: the one
// place (section and field) holds them all.
void soci(QList<TDatoMancante> &Difetti, const QString &Chiave)
{
    namespace ro = campi::ro;
    namespace ro2 = campi::ro2;
    const TLetturaQuadri d(Chiave);
    const auto codice = [&](int Quadro, const QString &Nome, int IdMask, const QString &Chi, const QString &Cf) {
        if (Cf.isEmpty())
            Difetti << TDatoMancante{TFinestraDato::Quadro, IdMask, QStringLiteral("Codice fiscale"),
                                     {Chi + QStringLiteral(": manca il codice fiscale.")}, Quadro, Nome};
        else if (!conScheda(Cf.toUpper()))
            Difetti << TDatoMancante{TFinestraDato::Quadro, IdMask, QStringLiteral("Codice fiscale"),
                                     {Chi + QStringLiteral(" (") + Cf +
                                      QStringLiteral("): manca la scheda anagrafica, da cui il file prende codice fiscale e dati anagrafici.")},
                                     Quadro, Nome};
    };
    const QString nomeRO = QStringLiteral("RO"), nomeSoci = QStringLiteral("RO parte 2 (soci)");
    for (const TRigaQuadro<ro::Quadro> &r : d.Righe(ro::CodiceFiscale))
        codice(QuadroRO, nomeRO, ro::CodiceFiscale.Id, QStringLiteral("Quadro RO, amministratore o rappresentante"), r[ro::CodiceFiscale]);
    const QList<TRigaQuadro<ro2::Quadro>> righe = d.Righe(ro2::NumeroSocio, ro2::CodiceFiscaleSocio, ro2::Quota);
    TDecimale totale;
    QList<std::pair<int, QString>> codici;
    for (const TRigaQuadro<ro2::Quadro> &r : righe) {
        codice(QuadroRO2Soci, nomeSoci, ro2::CodiceFiscaleSocio.Id, QStringLiteral("Quadro RO, socio n. %1").arg(r[ro2::NumeroSocio]),
               r[ro2::CodiceFiscaleSocio]);
        codici.append({r[ro2::NumeroSocio], r[ro2::CodiceFiscaleSocio]});
        totale += r[ro2::Quota];
    }
    // one person on two lines would be filed as two partners, each with one of the quotas
    for (const TCodiceSocioRipetuto &r : CodiciSociRipetuti(codici))
        Difetti << TDatoMancante{TFinestraDato::Quadro, ro2::CodiceFiscaleSocio.Id, QStringLiteral("Codice fiscale"),
                                 {TestoCodiceSocioRipetuto(r)}, QuadroRO2Soci, nomeSoci};
    if (!righe.isEmpty() && totale != TDecimale(100))
        aggiungi(Difetti, {TFinestraDato::Quadro, ro2::Quota.Id, QStringLiteral("Quota di partecipazione"),
                           {TestoTotaleQuoteSoci(totale)}, QuadroRO2Soci, nomeSoci});
}

// The non-operating test of RS: a line whose values cannot be averaged leaves the test uncomputed.
void testOperativita(QList<TDatoMancante> &Difetti, const QString &Chiave)
{
    for (const TDifettoOperativita &d : DifettiPeriodiOperativitaRS(Chiave))
        Difetti << TDatoMancante{TFinestraDato::Quadro, IdPeriodiOperativita(d.Indice), QStringLiteral("Numero dei periodi"), {d.Testo},
                                 QuadroRS, QStringLiteral("RS")};
}

// The buildings whose income tick does not fit the partnership's legal form, each named on the
// tick that fits: one of an s.n.c. or s.a.s. left on "Soggetto a IRPEF" would file section RB and
// line RN6 (its income is business income), one of a società semplice on "Reddito d'impresa" would
// stay out of RB.
void fabbricatiSecondoLaNatura(QList<TDatoMancante> &Difetti, const QString &Chiave)
{
    namespace fb = campi::fb;
    const TFabbricatiFuoriNatura fabbricati = FabbricatiFuoriNatura(Chiave);
    if (!fabbricati.Letti) {
        Difetti << TDatoMancante{TFinestraDato::Nessuna, 0, QStringLiteral("Fabbricati"),
                                 {QStringLiteral("La natura giuridica del dichiarante o i fabbricati della dichiarazione non si possono "
                                                 "leggere: i fabbricati non sono stati controllati.")}};
        return;
    }
    const TRedditoFabbricati reddito = RedditoFabbricatiNatura(fabbricati.Natura);
    // on the tick to set, one line per building
    for (const QString &difetto : fabbricati.Difetti)
        Difetti << TDatoMancante{TFinestraDato::Quadro, reddito == TRedditoFabbricati::Impresa ? fb::SoggettoImpresa.Id : fb::SoggettoIrpef.Id,
                                 SpuntaFabbricatiNatura(reddito), {difetto}, IdResQuadroFabbricati, QStringLiteral("Fabbricati")};
}

} // namespace

QList<TDatoMancante> DifettiDichiarazione(const QString &Chiave)
{
    QList<TDatoMancante> difetti;
    if (const std::optional<TDatoMancante> d = DatoMancanteRecordB(Chiave)) {
        difetti << *d;
        // without the cover page or the declarant's card nothing else can be read
        if (d->Finestra == TFinestraDato::SchedaAnagrafica || d->IdMask == 0)
            return difetti;
    }
    obbligatoriRecordB(difetti, Chiave);
    soci(difetti, Chiave);
    testOperativita(difetti, Chiave);
    fabbricatiSecondoLaNatura(difetti, Chiave);
    return difetti;
}
