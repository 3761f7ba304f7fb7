#include "f24/core/selezionef24.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include "f24/core/archiviof24.h"

#include "database/core/sql/accessodati.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString AnnoTabelleF24 = QStringLiteral(EDIZIONE_ANNO);

namespace {

// The endings of the per-year tables by origin: debt types (empty: none) and plans.
struct TFineTabelle {
    int Da;
    int A;
    const char *TipiDebito;
    const char *Piani;
};

constexpr TFineTabelle FiniTabelle[] = {
    {1, 1, "_tdkqv", "_rtkqv"},     {61, 61, "_tdkqv", "_rtkqv"},
    {2, 2, "_tdkqw", "_rtkqw"},     {62, 62, "_tdkqw", "_rtkqw"},
    {3, 3, "_tdkqy", "_rtkqy"},     {6, 6, "_tdkqy", "_rtkqy"},     {63, 63, "_tdkqy", "_rtkqy"},
    {4, 4, "_tdkqz", "_rtkqz"},     {64, 64, "_tdkqz", "_rtkqz"},
    {5, 5, "_tdiva", "_rtiva"},
    {7, 7, "_tdinps", "_rtinps"},
    {8, 9, "_tdici", "_rtici"},     {95, 95, "_tdici", "_rtici"},   {58, 60, "_tdici", "_rtici"},
    {10, 10, "_tdirap", "_rtirap"},
    {11, 26, "_tdper", "_rtper"},
    {30, 42, "", "_rtsk"},
    // Rent flat tax: its own debt types with the individuals' plans.
    {90, 90, "_tdced", "_rtkqv"},
};

} // namespace

std::optional<TTabelleProvenienza> TabelleProvenienzaF24(int Provenienza, const QString &Anno)
{
    const QString radice = QStringLiteral("tbgen_f24_") + Anno;
    for (const TFineTabelle &f : FiniTabelle)
        if (Provenienza >= f.Da && Provenienza <= f.A)
            return TTabelleProvenienza{*f.TipiDebito ? radice + QLatin1String(f.TipiDebito) : QString(),
                                       radice + QLatin1String(f.Piani)};
    return std::nullopt;
}

bool TSelezioneF24::DeterminaNomiF24(TCampiQuadro &Campi)
{
    const int provenienza = Campi.GetMaskObjAsInteger(IdDebitoProvenienza);
    if (provenienza == 0 || (provenienza >= 45 && provenienza <= 56))
        return true;
    m_tabelle = {};
    const QString anno = Campi.GetMaskObjAsString(IdDebitoAnno).trimmed();
    if (anno.size() != 4) {
        // The element cannot be given tables: the operation stops here and nothing is written.
        ViewMessaggio({QStringLiteral("Errore interno non recuperabile"), QString(), QStringLiteral("Determina Nomi F24")}, QString(),
                      tmInformazione);
        return false;
    }
    if (const auto tabelle = TabelleProvenienzaF24(provenienza, anno))
        m_tabelle = *tabelle;
    return true;
}

bool TSelezioneF24::Tabella_CT_versamenti(TCampiQuadro &Campi, const QString &CodiceTributo, bool ACredito, int IdMaskCodice,
                                          int IdMaskSezione, int IdMaskFormato, bool ForzaFormato)
{
    const QString codice = CodiceTributo.trimmed();
    try {
        m_codiceAtto = false;
        m_codiceUfficio = false;
        Campi.SetMaskObjAsString(IdMaskCodice, QString());
        Campi.SetMaskObjAsString(IdMaskSezione, QString());
        const QString tabella = GetNomeTabellaRes(IdResCodiciTributoF24);
        if (tabella.isEmpty())
            return false;
        const QString credito = QStringLiteral("( mod_utiliz = \"R\" or mod_utiliz = \"E\" )");
        TTabellaDati dati;
        int riga = 0;
        if (!codice.isEmpty()) {
            QString sql = QStringLiteral("select * from ") + tabella + QStringLiteral(" where key1 = ?");
            if (ACredito)
                sql += QStringLiteral(" and ") + credito;
            TUniQuery *q = EseguiQueryValori(sql, {codice});
            if (!q)
                return false;
            CopiaDataSetInTabellaDati(q, dati);
            ChiudiQuery(q);
            if (dati.NumeroRighe() == 0) {
                if (ACredito)
                    ViewMessaggio({QStringLiteral("Il codice tributo indicato non può essere utilizzato a credito")}, QString(),
                                  tmInformazione);
                return false;
            }
        } else {
            const QString condizione =
                ACredito ? credito : QStringLiteral("( mod_utiliz = \"D\" or mod_utiliz = \"E\" or mod_utiliz = \"\" )");
            if (!LeggiTabellaDati(QStringLiteral("select * from ") + tabella + QStringLiteral(" where ") + condizione +
                                      QStringLiteral(" order by key1"),
                                  dati))
                return false;
            if (!ViewDBGridFormLarghezzeAuto(dati, {QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("sezione")},
                                             {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Sezione")},
                                             QStringLiteral("Elento tributi a DEBITO"), QStringLiteral("key1"), QString(),
                                             IdResCodiciTributoF24))
                return false;
            riga = dati.RigaCorrente;
        }
        const auto valore = [&](const char *campo) { return dati.Testo(riga, dati.IndiceCampo(QLatin1String(campo))).trimmed(); };
        Campi.SetMaskObjAsString(IdMaskCodice, valore("key1"));
        Campi.SetMaskObjAsString(IdMaskSezione, valore("sezione"));
        if (ForzaFormato || Campi.GetMaskObjAsString(IdMaskFormato).trimmed().isEmpty())
            Campi.SetMaskObjAsString(IdMaskFormato, valore("format_rat"));
        if (!ACredito) {
            Campi.SetMaskObjAsDecimale(IdDebitoMinimo, TDecimale::DaVariant(dati.Valore(riga, dati.IndiceCampo(QStringLiteral("minimo")))));
            m_codiceAtto = valore("cod_atto") == QLatin1String("X");
            m_codiceUfficio = valore("cod_uffici") == QLatin1String("X");
            if (const QString ente = valore("cod_ente"); !ente.isEmpty())
                Campi.SetMaskObjAsString(IdDebitoCodiceEnte, ente);
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("Tabella_CT_versamenti"), {QStringLiteral("Codice tributo: ") + codice});
        return false;
    }
}
