/*
 * Splits a debt into up to ten instalments and carries the result between the mask fields and a
 * plain TRateDebito record. CalcolaRateDebito drives the work. On a recalculation it first
 * refreshes the mask from the debt type and plan tables, then it copies the fields into the
 * record, lets CalcolaRate do the arithmetic and writes back what is not locked. The refresh has
 * to come before the copy, because it sets the section, percentages and maximum number of
 * instalments that the arithmetic reads. CalcolaRate itself touches neither mask nor database.
 * Years up to 2013 are left uncalculated.
 */
#include "f24/core/rateazione.h"

#include "f24/core/archiviof24.h"

#include "app/core/edizione/edizione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/valori/arrotondamento.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QDate>

namespace {

// Row k - 1 holds the field ids of instalment k. The first instalment has no interest, so its two
// zeros are not usable ids and callers must skip them. The last row breaks the numbering pattern
// of the others, so ids cannot be derived by arithmetic.
constexpr TCampiRataDebito CampiRate[NumeroRateDebito] = {
    {.Importo = 115, .Scadenza = 114, .PercInteressi = 0, .Interessi = 0, .IdF24 = 1115},
    {.Importo = 117, .Scadenza = 116, .PercInteressi = 118, .Interessi = 119, .IdF24 = 1119},
    {.Importo = 121, .Scadenza = 120, .PercInteressi = 122, .Interessi = 123, .IdF24 = 1123},
    {.Importo = 125, .Scadenza = 124, .PercInteressi = 126, .Interessi = 127, .IdF24 = 1127},
    {.Importo = 129, .Scadenza = 128, .PercInteressi = 130, .Interessi = 131, .IdF24 = 1131},
    {.Importo = 133, .Scadenza = 132, .PercInteressi = 134, .Interessi = 135, .IdF24 = 1135},
    {.Importo = 137, .Scadenza = 136, .PercInteressi = 138, .Interessi = 139, .IdF24 = 1139},
    {.Importo = 141, .Scadenza = 140, .PercInteressi = 142, .Interessi = 143, .IdF24 = 1143},
    {.Importo = 145, .Scadenza = 144, .PercInteressi = 146, .Interessi = 147, .IdF24 = 1147},
    {.Importo = 1444, .Scadenza = 1442, .PercInteressi = 1446, .Interessi = 1448, .IdF24 = 1450},
};

constexpr int UltimoAnnoSenzaCalcolo = 2013;
constexpr int UltimoAnnoNoveRate = 2023;
constexpr int ProvenienzaMinimaleInps = 7;
constexpr int ProvenienzaIva = 5;

// Fixed notation with two decimals and the decimal comma.
QString dueDecimali(const TDecimale &Valore)
{
    // Working in whole cents avoids any binary fraction. The sign is handled apart because -5 /
    // 100 is 0 in integer division: -0.05 would otherwise lose its minus, while here it gives
    // "-0,05".
    const qint64 centesimi = *(Valore.Arrotonda(2) * TDecimale(100)).Intero();
    const qint64 assoluto = centesimi < 0 ? -centesimi : centesimi;
    return (centesimi < 0 ? QStringLiteral("-") : QString()) + QString::number(assoluto / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(assoluto % 100, 2, 10, QLatin1Char('0'));
}

TDecimale sommaRate(const TRateDebito &d)
{
    TDecimale somma;
    for (const TRataDebito &r : d.Rate)
        somma += r.Importo;
    return somma;
}

// A date as the fields take it ("dd/mm/yyyy"); the readers give it so already.
QString testoData(const QVariant &Valore)
{
    if (Valore.typeId() == QMetaType::QDate)
        return Valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return Valore.toString().trimmed();
}

} // namespace

// Rata counts from 1 to NumeroRateDebito; there is no range check, so 0 or 11 would read outside
// the table.
const TCampiRataDebito &CampiRataDebito(int Rata)
{
    return CampiRate[Rata - 1];
}

// Works in place on d, which supplies the inputs and receives the results. Returns false, with
// only a missing year filled in, when the year is not calculated. Locked instalments keep their
// amount and interest throughout; the others adapt around them.
bool CalcolaRate(TRateDebito &d, int Decimali)
{
    if (d.Anno == 0)
        d.Anno = AnnoEdizione;
    if (d.Anno <= UltimoAnnoSenzaCalcolo)
        return false;
    const auto campo = [Decimali](const TDecimale &v) { return v.Arrotonda(Decimali); };
    const TDecimale cento(100);

    if (d.PercDovuta.IsZero())
        d.PercDovuta = cento;
    if (d.NumeroRate == 0)
        d.NumeroRate = 1;
    // A maximum of 0 brings the count down to 0 here, even after the default of 1 above. The
    // origin tested next overrides the maximum and takes four instalments regardless.
    if (d.MaxRate < d.NumeroRate)
        d.NumeroRate = d.MaxRate;
    if (d.Provenienza == ProvenienzaMinimaleInps)
        d.NumeroRate = 4;

    // For example, 1000 due at 40% with 150 already paid leaves 250. If more was paid than is due,
    // the gross figure goes negative and the clamped one stops at zero.
    const TDecimale dovutoLordo = TDecimale::MoltiplicaDividi(d.Importo, d.PercDovuta, cento) - d.GiaVersato;
    const TDecimale dovuto = Massimo(dovutoLordo, TDecimale());
    TDecimale maggiorazione = TDecimale::MoltiplicaDividi(d.PercMaggiorazione, dovuto, cento);
    // VAT paid late with its surcharge: the 0.40% runs on the amount and the surcharge together.
    const QString piano = d.CodicePiano.trimmed();
    // With 1000 due and a surcharge of 10, this gives 1010 * 1.004 - 1000 = 14.04. Subtracting the
    // amount due leaves only the surcharge, which is added back when the total is formed.
    if (d.Provenienza == ProvenienzaIva && (piano == QLatin1String("6") || piano == QLatin1String("8")))
        maggiorazione = (dovutoLordo + maggiorazione) * (TDecimale(1) + TDecimale::DaTesto(QStringLiteral("0,004"))) - dovutoLordo;
    d.Maggiorazione = campo(maggiorazione);
    // INPS (section 2) and section 7: the surcharge is not part of the total.
    const bool sezioneSenzaMaggiorazione = d.SezioneF24 == QLatin1String("2") || d.SezioneF24 == QLatin1String("7");
    d.Totale = campo(sezioneSenzaMaggiorazione ? dovuto : dovuto + maggiorazione);

    // Clears the amounts of an earlier run, so that lowering the count from 5 to 3 leaves nothing
    // in instalments 4 and 5. Instalments entered by hand are kept.
    for (int k = 0; k < NumeroRateDebito; ++k) {
        TRataDebito &r = d.Rate[k];
        if (r.Bloccata || d.RateManuali)
            continue;
        r.Importo = {};
        if (k > 0)
            r.Interessi = {};
    }
    // The count can still be 0 when the plan's maximum is 0; the division below needs at least 1.
    const int n = d.NumeroRate == 0 ? 1 : d.NumeroRate;
    const TDecimale quota = d.Totale / TDecimale(n);
    // The first instalment is refilled even when the others are entered by hand, because it is the
    // one that absorbs the difference below.
    if (!d.Rate[0].Bloccata)
        d.Rate[0].Importo = campo(quota);
    for (int k = 2; k <= NumeroRateDebito && k <= n; ++k) {
        TRataDebito &r = d.Rate[k - 1];
        if (!r.Bloccata && !d.RateManuali)
            r.Importo = campo(quota);
    }

    // What is left after rounding, locked amounts or manual entries. A total of 100 in three gives
    // 33.33 each and a remainder of 0.01, so the first becomes 33.34. With 1000 in four and the
    // second locked at 300, the remainder is -50 and the first drops from 250 to 200.
    const TDecimale resto = d.Totale - sommaRate(d);
    TDecimale prima;
    // In this case the remainder goes to the fourth instalment and the first keeps its plain
    // share.
    if (d.Provenienza == ProvenienzaMinimaleInps && d.Anno == AnnoEdizione) {
        if (!d.Rate[3].Bloccata)
            d.Rate[3].Importo += resto;
        prima = d.Rate[0].Importo;
    } else {
        prima = d.Rate[0].Importo + resto;
    }
    // An instalment is never made negative: when the others already exceed the total, the first
    // stops at zero and the excess shows up in the imbalance message.
    if (!d.Rate[0].Bloccata)
        d.Rate[0].Importo = prima > TDecimale() ? prima : TDecimale();

    // For section 2 the surcharge is outside the total but still bears interest, so each
    // instalment in use adds its share to the interest base. With a surcharge of 40 over four
    // instalments, one of 250 at 2% is computed on 260, giving 5.20 before rounding.
    TDecimale quotaMaggiorazione = d.SezioneF24 == QLatin1String("2") ? d.Maggiorazione / TDecimale(n) : TDecimale();
    for (int k = 2; k <= NumeroRateDebito; ++k) {
        if (k > n)
            quotaMaggiorazione = {};
        TRataDebito &r = d.Rate[k - 1];
        if (!r.Bloccata)
            r.Interessi = ArrotondaImporto(1, TDecimale::MoltiplicaDividi(r.Importo + quotaMaggiorazione, r.PercInteressi, cento));
    }

    // Summed again because the amounts changed after the remainder was taken. A difference
    // survives when the instalment meant to absorb it is locked or was stopped at zero.
    const TDecimale differenza = d.Totale - sommaRate(d);
    d.Squadratura = differenza.IsZero() ? QString() : QStringLiteral("Squadratura tra DEBITO e Totale Versamenti = ") + dueDecimali(differenza);
    return true;
}

// Pairs each column of the plan table with the mask field it fills. Up to 2023 only nine
// instalments are listed, so the tenth's column names are not requested for those years.
QList<std::pair<QString, int>> CampiPianoRate(int Anno)
{
    QList<std::pair<QString, int>> campi = {{QStringLiteral("descrizion"), IdDebitoDescrizionePiano},
                                            {QStringLiteral("maggiorazi"), IdDebitoMaggiorazionePerc},
                                            {QStringLiteral("scadenza1"), IdDebitoScadenza1}};
    const int ultima = Anno <= UltimoAnnoNoveRate ? 9 : NumeroRateDebito;
    for (int k = 2; k <= ultima; ++k) {
        campi.append({QStringLiteral("scadenza") + QString::number(k), CampiRataDebito(k).Scadenza});
        campi.append({QStringLiteral("interessi") + QString::number(k), CampiRataDebito(k).PercInteressi});
    }
    campi.append({QStringLiteral("numerorate"), IdDebitoMaxRate});
    return campi;
}

// Fills the mask from the debt type, then from its tax code. The order matters: the type may
// replace the tax code, and the section, format and minimum must follow the code that results. An
// empty or "0" type skips only the first part.
void LeggiTipoDebito(TCampiQuadro &Campi, const TSelezioneF24 &Selezione)
{
    const QString tipo = Campi.GetMaskObjAsString(IdDebitoTipo).trimmed();
    const QString tabella = Selezione.TabellaTipiDebito();
    if (!tipo.isEmpty() && tipo != QLatin1String("0") && !tabella.isEmpty() && EsisteTabella(tabella, false)) {
        QVariantList valori(4);
        if (GetValoreCampi(tabella, QStringLiteral("key1"), tipo,
                           {QStringLiteral("descrizion"), QStringLiteral("ct"), QStringLiteral("ctinteress"), QStringLiteral("percentual")},
                           valori, false)) {
            Campi.SetMaskObjAsString(IdDebitoDescrizioneTipo, valori[0].toString().trimmed());
            // A blank tax code or zero percentage in the table leaves the mask's own value in
            // place, whereas the interest code is overwritten even with a blank.
            if (const QString ct = valori[1].toString().trimmed(); !ct.isEmpty())
                Campi.SetMaskObjAsString(IdDebitoCodiceTributo, ct);
            Campi.SetMaskObjAsString(IdDebitoTributoInteressi, valori[2].toString().trimmed());
            if (const TDecimale perc = TDecimale::DaVariant(valori[3]); !perc.IsZero())
                Campi.SetMaskObjAsDecimale(IdDebitoPercDovuta, perc);
        } else {
            // A type without a row in the table is cleared, but the fields it filled earlier stay.
            Campi.SetMaskObjAsString(IdDebitoTipo, QString());
        }
    }
    const QString codice = Campi.GetMaskObjAsString(IdDebitoCodiceTributo).trimmed();
    TCodiceTributoF24 tributo;
    Get_CT_versamenti(codice, tributo);
    Campi.SetMaskObjAsString(IdDebitoSezione, tributo.Sezione);
    // For these two codes the format already on the mask is kept.
    if (codice != QLatin1String("8126") && codice != QLatin1String("8127"))
        Campi.SetMaskObjAsString(IdDebitoFormato, tributo.Formato);
    Campi.SetMaskObjAsDecimale(IdDebitoMinimo, tributo.Minimo);
}

// Copies the chosen plan's due dates, rates and limits to the mask. A plan code with no row is
// cleared and the other fields stay as they were.
void LeggiPianoRate(TCampiQuadro &Campi, const TSelezioneF24 &Selezione)
{
    const QString piano = Campi.GetMaskObjAsString(IdDebitoPiano).trimmed();
    const QString tabella = Selezione.TabellaPiani();
    const int anno = Campi.GetMaskObjAsInteger(IdDebitoAnno);
    if (piano.isEmpty() || piano == QLatin1String("0") || tabella.isEmpty() || anno <= UltimoAnnoSenzaCalcolo ||
        !EsisteTabella(tabella, false))
        return;
    const QList<std::pair<QString, int>> campi = CampiPianoRate(anno);
    QStringList colonne;
    for (const auto &[colonna, id] : campi)
        colonne << colonna;
    QVariantList valori(colonne.size());
    if (!GetValoreCampi(tabella, QStringLiteral("key1"), piano, colonne, valori, false)) {
        Campi.SetMaskObjAsString(IdDebitoPiano, QString());
        return;
    }
    // Values come back in the order of the requested columns, so one index serves both lists. The
    // column prefix or field id picks the conversion; what falls through is a percentage.
    for (int i = 0; i < campi.size(); ++i) {
        const auto &[colonna, id] = campi[i];
        if (colonna.startsWith(QLatin1String("scadenza")))
            Campi.SetMaskObjAsString(id, testoData(valori[i]));
        else if (id == IdDebitoDescrizionePiano)
            Campi.SetMaskObjAsString(id, valori[i].toString().trimmed());
        else if (id == IdDebitoMaxRate)
            Campi.SetMaskObjAsInteger(id, valori[i].toInt());
        else
            Campi.SetMaskObjAsDecimale(id, TDecimale::DaVariant(valori[i]));
    }
}

// Returns nullopt when nothing was calculated, otherwise the imbalance text, which is empty when
// the instalments match the total. Bloccate is indexed from 0, so element 0 is the first
// instalment.
std::optional<QString> CalcolaRateDebito(TCampiQuadro &Campi, TSelezioneF24 &Selezione, const std::array<bool, NumeroRateDebito> &Bloccate)
{
    TRateDebito d;
    d.Anno = Campi.GetMaskObjAsInteger(IdDebitoAnno);
    if (d.Anno == 0) {
        d.Anno = AnnoEdizione;
        Campi.SetMaskObjAsInteger(IdDebitoAnno, d.Anno);
    }
    // With nothing already paid, no form can hold that part, so its id is dropped. This happens
    // before the year check and so applies to uncalculated years too.
    if (Campi.GetMaskObjAsDecimale(IdDebitoGiaVersato).IsZero())
        Campi.SetMaskObjAsString(IdDebitoIdF24GiaVersato, QString());
    if (d.Anno <= UltimoAnnoSenzaCalcolo)
        return std::nullopt;
    if (Campi.IsMaskFormRicalcolo()) {
        if (!Selezione.DeterminaNomiF24(Campi))
            return std::nullopt;
        LeggiTipoDebito(Campi, Selezione);
        LeggiPianoRate(Campi, Selezione);
    }

    d.Provenienza = Campi.GetMaskObjAsInteger(IdDebitoProvenienza);
    d.CodicePiano = Campi.GetMaskObjAsString(IdDebitoPiano);
    d.SezioneF24 = Campi.GetMaskObjAsString(IdDebitoSezione).trimmed();
    d.PercMaggiorazione = Campi.GetMaskObjAsDecimale(IdDebitoMaggiorazionePerc);
    d.PercDovuta = Campi.GetMaskObjAsDecimale(IdDebitoPercDovuta);
    d.Importo = Campi.GetMaskObjAsDecimale(IdDebitoImporto);
    d.GiaVersato = Campi.GetMaskObjAsDecimale(IdDebitoGiaVersato);
    d.NumeroRate = Campi.GetMaskObjAsInteger(IdDebitoNumeroRate);
    d.MaxRate = Campi.GetMaskObjAsInteger(IdDebitoMaxRate);
    d.RateManuali = Campi.GetMaskObjAsString(IdDebitoRateManuali).trimmed() == QLatin1String("X");
    for (int k = 1; k <= NumeroRateDebito; ++k) {
        const TCampiRataDebito &c = CampiRataDebito(k);
        TRataDebito &r = d.Rate[k - 1];
        r.Bloccata = Bloccate[k - 1];
        r.Importo = Campi.GetMaskObjAsDecimale(c.Importo);
        if (k > 1) {
            r.PercInteressi = Campi.GetMaskObjAsDecimale(c.PercInteressi);
            r.Interessi = Campi.GetMaskObjAsDecimale(c.Interessi);
        }
    }

    // The result can be ignored: the year was checked above, so the calculation does run.
    CalcolaRate(d);

    // Percentage and count are written back because the calculation may have defaulted or limited
    // them.
    Campi.SetMaskObjAsDecimale(IdDebitoPercDovuta, d.PercDovuta);
    Campi.SetMaskObjAsInteger(IdDebitoNumeroRate, d.NumeroRate);
    Campi.SetMaskObjAsDecimale(IdDebitoMaggiorazione, d.Maggiorazione);
    Campi.SetMaskObjAsDecimale(IdDebitoTotale, d.Totale);
    for (int k = 1; k <= NumeroRateDebito; ++k) {
        const TRataDebito &r = d.Rate[k - 1];
        if (r.Bloccata)
            continue;
        const TCampiRataDebito &c = CampiRataDebito(k);
        Campi.SetMaskObjAsDecimale(c.Importo, r.Importo);
        if (k > 1)
            Campi.SetMaskObjAsDecimale(c.Interessi, r.Interessi);
    }
    return d.Squadratura;
}
