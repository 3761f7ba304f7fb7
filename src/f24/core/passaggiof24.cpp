/*
 * Carries the debts and credits of a declaration into the F24 archive tables. Esegui first reads
 * the region, the instalment options and the RX amounts into members, and stops when lines of
 * earlier editions hold values or a debt has no instalment plan. It then locks the archive's
 * tables and runs passaTutto in one transaction, which turns each RighiRX entry into a debt and,
 * where the entry has a tax code for it, a credit. The SQL helpers report failure by throwing; the
 * methods that pass one debt or one credit catch that, show it and return false, so the
 * transaction is not consolidated. Warnings gathered while writing wait in m_avvisi until the
 * transaction and the locks are over.
 */
#include "f24/core/passaggiof24.h"

#include "f24/core/archiviof24.h"
#include "f24/core/quadrodebiti.h"
#include "f24/core/selezionef24.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/logform.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/utilita.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "sections/core/moduli/telematicoquadri.h"

namespace {

// The table leggiDichiarazione reads flag, nrate and ivastudi from; its row may be missing, which
// m_conOpzioni records.
constexpr int IdResOpzioniRate = 38;
constexpr int IdResQuadroRX = 25;
const QString Provenienza = QString::number(ProvenienzaDichiarazione);
const QString VersionePassaggio = QStringLiteral("ver. 13.4.9");
// Minimum types handed to MinimoDebitoF24: 1 selects 12 euro, while 5 falls into its default and
// gives zero. An RX debt of 12,00 is therefore not kept, but an ISA VAT debt of 0,01 is.
constexpr int TipoMinimoRX = 1;
constexpr int TipoMinimoIvaStudi = 5;
constexpr int TipoImpostaIvaStudi = 39;
// Debts of this tax type are searched by region code as well, so a taxpayer can hold one row for
// each region.
constexpr int TipoImpostaConRegione = 99;

// Each line is the form's line of its tax. The taxes of earlier editions' lines that the form
// has no line for (line 0) pass nothing: their debts and credits of earlier passes go to 0, so the
// amount the user carries into the form's line is not passed twice.
const QList<TRigoRXF24> RighiRX = {
    {1, "RX01 Imposta sostitutiva di cui al quadro RT - sez. I, II e VI - 1100", 14, true, false, "1100"},
    {2, "RX02 Imposte sostitutive di cui al quadro RT - sez. V - 1715", 15, false, false, "1715"},
    {5, "RX05 Imposte sostitutive di cui al quadro RM - sez. V e VI - 1242", 20, true, false, "1242"},
    {0, "RX04 Imposte sostitutive di cui al quadro RM - sez. VII - 1245", 21, false, true, ""},
    {7, "RX07 Imposte sostitutive di cui al quadro RQ - sez. I - 2728", 17, true, false, ""},
    {8, "RX08 Imposte sostitutive di cui al quadro RQ - sez. III - 1121", 60, false, false, "1121"},
    {0, "RX07 Imposte sostitutive di cui al quadro RQ - sez. IV - 1123", 62, false, false, ""},
    {0, "RX09 Imposte sostitutive di cui al quadro RQ - sez. VI B, rigo RQ25, col.4 - 1821", 63, false, false, "1821"},
    {0, "RX10 Imposte sostitutive di cui al quadro RQ - sez. VI B, rigo RQ25, col.6 - 1823", 65, false, false, "1823"},
    {11, "RX11 Imposte sostitutive di cui al quadro RQ - sez. VI A, rigo RQ23 - 1126", 64, false, false, "1126"},
    {12, "RX12 Imposta maggior valore IRAP - sez. VI B, rigo RQ24 - 1822", 66, false, false, "1822"},
    {14, "RX14 Imposta di cui al quadro RQ - sez XII - 4005", 68, true, false, "4005"},
    {0, "RX13 Imposta di cui al quadro RQ - sez XIX - 1843", 69, false, false, "1843"},
    {17, "RX17 Imposta di cui al quadro RQ - sez XXII beni - 1836", 70, false, false, ""},
    {18, "RX18 Imposta di cui al quadro RQ - sez XXII riserve - 1837", 71, false, false, "1837"},
};

QString colonnaRX(int Rigo, int Colonna)
{
    return QStringLiteral("rx%1%2").arg(Rigo, 3, 10, QLatin1Char('0')).arg(Colonna, 3, 10, QLatin1Char('0'));
}

// Fixed notation with two decimals and the decimal comma, as the log shows amounts.
QString dueDecimali(const TDecimale &Valore)
{
    QString t = Valore.Arrotonda(2).TestoPunto();
    // The text may come without decimals or with just one: "12" becomes "12.00" and "12.5", whose
    // point is second from the end, becomes "12.50". The point turns into a comma only at the end,
    // because these checks look for it.
    if (!t.contains(u'.'))
        t += QStringLiteral(".00");
    else if (t.indexOf(u'.') == t.size() - 2)
        t += u'0';
    return t.replace(u'.', u',');
}

// Throws on an empty name, so no statement is built without a table. Routine only goes into the
// error text.
QString tabellaArchivio(int IdRes, const char *Routine)
{
    const QString nome = NomeTabellaArchivioF24(IdRes);
    if (nome.isEmpty())
        throw EEccezione(QStringLiteral("NTable = \"\" in ") + QLatin1String(Routine));
    return nome;
}

// The rows of a query as lists of values; throws when the query cannot be run.
QList<QVariantList> righe(const QString &Sql, const QVariantList &Valori, int Colonne)
{
    // A null query means the statement failed and is thrown, which keeps it distinct from an empty
    // list, the result of a query that found no rows.
    TUniQuery *q = EseguiQueryValori(Sql, Valori);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura dell'archivio F24 non riuscita"));
    QList<QVariantList> r;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList riga;
        for (int i = 0; i < Colonne; ++i)
            riga << q->Valore(i);
        r << riga;
    }
    // The values have been copied out by now, so callers can run other statements on the same
    // tables without a query left open.
    ChiudiQuery(q);
    return r;
}

// Turns a failed write into an exception: callers need not test each statement, and the catch of
// the debt or credit being passed ends the whole pass.
void esegui(const QString &Sql, const QVariantList &Valori, const QString &Tabella, const char *Operazione)
{
    if (!EseguiSQLValori(Sql, Valori, {Tabella}, QLatin1String(Operazione)))
        throw EEccezione(QStringLiteral("Scrittura nell'archivio F24 non riuscita: ") + QLatin1String(Operazione));
}

// One more than the highest key2 of this taxpayer; with no rows the maximum is null, reads as 0,
// and the first element is 1. Nothing is reserved: two stations could get the same number without
// the table lock Esegui holds.
int prossimoElemento(const QString &Tabella, const QString &Chiave)
{
    const QList<QVariantList> r = righe(QStringLiteral("select max(key2) from ") + Tabella + QStringLiteral(" where key1 = ?"), {Chiave}, 1);
    return (r.isEmpty() ? 0 : r[0][0].toInt()) + 1;
}

// Names and values are split in one loop so that they stay in step. Values are bound as
// parameters, but column names go into the SQL text as they are and must come from the code.
void inserisci(const QString &Tabella, const QList<std::pair<QString, QVariant>> &Valori, const char *Operazione)
{
    QStringList colonne, segnaposto;
    QVariantList valori;
    for (const auto &[c, v] : Valori) {
        colonne << c;
        segnaposto << QStringLiteral("?");
        valori << v;
    }
    esegui(QStringLiteral("insert into ") + Tabella + QStringLiteral(" (") + colonne.join(u',') + QStringLiteral(") values (") +
               segnaposto.join(u',') + u')',
           valori, Tabella, Operazione);
}

void aggiorna(const QString &Tabella, const QList<std::pair<QString, QVariant>> &Valori, const QString &Chiave, int Key2, const char *Operazione)
{
    QStringList assegnazioni;
    QVariantList valori;
    for (const auto &[c, v] : Valori) {
        assegnazioni << c + QStringLiteral(" = ?");
        valori << v;
    }
    // The key values go last because the two placeholders of the where clause follow those of the
    // set list.
    valori << Chiave << Key2;
    esegui(QStringLiteral("update ") + Tabella + QStringLiteral(" set ") + assegnazioni.join(QStringLiteral(", ")) +
               QStringLiteral(" where key1 = ? and key2 = ?"),
           valori, Tabella, Operazione);
}

} // namespace

const QList<TRigoRXF24> &RighiRXPassaggioF24()
{
    return RighiRX;
}

QString AnnoImpostaF24()
{
    // The return of an edition declares the year before the edition's.
    return QString::number(AnnoTabelleF24.toInt() - 1);
}

// The last day of the edition's own year, one year after the tax year: with AnnoTabelleF24 at
// "2025" a credit has anno 2024 and maxdata 31/12/2025.
QString MaxDataCreditiF24()
{
    return QStringLiteral("31/12/") + AnnoTabelleF24;
}

// Callers compare with a strict "greater than", so an amount equal to the minimum is not kept: for
// type 1, 12,00 is dropped and 12,01 stored. Types not listed have a zero minimum.
TDecimale MinimoDebitoF24(int TipoMinimo)
{
    switch (TipoMinimo) {
    case 1: return TDecimale(12);
    case 2:
    case 3: return TDecimale::DaTesto(QStringLiteral("10,33"));
    default: return {};
    }
}

// m_chiave is read from the member, not from the parameter already moved from. Members are
// initialised in the order of their declaration, so m_dichiarazione must stay declared before
// m_chiave.
TPassaggioF24::TPassaggioF24(TPrgConfCurrDich Dichiarazione, TLog Log, QDate Oggi, TOrologio Orologio)
    : m_dichiarazione(std::move(Dichiarazione)), m_chiave(m_dichiarazione.CodFiscEsteso), m_log(std::move(Log)), m_oggi(Oggi),
      m_orologio(std::move(Orologio))
{
}

// Reads the declaration's data into members before any lock is taken. Missing rows are not a
// failure: m_conOpzioni and m_conRX tell "no row" from "row with zeros". Only an exception gives
// false, after being reported.
bool TPassaggioF24::leggiDichiarazione()
{
    try {
        m_regione.clear();
        // The registry is searched by the real tax code, derived from the extended key that the
        // declaration's tables use. A taxpayer not found there leaves the region empty.
        const TSchedaAnagrafica scheda = GetAnagraficaUnica(GetCodFiscReale(m_chiave));
        if (scheda.Trovata)
            m_regione = scheda.Dati.Cod_regione.trimmed();
        const QList<QVariantList> opzioni =
            righe(QStringLiteral("select flag, nrate, ivastudi from ") + GetNomeTabellaRes(IdResOpzioniRate) + QStringLiteral(" where key1 = ?"),
                  {m_chiave}, 3);
        // Without an options row the flag stays 0, so a debt above its minimum will make
        // debitiSenzaPiano stop the pass.
        m_conOpzioni = !opzioni.isEmpty();
        m_flag = m_conOpzioni ? opzioni[0][0].toInt() : 0;
        m_rate = m_conOpzioni ? opzioni[0][1].toInt() : 0;
        m_ivaStudi = m_conOpzioni ? TDecimale::DaVariant(opzioni[0][2]) : TDecimale();
        QStringList colonne;
        for (const TRigoRXF24 &r : RighiRX)
            if (r.Rigo > 0)
                colonne << colonnaRX(r.Rigo, 1) << colonnaRX(r.Rigo, 5);
        const QList<QVariantList> rx = righe(QStringLiteral("select ") + colonne.join(u',') + QStringLiteral(" from ") +
                                                 GetNomeTabellaRes(IdResQuadroRX) + QStringLiteral(" where key1 = ?"),
                                             {m_chiave}, int(colonne.size()));
        m_conRX = !rx.isEmpty();
        m_rx.clear();
        // The select was built from colonne, so value i of the row belongs to name i; both must
        // keep the same order.
        for (int i = 0; m_conRX && i < colonne.size(); ++i)
            m_rx.insert(colonne[i], TDecimale::DaVariant(rx[0][i]));
        leggiRighiPrecedenti();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("PassaggioDatiF24"), {QStringLiteral("Chiave dichiarazione: ") + m_chiave});
        return false;
    }
}

void TPassaggioF24::leggiRighiPrecedenti()
{
    // The columns of RX's lines of earlier editions: those the supply file stops on.
    m_righiPrecedenti.clear();
    // Without an RX row or a description of its supply columns there is nothing to check, and the
    // list stays empty, which Esegui takes as no obstacle.
    const TTelematicoQuadro *quadro = TelematicoDelQuadro(IdResQuadroRX);
    if (!m_conRX || !quadro)
        return;
    // colonne and nomi grow together, so that value i of the row read below finds its own
    // description. The pointers refer to the elements of quadro->NonTrasmesse.
    QList<const TColonnaNonTrasmessa *> colonne;
    QStringList nomi;
    for (const TColonnaNonTrasmessa &c : quadro->NonTrasmesse)
        if (qstrcmp(c.Motivo, "accertare") == 0) {
            colonne << &c;
            nomi << QString::fromLatin1(c.Colonna);
        }
    // With no names the select would have an empty column list and fail, which would stop the pass
    // for no reason.
    if (nomi.isEmpty())
        return;
    const QList<QVariantList> r = righe(QStringLiteral("select ") + nomi.join(u',') + QStringLiteral(" from ") + GetNomeTabellaRes(IdResQuadroRX) +
                                            QStringLiteral(" where key1 = ?"),
                                        {m_chiave}, int(nomi.size()));
    for (int i = 0; !r.isEmpty() && i < colonne.size(); ++i) {
        const TDecimale valore = TDecimale::DaVariant(r[0][i]);
        // Negative values count as well: anything but zero blocks the pass.
        if (!valore.IsZero())
            m_righiPrecedenti << QString::fromUtf8(colonne[i]->Descrizione) + QStringLiteral(" (valore ") + dueDecimali(valore) + u')';
    }
}

bool TPassaggioF24::Esegui()
{
    // State of an earlier run is cleared so that the same object can run again without showing old
    // warnings or writing a recalculation marker on the strength of old debts.
    m_avvisi.clear();
    m_idUsati.clear();
    m_debitiPassati = false;
    if (!leggiDichiarazione())
        return false;
    if (!m_righiPrecedenti.isEmpty()) {
        // What the pass would leave out it does not pass at all, as the supply file does not.
        m_log(QStringLiteral("Passaggio dati non eseguito: il quadro RX ha valori nei righi di edizioni precedenti."));
        ViewMessaggio(QStringList{QStringLiteral("Passaggio dati F24 non eseguito: nel quadro RX sono compilati righi di edizioni "
                                                 "precedenti, che il modello non ha:")} +
                          m_righiPrecedenti +
                          QStringList{QStringLiteral("Riportare ogni importo nel rigo del modello e ripetere il passaggio; l'archivio F24 "
                                                     "è rimasto come prima.")},
                      QString(), tmErrore);
        return false;
    }
    // Only a notice: the pass goes on, and without options it can still carry credits, provided no
    // RX debt exceeds its minimum.
    if (!m_conOpzioni)
        ViewMessaggio({QStringLiteral("Attenzione il quadro \"RAT - Rateizzazione delle imposte\" non è stato registrato")}, QString(),
                      tmInformazione);
    const QStringList senzaPiano = debitiSenzaPiano();
    if (!senzaPiano.isEmpty()) {
        // A pass without the debts would leave the archive with the credits alone, as if nothing
        // were due: nothing is passed until the plan is chosen.
        m_log(QStringLiteral("Passaggio dati non eseguito: manca il piano di rateizzazione dei debiti."));
        AvvisaFlagRateazione(senzaPiano);
        return false;
    }

    // The archive's tables held for the whole pass: a second workstation passing or editing the
    // same archive waits, and nothing is written without them.
    QList<TUniTable *> blocchi;
    // The tables are taken in a fixed order, stopping at the first one that cannot be had. Those
    // already locked are in blocchi and are released below whatever the outcome.
    bool ok = true;
    for (int id : {IdResDebitiF24, IdResCreditiF24, IdResUtilizziCreditiF24, IdResContribuentiF24}) {
        const QString nome = NomeTabellaArchivioF24(id);
        TUniTable *t = nome.isEmpty() ? nullptr : LockTabella(nome, QStringLiteral("Passaggio dati F24"), false);
        if (!t) {
            ok = false;
            break;
        }
        blocchi << t;
    }
    if (ok) {
        // Consolida is reached only if the transaction began and passaTutto succeeded. The block
        // ends livello before the locks are released, so another station never gets the tables in
        // the middle of this transaction.
        TLivelloTransazione livello;
        ok = livello.Iniziato() && passaTutto() && livello.Consolida();
    }
    for (TUniTable *t : blocchi)
        UnlockTabella(t);
    if (!ok) {
        m_log(QStringLiteral("Passaggio dati non eseguito: l'archivio F24 è rimasto come prima."));
        ViewMessaggio({QStringLiteral("Passaggio dati F24 non eseguito: l'archivio F24 è rimasto come prima.")}, QString(), tmErrore);
        return false;
    }
    // Shown only now, so that an open message does not keep the tables locked, and a failed pass
    // does not announce amounts that were not stored.
    for (const TAvviso &a : m_avvisi)
        ViewMessaggio(a.Righe, a.Titolo, a.Tipo);
    return true;
}

// Lists the debts that need a plan when none is chosen; empty when the flag is positive. The
// minimum types must match those of passaTutto: otherwise a debt could slip through here and be
// refused by PassaDebitoDichiarazione, and the user would see a failed pass instead of this list.
// With flag 0, an RX debt of 12,01 is listed and one of 12,00 is not.
QStringList TPassaggioF24::debitiSenzaPiano() const
{
    QStringList debiti;
    if (m_flag > 0)
        return debiti;
    // Only a debt the archive would keep needs the plan: one within its minimum is not stored.
    const auto conImporto = [&debiti](const QString &Descrizione, const TDecimale &Importo, int TipoMinimo) {
        if (Importo > MinimoDebitoF24(TipoMinimo))
            debiti << QStringLiteral("• ") + Descrizione + QStringLiteral(" - € ") + dueDecimali(Importo);
    };
    if (m_conOpzioni)
        conImporto(QStringLiteral("INTEG. IVA DA ISA - 6494"), m_ivaStudi, TipoMinimoIvaStudi);
    for (const TRigoRXF24 &r : RighiRX)
        if (m_conRX && r.Rigo > 0)
            conImporto(QString::fromUtf8(r.Descrizione), m_rx.value(colonnaRX(r.Rigo, 1)), TipoMinimoRX);
    return debiti;
}

// Needs the locks and the transaction of Esegui. It stops at the first debt or credit that fails,
// leaving earlier writes to be undone with the transaction.
bool TPassaggioF24::passaTutto()
{
    // The ISA VAT debt is passed even when it is zero, because that is how a debt stored by an
    // earlier pass gets deleted.
    if (m_conOpzioni) {
        TDebitoPassato iva;
        iva.TipoImposta = TipoImpostaIvaStudi;
        iva.Descrizione = QStringLiteral("INTEG. IVA DA ISA - 6494");
        iva.Importo = m_ivaStudi;
        iva.FlagRate = m_flag;
        iva.Rate = m_rate;
        iva.TipoMinimo = TipoMinimoIvaStudi;
        if (!PassaDebitoDichiarazione(iva))
            return false;
    }
    if (!m_conRX)
        return true;
    for (const TRigoRXF24 &r : RighiRX) {
        // An empty code starts with the terminating zero, so this test skips the credit of entries
        // that have none; their debt is still passed.
        if (*r.TributoCredito) {
            TCreditoPassato credito;
            credito.Tributo = QString::fromLatin1(r.TributoCredito);
            credito.Descrizione = QString::fromUtf8(r.Descrizione);
            credito.Importo = m_rx.value(colonnaRX(r.Rigo, 5));
            if (!PassaCreditoDichiarazione(credito))
                return false;
        }
        TDebitoPassato debito;
        debito.TipoImposta = r.TipoImposta;
        debito.Descrizione = QString::fromUtf8(r.Descrizione);
        debito.Importo = m_rx.value(colonnaRX(r.Rigo, 1));
        debito.FlagRate = m_flag;
        // Entries without RateScelte get a single instalment whatever number the user chose,
        // though they still carry the plan's flag.
        debito.Rate = r.RateScelte ? m_rate : 1;
        debito.TipoMinimo = TipoMinimoRX;
        if (r.CodiceRegione)
            debito.CodiceRegione = m_regione;
        if (!PassaDebitoDichiarazione(debito))
            return false;
    }
    // One marker for the whole pass, written inside the same transaction after the last debt.
    if (m_debitiPassati)
        SegnalaRicalcoloRateF24();
    return true;
}

// Makes sure the taxpayer has a row in the archive, adding one when it is missing, with empty
// names if the registry does not know the taxpayer. It returns true on both paths; failures come
// out as exceptions.
bool TPassaggioF24::esisteContribuente()
{
    const QString tabella = tabellaArchivio(IdResContribuentiF24, "Esiste_FRD");
    if (!righe(QStringLiteral("select key1 from ") + tabella + QStringLiteral(" where key1 = ?"), {m_chiave}, 1).isEmpty())
        return true;
    QString cognome, nome;
    const TSchedaAnagrafica scheda = GetAnagraficaUnica(GetCodFiscReale(m_chiave));
    if (scheda.Trovata) {
        cognome = scheda.Dati.Cognome_denominazione.trimmed();
        nome = scheda.Dati.Nome.trimmed();
    }
    inserisci(tabella, {{QStringLiteral("key1"), m_chiave}, {QStringLiteral("cognome"), cognome}, {QStringLiteral("nome"), nome}},
              "Esiste_FRD");
    return true;
}

// Brings the stored debt into line with the declaration. A debt held by a form whose amount
// changed is updated with a warning; otherwise an amount above the minimum is updated or inserted,
// and one within it is deleted if stored. Running it again with the same data finds the same row,
// so no duplicate arises. Exceptions are reported here and become false.
bool TPassaggioF24::PassaDebitoDichiarazione(const TDebitoPassato &Debito)
{
    if (!Debito.Importo.IsZero())
        m_log(QStringLiteral("• ") + Debito.Descrizione.toLower() + QStringLiteral(" - € ") + dueDecimali(Debito.Importo));
    const QString periodo = Debito.Periodo.isEmpty() ? AnnoImpostaF24() : Debito.Periodo;
    try {
        // The tax type is part of the key the debt is found by, so a missing one stops the pass
        // before this debt touches the archive.
        if (Debito.TipoImposta == 0)
            throw EEccezione(QStringList{QStringLiteral("errore interno (n. 1705)... contattare il servizio assistenza"), Debito.Importo.Testo(),
                                         m_chiave}
                                 .join(u'\n'));
        const QString tabella = tabellaArchivio(IdResDebitiF24, "PassaDebito_V12_x" EDIZIONE_ANNO);
        esisteContribuente();

        // The stored debt: found by the same key it is written with.
        QString sql = QStringLiteral("select key2, impostadeb");
        // Eleven columns, id_f24_0 to id_f24_10, which with key2 and impostadeb make the 13 asked
        // of righe below. The form ids therefore start at index 2; a change in this range must be
        // carried into that count and into the loop over the ids.
        for (int n = 0; n <= 10; ++n)
            sql += QStringLiteral(", id_f24_") + QString::number(n);
        sql += QStringLiteral(" from ") + tabella +
               QStringLiteral(" where key1 = ? and provenienz = ? and annoprove = ? and tipoimpost = ? and coalesce(matricolai, \"\") = ?");
        // A null matricolai counts as empty, so that rows stored without one still match a debt
        // whose Matricola is empty.
        QVariantList valori = {m_chiave, ProvenienzaDichiarazione, AnnoTabelleF24, Debito.TipoImposta, Debito.Matricola};
        if (Debito.TipoImposta == TipoImpostaConRegione) {
            sql += QStringLiteral(" and coalesce(codiceregi, \"\") = ?");
            valori << Debito.CodiceRegione;
        }
        // Ordered so that, should several rows match, the lowest key2 is the one used each time.
        const QList<QVariantList> trovati = righe(sql + QStringLiteral(" order by key2"), valori, 13);
        const bool trovato = !trovati.isEmpty();
        bool bloccato = false;
        TDecimale vecchio;
        int key2 = 0;
        if (trovato) {
            key2 = trovati[0][0].toInt();
            vecchio = TDecimale::DaVariant(trovati[0][1]);
            // A form sent telematically holds its debt like a blocked one.
            for (int n = 0; n <= 10 && !bloccato; ++n) {
                const QString id = trovati[0][2 + n].toString().trimmed();
                bloccato = Check_F24byID_Bloccato(m_chiave, id, m_oggi) || Check_F24byID_Inviato(m_chiave, id);
            }
        }
        const TDecimale minimo = MinimoDebitoF24(Debito.TipoMinimo);
        if (Debito.FlagRate <= 0 && Debito.Importo > minimo)
            // Esegui stops before any debt without a plan: one here is not passed, nor is the rest.
            throw EEccezione(QStringLiteral("Debito senza piano di rateizzazione (FLAG RATEAZIONE)"));
        // Shared by update and insert, so both write the same values. The ici_ and accise_ columns
        // are reset on each write. The id_f24_ columns are left out on purpose of the list: an
        // update thus keeps the links to the forms already made.
        const QList<std::pair<QString, QVariant>> colonne = {
            {QStringLiteral("provenienz"), ProvenienzaDichiarazione},
            {QStringLiteral("annoprove"), AnnoTabelleF24},
            {QStringLiteral("tipoimpost"), Debito.TipoImposta},
            {QStringLiteral("flagrate"), Debito.FlagRate},
            {QStringLiteral("codiceregi"), Debito.CodiceRegione},
            {QStringLiteral("reg_rip_"), 100},
            {QStringLiteral("impostadeb"), QVariant::fromValue(Debito.Importo)},
            {QStringLiteral("rate"), Debito.Rate},
            {QStringLiteral("periodo"), periodo},
            {QStringLiteral("matricolai"), Debito.Matricola},
            {QStringLiteral("ici_ravved"), QString()},
            {QStringLiteral("ici_immob"), QString()},
            {QStringLiteral("ici_accont"), QString()},
            {QStringLiteral("ici_saldo"), QString()},
            {QStringLiteral("ici_n_immo"), 0},
            {QStringLiteral("ici_detraz"), 0},
            {QStringLiteral("accise_pr"), QString()},
            {QStringLiteral("accise_mes"), QString()},
            {QStringLiteral("accise_id"), QString()},
        };
        // Tested before the minimum, so a held debt that changes is never deleted: with 100 stored
        // and 0 now declared, the row stays with amount 0 and its form links. A held debt with an
        // unchanged amount goes on to the branches below.
        if (bloccato && Debito.Importo != vecchio) {
            // The forms already hold the debt: the new amount is stored all the same, and the user told.
            aggiorna(tabella, colonne, m_chiave, key2, "PassaDebito_V12_x" EDIZIONE_ANNO);
            QStringList righeAvviso = {QStringLiteral("Le deleghe F24 contenenti il "), QStringLiteral("debito: ") + Debito.Descrizione,
                                       QStringLiteral("risultano BLOCCATE o con data antecedente!!"),
                                       QStringLiteral("il nuovo valore è pari a: ") + Debito.Importo.Testo(),
                                       QStringLiteral("mentre nell'archivio è presente: ") + vecchio.Testo(), QStringLiteral(" "),
                                       QStringLiteral("Si consiglia di sbloccare le deleghe non versate."), QStringLiteral(" ")};
            // A higher amount means that instalments already paid may be too low; a lower one that
            // they may be too high, with the excess to be declared in RX or VX.
            if (Debito.Importo > vecchio)
                righeAvviso << QStringLiteral("Nel caso di rate versate in misura inferiore, ") << QStringLiteral("verificare la situazione !!! ");
            else
                righeAvviso << QStringLiteral("Nel caso di rate versate in misura superiore compilare l'apposito quadro RX o VX (se IVA presentata "
                                              "autonoma), presente nella dichiarazione !!!");
            m_avvisi << TAvviso{righeAvviso, QString(), tmAttenzione};
        } else if (Debito.Importo > minimo) {
            if (trovato) {
                aggiorna(tabella, colonne, m_chiave, key2, "PassaDebito_V12_x" EDIZIONE_ANNO);
            } else {
                QList<std::pair<QString, QVariant>> nuove = {{QStringLiteral("key1"), m_chiave},
                                                             {QStringLiteral("key2"), prossimoElemento(tabella, m_chiave)}};
                inserisci(tabella, nuove + colonne, "PassaDebito_V12_x" EDIZIONE_ANNO);
            }
        } else if (trovato) {
            // The amount is now within the minimum: an RX debt stored as 50,00 and now 12,00 is
            // removed. If nothing was stored there is nothing to do.
            esegui(QStringLiteral("delete from ") + tabella + QStringLiteral(" where key1 = ? and key2 = ?"), {m_chiave, key2}, tabella,
                   "PassaDebito_V12_x" EDIZIONE_ANNO);
        }
        // Deleting a row can leave a gap in key2, so the elements are renumbered after each debt.
        // A key2 read before this call may no longer point to the same row.
        if (!RicompattaElementi(tabella, m_chiave))
            throw EEccezione(QStringLiteral("Rinumerazione dei debiti non riuscita"));
        // Set for zero or unchanged debts too: it tells that debts were processed, not that an
        // amount changed.
        m_debitiPassati = true;
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("PassaDebito_V12_x" EDIZIONE_ANNO),
                      {QStringLiteral("Chiave dichiarazione: ") + m_chiave, QStringLiteral("Debito: ") + Debito.Descrizione});
        return false;
    }
}

QString TPassaggioF24::nuovoIdUnico()
{
    // Two credits written in the same millisecond would share the time stamp, and the uses of one
    // would then reach the other: the next free millisecond is taken.
    const QString crediti = tabellaArchivio(IdResCreditiF24, "ScriviCreditoF24");
    QDateTime istante = m_orologio();
    for (;;) {
        QString id;
        DataOraCompatta(true, id, istante);
        // The set is looked at first and holds the ids already given in this pass, even if their
        // row is not written yet. The query has no filter on key1, so an id is unique among the
        // credits of all taxpayers.
        if (!m_idUsati.contains(id) &&
            righe(QStringLiteral("select key1 from ") + crediti + QStringLiteral(" where id_unico = ?"), {id}, 1).isEmpty()) {
            m_idUsati.insert(id);
            return id;
        }
        istante = istante.addMSecs(1);
    }
}

// Creates, updates or removes the stored credit of a tax code, tax year and matricola. Failures
// are thrown, not returned: PassaCreditoDichiarazione ignores the result and relies on its own
// catch.
bool TPassaggioF24::ScriviCreditoF24(const TCreditoPassato &Credito, bool Rimuovi)
{
    const QString tabella = tabellaArchivio(IdResCreditiF24, "ScriviCreditoF24");
    const QString anno = AnnoImpostaF24();
    const QList<QVariantList> trovati =
        righe(QStringLiteral("select key2, id_unico from ") + tabella +
                  QStringLiteral(" where key1 = ? and c_t_ = ? and anno = ? and coalesce(matricolai, \"\") = ? order by key2"),
              {m_chiave, Credito.Tributo, anno, Credito.Matricola}, 2);
    if (Rimuovi) {
        if (trovati.isEmpty())
            return true;
        // The uses are linked to the credit by id_unico, so they go first, while the id is still
        // at hand. A credit without an id has no uses to look for.
        const QString id = trovati[0][1].toString().trimmed();
        if (!id.isEmpty() && !RimuovoUtilizzoCrediti_byID(m_chiave, id))
            throw EEccezione(QStringLiteral("Eliminazione degli utilizzi del credito non riuscita"));
        esegui(QStringLiteral("delete from ") + tabella + QStringLiteral(" where key1 = ? and key2 = ?"), {m_chiave, trovati[0][0].toInt()},
               tabella, "ScriviCreditoF24");
        return true;
    }
    // For a positive 6099 credit, any answer other than "Sì" blocks automatic use with "X". The
    // column is written on updates too, so a credit that is not to be blocked loses an "X" set
    // before.
    QString blocca;
    if (Credito.Tributo == QLatin1String("6099") && Credito.Importo > TDecimale() &&
        ViewQueryMessaggioStd(QStringLiteral("Devo trasferire un credito iva di un importo pari a: ") + Credito.Importo.Testo() +
                                  QStringLiteral(" lo vuoi utilizzare automaticamente in compensazione?"),
                              QString(), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes)
        blocca = QStringLiteral("X");
    // All that an update changes. The other columns, id_unico among them, keep their stored
    // values, so uses already recorded stay linked to the credit.
    const QList<std::pair<QString, QVariant>> importi = {{QStringLiteral("provenienz"), ProvenienzaDichiarazione},
                                                         {QStringLiteral("importo"), QVariant::fromValue(Credito.Importo)},
                                                         {QStringLiteral("maximporto"), QVariant::fromValue(Credito.Importo)},
                                                         {QStringLiteral("blocca"), blocca}};
    if (!trovati.isEmpty()) {
        aggiorna(tabella, importi, m_chiave, trovati[0][0].toInt(), "ScriviCreditoF24");
        return true;
    }
    TCodiceTributoF24 tributo;
    Get_CT_versamenti(Credito.Tributo, tributo);
    QList<std::pair<QString, QVariant>> nuove = {
        {QStringLiteral("key1"), m_chiave},
        {QStringLiteral("key2"), prossimoElemento(tabella, m_chiave)},
        {QStringLiteral("datariferi"), m_oggi.toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("c_t_"), Credito.Tributo},
        {QStringLiteral("anno"), anno},
        {QStringLiteral("sezionef24"), tributo.Sezione},
        {QStringLiteral("maxdata"), MaxDataCreditiF24()},
        {QStringLiteral("comune"), QString()},
        {QStringLiteral("regione"), QString()},
        {QStringLiteral("sede_inps"), QString()},
        {QStringLiteral("matricolai"), Credito.Matricola},
        {QStringLiteral("periododal"), QString()},
        {QStringLiteral("periodoal"), QString()},
        {QStringLiteral("inailcc"), QString()},
        {QStringLiteral("inailrifer"), QString()},
        {QStringLiteral("inailnumer"), QString()},
        {QStringLiteral("ente"), QString()},
        {QStringLiteral("entecodice"), QString()},
        {QStringLiteral("rateazione"), tributo.Formato},
        {QStringLiteral("id_unico"), nuovoIdUnico()},
    };
    inserisci(tabella, nuove + importi, "ScriviCreditoF24");
    return true;
}

// Compares the new amount n with the stored amount o and with u, the part already used, then
// writes, removes or only warns. When it warns, the stored credit is left as it is and the pass
// goes on.
bool TPassaggioF24::PassaCreditoDichiarazione(const TCreditoPassato &Credito)
{
    if (!Credito.Importo.IsZero())
        m_log(QStringLiteral("• ") + Credito.Descrizione.toLower() + QStringLiteral(" - € ") + dueDecimali(Credito.Importo));
    try {
        const QString crediti = tabellaArchivio(IdResCreditiF24, "PassaCredito_V12_x" EDIZIONE_ANNO);
        const QString utilizzi = tabellaArchivio(IdResUtilizziCreditiF24, "PassaCredito_V12_x" EDIZIONE_ANNO);
        const QList<QVariantList> stored =
            righe(QStringLiteral("select importo, id_unico from ") + crediti +
                      QStringLiteral(" where key1 = ? and c_t_ = ? and anno = ? and coalesce(matricolai, \"\") = ? order by key2"),
                  {m_chiave, Credito.Tributo, AnnoImpostaF24(), Credito.Matricola}, 2);
        const TDecimale n = Credito.Importo;
        const TDecimale o = stored.isEmpty() ? TDecimale() : TDecimale::DaVariant(stored[0][0]);
        const QString id = stored.isEmpty() ? QString() : stored[0][1].toString().trimmed();
        TDecimale u;
        // Only uses dated before today or marked "X" in storico count as made; those dated today
        // or later do not stop a reduction. Without a stored id, u stays zero.
        if (!id.isEmpty()) {
            const QList<QVariantList> usati = righe(QStringLiteral("select sum(importo) from ") + utilizzi +
                                                        QStringLiteral(" where key1 = ? and ( data_rif < ? or storico = \"X\" ) and id_unico = ?"),
                                                    {m_chiave, m_oggi, id}, 1);
            if (!usati.isEmpty())
                u = TDecimale::DaVariant(usati[0][0]);
        }
        // Nothing changed, or nothing declared and nothing stored: the row is not rewritten, so
        // its blocca mark survives and the 6099 question is not asked again.
        if (n == o)
            return true;
        const auto avviso = [&](const QStringList &Consiglio) {
            QStringList r = {QStringLiteral("Gli utilizzi dei crediti con CT: ") + Credito.Tributo +
                                 QStringLiteral(" risultano BLOCCATI o utilizzati con data antecedente!!"),
                             QStringLiteral(" il nuovo valore è pari a: ") + n.Testo(),
                             QStringLiteral(" mentre nell'archivio è presente: ") + o.Testo(),
                             QStringLiteral(" risulta un utilizzo pari a: ") + u.Testo(), QStringLiteral(" ")};
            r << Consiglio << QStringLiteral("Nel caso di reale utilizzo verificare attentamente la situazione !!!");
            m_avvisi << TAvviso{r, QString(), tmAttenzione};
        };
        // With 500 stored: 600 is written outright. 300 is written if 200 was used, but with 400
        // used the user is warned and 500 stays. 0 removes the credit and its uses if none counts
        // as made, and otherwise only warns. A use equal to the new amount still allows the write.
        if (n > o) {
            ScriviCreditoF24(Credito, false);
        } else if (n.IsZero() || n.IsNegativo()) {
            if (u > TDecimale())
                avviso({QStringLiteral("Si consiglia di sbloccare le deleghe non versate dove è presente il credito "), QStringLiteral(" ")});
            else
                ScriviCreditoF24(Credito, true);
        } else if (u > n) {
            avviso({QStringLiteral("Si consiglia di sbloccare l'utilizzo dei crediti per tutte "), QStringLiteral("le deleghe non ancora versate."),
                    QStringLiteral(" ")});
        } else {
            ScriviCreditoF24(Credito, false);
        }
        if (!RicompattaElementi(crediti, m_chiave))
            throw EEccezione(QStringLiteral("Rinumerazione dei crediti non riuscita"));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("PassaCredito_V12_x" EDIZIONE_ANNO),
                      {QStringLiteral("Chiave dichiarazione: ") + m_chiave, QStringLiteral("Codice tributo: ") + Credito.Tributo});
        return false;
    }
}

// Only shows the message; it is Esegui that ends the pass. Debiti must already be display lines,
// as debitiSenzaPiano builds them with description and amount.
void TPassaggioF24::AvvisaFlagRateazione(const QStringList &Debiti)
{
    ViewMessaggio(QStringList{QStringLiteral("Non è stato inserito il campo FLAG RATEAZIONE!!"),
                              QStringLiteral("Passaggio dati F24 non eseguito: senza un piano di rateizzazione non si possono passare i "
                                             "debiti della dichiarazione:")} +
                      Debiti +
                      QStringList{QStringLiteral("Scegliere il piano nel quadro \"RAT - Rateizzazione delle imposte\", campo \"Codice del "
                                                 "piano\", poi ripetere il passaggio; l'archivio F24 è rimasto come prima.")},
                  VersionePassaggio, tmErrore);
}

// Leaves a marker, named by the declaration's key plus ".SFF", that the instalments must be
// recalculated. One already present is enough and is not written again; a failed write is thrown.
void TPassaggioF24::SegnalaRicalcoloRateF24()
{
    const QString marcatore = m_chiave + QStringLiteral(".SFF");
    if (!EsisteTraceLog(marcatore) && !ScriviTraceLog(marcatore, QStringLiteral("Devo effettuare ricalcolo Rate in F24")))
        throw EEccezione(QStringLiteral("Scrittura del segnale di ricalcolo delle rate non riuscita"));
}

bool PassaggioDatiF24(TLogForm &Form, const TPrgConfCurrDich &Dichiarazione)
{
    Form.AddText(QStringLiteral("Passaggio dati ") + VersionePassaggio + QStringLiteral(" (13.3.12)"));
    Form.AddText(QString());
    Form.AddText(QString());
    // The callback holds Form by reference, which is sound because passaggio ends with this
    // function while Form belongs to the caller.
    TPassaggioF24 passaggio(Dichiarazione, [&Form](const QString &Riga) { Form.AddText(Riga); });
    if (!passaggio.Esegui())
        return false;
    Form.AddText(QStringLiteral("Passaggio dati terminato... per continuare chiudere la finestra"));
    return true;
}

// Runs the pass in a log window. passato is a local captured by reference and read right after
// CreateLogForm, so the function given must have run by the time that call returns. In the final
// condition RicalcolaQuadroDebiti stands first so that it runs after a failed pass too; the result
// is true only if both succeeded.
bool EseguiPassaggioDatiF24(const TPrgConfCurrDich &Dichiarazione)
{
    // Without a real tax code nothing is opened, passed or recalculated.
    if (Dichiarazione.CodFiscReale.isEmpty())
        return false;
    bool passato = false;
    CreateLogForm([Dichiarazione, &passato](TLogForm &Form) { passato = PassaggioDatiF24(Form, Dichiarazione); }, false);
    // The plans of the debts as the pass left them; after a failed pass the archive is as before.
    return RicalcolaQuadroDebiti(Dichiarazione) && passato;
}
