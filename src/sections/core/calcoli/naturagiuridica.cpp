#include "sections/core/calcoli/naturagiuridica.h"

#include "sections/core/campi/fb.h"
#include "sections/core/moduli/campiquadro.h"

#include "app/core/edizione/proceduraimmobili.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/queryaperta.h"
#include "foundation/core/valori/testi.h"

namespace {

struct TVoceNatura {
    const char *Codice;
    TRedditoFabbricati Reddito;
    const char *Societa;  // as a sentence names it
};

// The codes of the table "Natura giuridica" of the return's cover page (the Agency's instructions
// of the return; the same codes in the Agency's general table of legal forms, and in the program's
// reference table data/riferimento/natura-giuridica.json), by what the partnership's buildings give:
// - buildings' income, section RB: 23 società semplici and those treated like them (the de facto
//   companies without a commercial object, TUIR art. 5, c. 3, lett. b); 27 and 34 associations of
//   artists and professionals, treated like società semplici (TUIR art. 5, c. 3, lett. c);
// - business income, whatever its source (TUIR art. 6, c. 3), in RF or RG: 24 and 31 s.n.c. and
//   those treated like them (de facto companies with a commercial object), 25 and 32 s.a.s., 26 and
//   33 società di armamento (treated like s.n.c. or s.a.s., TUIR art. 5, c. 3, lett. b), 28
//   aziende coniugali run as a company;
// - the code does not tell: 29 GEIE (its income follows its members' activity, business or
//   professional) and 30 non-resident "società semplici, irregolari e di fatto" (simple and
//   commercial companies under one code).
constexpr TVoceNatura Nature[] = {
    {"23", TRedditoFabbricati::Fondiario, "una società semplice o equiparata"},
    {"24", TRedditoFabbricati::Impresa, "una società in nome collettivo o equiparata"},
    {"25", TRedditoFabbricati::Impresa, "una società in accomandita semplice"},
    {"26", TRedditoFabbricati::Impresa, "una società di armamento"},
    {"27", TRedditoFabbricati::Fondiario, "un'associazione fra artisti e professionisti"},
    {"28", TRedditoFabbricati::Impresa, "un'azienda coniugale"},
    {"29", TRedditoFabbricati::NonDeterminato, "un GEIE"},
    {"30", TRedditoFabbricati::NonDeterminato, "una società semplice, irregolare o di fatto non residente"},
    {"31", TRedditoFabbricati::Impresa, "una società in nome collettivo non residente"},
    {"32", TRedditoFabbricati::Impresa, "una società in accomandita semplice non residente"},
    {"33", TRedditoFabbricati::Impresa, "una società di armamento non residente"},
    {"34", TRedditoFabbricati::Fondiario, "un'associazione fra professionisti non residente"},
};

const TVoceNatura *voce(const QString &Natura)
{
    const QString codice = Natura.trimmed();
    for (const TVoceNatura &v : Nature)
        if (codice == QLatin1String(v.Codice))
            return &v;
    return nullptr;
}

const QString SpuntaIrpef = QStringLiteral("Soggetto a IRPEF");
const QString SpuntaImpresa = QStringLiteral("Reddito d'impresa");

QString nomeFabbricato(const TSpunteFabbricato &F)
{
    QStringList dati;
    if (!F.Identificativo.trimmed().isEmpty())
        dati << F.Identificativo.trimmed();
    const QString luogo = (F.Comune.trimmed() + u' ' + F.Indirizzo.trimmed()).trimmed();
    if (!luogo.isEmpty())
        dati << luogo;
    return QStringLiteral("Il fabbricato n. %1").arg(F.Elemento) + (dati.isEmpty() ? QString() : QStringLiteral(" (") + dati.join(QStringLiteral(", ")) + u')');
}

} // namespace

TRedditoFabbricati RedditoFabbricatiNatura(const QString &Natura)
{
    const TVoceNatura *v = voce(Natura);
    return v ? v->Reddito : TRedditoFabbricati::NonDeterminato;
}

std::optional<QString> NaturaGiuridicaDichiarante(const QString &CodiceFiscale)
{
    // as the registry card reads it: a missing other-data definition or table is no error (no legal
    // form), only a failing query on a table that exists is run again to show the failure
    const QString tabella = NomeTabellaDaIdRes(500, false);
    if (tabella.isEmpty())
        return QString();
    const QString sql = QStringLiteral("select cod_nat_gi from %1 where key1 = ?").arg(tabella);
    TUniQuery *letta = EseguiQueryValori(sql, {CodiceFiscale}, false, QString(), false);
    if (!letta) {
        if (!EsisteTabella(tabella, false))
            return QString();
        letta = EseguiQueryValori(sql, {CodiceFiscale});
    }
    const TQueryAperta q(letta);
    if (!q)
        return std::nullopt;
    if (q->IsEmpty())
        return QString();
    q->First();
    return q->Valore(0).toString().trimmed();
}

QString SpuntaFabbricatiNatura(TRedditoFabbricati Reddito)
{
    switch (Reddito) {
    case TRedditoFabbricati::Fondiario: return SpuntaIrpef;
    case TRedditoFabbricati::Impresa: return SpuntaImpresa;
    case TRedditoFabbricati::NonDeterminato: break;
    }
    return {};
}

QString SocietaNatura(const QString &Natura)
{
    const TVoceNatura *v = voce(Natura);
    const QString codice = Natura.trimmed();
    if (!v)
        return codice.isEmpty() ? QStringLiteral("una società senza natura giuridica negli \"Altri dati\"")
                                : QStringLiteral("una società di natura giuridica %1").arg(codice);
    return QStringLiteral("%1 (natura giuridica %2)").arg(QString::fromUtf8(v->Societa), codice);
}

QString DifettoSpunteFabbricato(const TSpunteFabbricato &F, const QString &Natura)
{
    // where the building goes as ticked: RB with "Soggetto a IRPEF" alone, business income with
    // "Reddito d'impresa"
    const bool inRB = F.Irpef && !F.Impresa;
    switch (RedditoFabbricatiNatura(Natura)) {
    case TRedditoFabbricati::Impresa:
        if (!inRB)
            return {};
        return nomeFabbricato(F) + QStringLiteral(" è spuntato \"%1\" e andrebbe nel quadro RB: per %2 il reddito dei fabbricati è "
                                                  "reddito d'impresa (art. 6, comma 3, del TUIR), da indicare nel quadro RF o RG. "
                                                  "Spuntare \"%3\" al posto di \"%1\".")
                                       .arg(SpuntaIrpef, SocietaNatura(Natura), SpuntaImpresa);
    case TRedditoFabbricati::Fondiario:
        if (!F.Impresa)
            return {};
        return nomeFabbricato(F) + QStringLiteral(" è spuntato \"%1\" e resterebbe fuori dal quadro RB: per %2 il reddito dei "
                                                  "fabbricati si dichiara nel quadro RB. Spuntare \"%3\" al posto di \"%1\".")
                                       .arg(SpuntaImpresa, SocietaNatura(Natura), SpuntaIrpef);
    case TRedditoFabbricati::NonDeterminato: break;
    }
    return {};
}

QString SpuntaCheValeNatura(const QString &Natura)
{
    const QString spunta = SpuntaFabbricatiNatura(RedditoFabbricatiNatura(Natura));
    if (!spunta.isEmpty())
        return QStringLiteral("Per %1 vale \"%2\".").arg(SocietaNatura(Natura), spunta);
    return QStringLiteral("La natura giuridica della società non dice quale vale (%1): \"%2\" per le società semplici ed "
                          "equiparate, \"%3\" per le società in nome collettivo, in accomandita semplice e le altre società "
                          "commerciali.")
        .arg(SocietaNatura(Natura), SpuntaIrpef, SpuntaImpresa);
}

TFabbricatiFuoriNatura FabbricatiFuoriNatura(const QString &Dichiarazione)
{
    namespace fb = campi::fb;
    TFabbricatiFuoriNatura esito;
    const std::optional<QString> natura = NaturaGiuridicaDichiarante(GetCodFiscReale(Dichiarazione));
    if (!natura)
        return esito;
    esito.Natura = *natura;
    esito.Letti = true;
    if (RedditoFabbricatiNatura(*natura) == TRedditoFabbricati::NonDeterminato)
        return esito;
    // without the property-tax edition's table the declaration has no buildings
    const QString tabella = GetNomeTabellaRes(IdResQuadroFabbricati, 0, NomeFileInfImmobili);
    if (tabella.isEmpty() || !EsisteTabella(tabella, false))
        return esito;
    // the ticks as the writer selects the rows of RB: "soggirpef" = "X" and "soggimpr" not
    const TQueryAperta q(EseguiQueryValori(QStringLiteral("select key2, %2, %3, %4, %5, %6 from %1 where key1 = ? order by key2")
                                               .arg(tabella, fb::IdFabbricato.Testo(), fb::CodiceComune.Testo(), fb::Indirizzo.Testo(),
                                                    fb::SoggettoIrpef.Testo(), fb::SoggettoImpresa.Testo()),
                                           {Dichiarazione}));
    if (!q) {
        esito.Letti = false;
        return esito;
    }
    const auto testo = [&q](int Colonna) { return VariantToStrDef(q->Valore(Colonna), QString()); };
    for (q->First(); !q->Eof(); q->Next()) {
        const TSpunteFabbricato f{q->Valore(0).toInt(), testo(1), testo(2), testo(3), testo(4) == Spuntato, testo(5) == Spuntato};
        if (const QString difetto = DifettoSpunteFabbricato(f, *natura); !difetto.isEmpty())
            esito.Difetti << difetto;
    }
    return esito;
}
