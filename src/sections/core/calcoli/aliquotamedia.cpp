/*
 * Computes the average VAT rate from five amounts, two summed from the VAT archive and three read
 * from the declarant's settings file. EseguiAliquotaMedia checks that the declaration has rows,
 * then MostraAliquotaMedia loads a TAliquotaMedia and passes it to the installed window, which
 * works on that same object. Only Salva sets the result, so an empty optional means that no rate
 * was handed back, which differs from a rate of 0.
 */
#include "sections/core/calcoli/aliquotamedia.h"

#include "database/core/sql/campi.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/numerodigitato.h"

#include <QLocale>

namespace {

const QString ArchivioIVA = QStringLiteral("IVA-" EDIZIONE_ANNO ".INF");
constexpr int IdResQuadroVA = 90;
const QString Sezione = QStringLiteral("AliquotaMedia");

// The single installed window. Being a local static, it is built at the first call, so installing
// it does not depend on the initialisation order of other globals.
TFinestraAliquotaMedia &finestra()
{
    static TFinestraAliquotaMedia f;
    return f;
}

} // namespace

QString TabellaQuadroVA()
{
    return GetNomeTabellaRes(IdResQuadroVA, 0, ArchivioIVA);
}

// For example, VAT of 3000 less 500 on a denominator of 20000 gives 2500 x 100 / 20000 = 12.50.
// The rate is negative when the VAT on depreciable goods exceeds the first figure.
TDecimale CalcolaAliquotaMedia(const TImportiAliquotaMedia &i)
{
    const TDecimale denominatore = i.VolumeDAffari + i.AltreOpNoIva + i.AltreOpNoDich;
    if (denominatore <= 0)
        return {};
    return TDecimale::MoltiplicaDividi(i.IVAOperazioniImponibili - i.IVACessioniBeniAmmortizzabili, 100, denominatore).Arrotonda(2);
}

QString TestoImportoAliquota(const TDecimale &Importo)
{
    // ",0.00": thousands "." and two decimals with the comma
    const TDecimale v = Importo.Arrotonda(2);
    const QString cifre = v.Abs().Tronca(0).Testo();
    QString intero;
    for (int i = 0; i < cifre.size(); ++i) {
        // A dot goes where the digits still to come are a multiple of three: with "1234567" that
        // is at i = 1 and i = 4, giving "1.234.567".
        if (i > 0 && (cifre.size() - i) % 3 == 0)
            intero += u'.';
        intero += cifre[i];
    }
    // Padded to two digits below, so 5 cents read "05".
    const qint64 centesimi = ((v.Abs() - v.Abs().Tronca(0)) * 100).Intero().value_or(0);
    return (v.IsNegativo() ? QStringLiteral("-") : QString()) + intero + u',' + QStringLiteral("%1").arg(centesimi, 2, 10, QChar(u'0'));
}

TDecimale LeggiImportoAliquota(const QString &Testo)
{
    return LeggiNumeroDigitato(QStringView(Testo).trimmed()).value_or(TDecimale());
}

QString FileAliquotaMedia(const QString &CodiceFiscaleReale)
{
    // the tax code becomes part of a file name: letters and digits only
    QString codice;
    for (const QChar c : CodiceFiscaleReale)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            codice += c;
    if (codice.isEmpty())
        return {};
    // The folder is joined without adding a separator, so Dati has to end with one.
    return PrgConf.OldDirs.Dati + QStringLiteral("IVA-" EDIZIONE_ANNO "-") + codice + QStringLiteral("-almedia.ini");
}

TAliquotaMedia::TAliquotaMedia(QString Dichiarazione) : m_dichiarazione(std::move(Dichiarazione)) {}

// An empty table name counts as no rows and skips the query. The message is shown here, so callers
// need not add their own.
bool TAliquotaMedia::Disponibile()
{
    const QString tabella = TabellaQuadroVA();
    const bool righe = !tabella.isEmpty() &&
                       EseguiSQLCount(tabella, QStringLiteral("*"), CondizioneChiavi({QStringLiteral("key1")}, {m_dichiarazione})).toInt() > 0;
    if (!righe)
        ViewMessaggio({QStringLiteral("Per poter effettuare il calcolo dell'aliquota media"),
                       QStringLiteral("si deve registrare il quadro \"Intercalare\" della dichiarazione IVA")},
                      QString(), tmInformazione);
    return righe;
}

// Amounts and rate are cleared first, so a failed read cannot leave the figures of an earlier
// load. The result of an earlier Salva is not touched.
void TAliquotaMedia::Carica()
{
    m_importi = {};
    m_aliquota = {};
    const QString tabella = TabellaQuadroVA();
    if (!tabella.isEmpty()) {
        // The sums come back in the order of the columns asked for: VE041001 is the VAT, VE040001
        // the turnover.
        QVariantList somme;
        // without the figures of the VAT return the window shows zeros and nothing else
        if (!EseguiSQLSum(tabella, {QStringLiteral("VE041001"), QStringLiteral("VE040001")}, somme,
                          CondizioneChiavi({QStringLiteral("key1")}, {m_dichiarazione})) ||
            somme.size() < 2)
            return;
        m_importi.IVAOperazioniImponibili = TDecimale::DaVariant(somme[0]);
        m_importi.VolumeDAffari = TDecimale::DaVariant(somme[1]);
    }
    // Only the part of the declaration code before the first underscore names the file, so
    // declarations that share it also share the remembered amounts. Salva must derive the name in
    // the same way.
    const QString nome = FileAliquotaMedia(m_dichiarazione.section(u'_', 0, 0));
    if (!nome.isEmpty()) {
        const TMemIniFile ini(nome);
        const auto leggi = [&ini](const char *Chiave) {
            return LeggiImportoAliquota(ini.ReadString(Sezione, QString::fromLatin1(Chiave), QStringLiteral("0,00")));
        };
        m_importi.IVACessioniBeniAmmortizzabili = leggi("IVACBNA");
        m_importi.AltreOpNoIva = leggi("AOPNOIVA");
        m_importi.AltreOpNoDich = leggi("AOPNODIC");
    }
    Calcola();
}

// Replaces all five amounts at once; the rate stays the old one until Calcola or Salva runs.
void TAliquotaMedia::ImpostaImporti(const TImportiAliquotaMedia &Importi)
{
    m_importi = Importi;
}

void TAliquotaMedia::Calcola()
{
    m_aliquota = CalcolaAliquotaMedia(m_importi);
}

// Recomputes first, so the rate written and handed back matches the current amounts even if the
// window did not call Calcola. VE41, VE40 and AM are written but not read back by Carica.
void TAliquotaMedia::Salva()
{
    Calcola();
    const QString nome = FileAliquotaMedia(m_dichiarazione.section(u'_', 0, 0));
    if (!nome.isEmpty()) {
        TMemIniFile ini(nome);
        ini.WriteString(Sezione, QStringLiteral("VE41"), TestoImportoAliquota(m_importi.IVAOperazioniImponibili));
        ini.WriteString(Sezione, QStringLiteral("VE40"), TestoImportoAliquota(m_importi.VolumeDAffari));
        ini.WriteString(Sezione, QStringLiteral("IVACBNA"), TestoImportoAliquota(m_importi.IVACessioniBeniAmmortizzabili));
        ini.WriteString(Sezione, QStringLiteral("AOPNOIVA"), TestoImportoAliquota(m_importi.AltreOpNoIva));
        ini.WriteString(Sezione, QStringLiteral("AOPNODIC"), TestoImportoAliquota(m_importi.AltreOpNoDich));
        ini.WriteString(Sezione, QStringLiteral("AM"), TestoImportoAliquota(m_aliquota));
        ini.UpdateFile();
    }
    // Set even when no file name could be formed and nothing was written.
    m_risultato = m_aliquota;
}

void ImpostaFinestraAliquotaMedia(TFinestraAliquotaMedia Finestra)
{
    finestra() = std::move(Finestra);
}

// Loading must precede the window, which shows the state as it finds it.
std::optional<TDecimale> MostraAliquotaMedia(TAliquotaMedia &Stato)
{
    if (!finestra())
        return std::nullopt;
    Stato.Carica();
    finestra()(Stato);
    return Stato.Risultato();
}

std::optional<TDecimale> EseguiAliquotaMedia(const QString &Dichiarazione)
{
    TAliquotaMedia stato(Dichiarazione);
    if (!stato.Disponibile())
        return TDecimale();
    return MostraAliquotaMedia(stato);
}
