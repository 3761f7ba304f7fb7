// The detail records of TCreaTelematico: fields converted by their format codes into pending lines,
// the ".DEF" field maps that turn section rows into fields, and the packing of the lines into
// records of 75 slots.

#include "telematic/core/fornitura/createlematico.h"
#include "foundation/core/file/scritturafile.h"
#include "print/core/pdfdatelematico.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/valori/testi.h"
#include "telematic/core/fornitura/conversionitelematico.h"
#include "telematic/core/fornitura/formatidettaglio.h"
#include "telematic/core/lettura/controllofornitura.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int LunghezzaValore = 16;
constexpr int LunghezzaCampo = 24;  // code of 8 and value of 16
constexpr int CampiPerRecord = 75;
constexpr int PrimaPosizioneCampi = 90;

// The whole number at the head of a text, as the map's column is read: blanks ignored, the digits
// before the first other character; false when the text is not a number.
bool numeroIniziale(const QString &Testo, int &Valore)
{
    const QString t = Testo.trimmed();
    Valore = 0;
    qsizetype i = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128 && Valore < 100000)
        Valore = Valore * 10 + t[i++].digitValue();
    return !t.isEmpty() && i == t.size();
}

// A whole-euro field: an amount with decimals is rounded to the euro, halves away from zero
// (1234,50 gives 1235, -0,5 gives -1). A value without a comma is written as it is ("0000" of the
// O code included); a text that is not a number keeps what stands before its comma.
QString euroInteri(const QString &Valore)
{
    if (!Valore.contains(u','))
        return Valore;
    if (const std::optional<TDecimale> importo = LeggiNumeroDigitato(Valore))
        return importo->Arrotonda(0).Testo();
    return Valore.section(u',', 0, 0);
}

// Only blanks and the control characters that the record's character set turns into blanks.
bool spazio(QChar c)
{
    return c == u' ' || c.category() == QChar::Other_Control;
}

bool soloSpazi(const QString &Testo)
{
    return std::all_of(Testo.cbegin(), Testo.cend(), spazio);
}

// The value of a column (from 1) of a row as the maps read it: decimal comma, dd/mm/yyyy. A column
// the row lacks is reported and gives the empty text.
template <class R>
QString valoreColonna(const R &Riga, int Colonna, const QString &Tabella)
{
    if (Colonna < 1 || Colonna > Riga.FieldCount()) {
        ViewMessaggio({QStringLiteral("Numero campo non trovato"), QStringLiteral("Numero campo: ") + QString::number(Colonna),
                       QStringLiteral("Nome tabella: ") + Tabella},
                      QString(), tmInformazione);
        return QString();
    }
    return TestoColonna(Riga, Colonna - 1);
}

template <class R>
QString testoColonnaDettaglio(const R &Riga, int Indice)
{
    const QVariant v = Riga.Valore(Indice);
    if (Riga.Campo(Indice).Genere == TGenereCampo::gcData && !v.isNull())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return VariantToStrDef(v, QString());
}

// The record numbers of the rows in the order of their element number (key2), whatever order the
// server returned them in; rows of one element keep their order.
QList<int> RigheInOrdineDiElemento(TDataSet *Righe)
{
    QList<std::pair<qlonglong, int>> ordine;
    const int key2 = Righe->FindField(QStringLiteral("key2"));
    for (Righe->First(); !Righe->Eof(); Righe->Next())
        ordine.append({key2 < 0 ? 0 : Righe->Valore(key2).toLongLong(), Righe->RecNo()});
    std::stable_sort(ordine.begin(), ordine.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<int> righe;
    righe.reserve(ordine.size());
    for (const auto &elemento : ordine)
        righe.append(elemento.second);
    return righe;
}

} // namespace

QString TestoColonna(const TDataSet &Righe, int Indice)
{
    return testoColonnaDettaglio(Righe, Indice);
}

QString TestoColonna(const TRigaQuery &Riga, int Indice)
{
    return testoColonnaDettaglio(Riga, Indice);
}

QString ChiaveFileTelematico(const QString &Chiave)
{
    // One rule with the readers of the print copies.
    return ChiaveFileDiLavoro(Chiave);
}

QString TCreaTelematico::CartellaCopieDiStampa() const
{
    return CartellaCopie.isEmpty() ? PrgConf.Dirs.Temp : CartellaCopie;
}

void TCreaTelematico::copiaDiStampa(const QString &Estensione, const QByteArray &Dati, bool Sostituisci)
{
    // The copies live in the run's own temporary folder, are read back only by this run's print and
    // are deleted before the declaration is written again: work files, checked but not synced.
    const QString nome = CartellaCopieDiStampa() + ChiaveFileTelematico(m_dichiarazione.CodFiscEsteso) + QLatin1Char('.') + Estensione;
    if (Sostituisci)
        ScriviFileDiLavoro(nome, Dati);
    else
        AccodaAFileDiLavoro(nome, Dati);
}

enum class TCreaTelematico::TConversione : quint8 {
    Testo,           // as it is
    Euro,            // NU, NP: rounded to the euro
    Obbligatorio,    // O: NU, "0000" when empty or zero
    ZeroForzato,     // FZ: NU, "0" when empty
    Quota,           // VP, VN, NV, QU, Q
    Data,            // D, DT
    GiornoMese,      // D4
    MeseAnno,        // D6
    Casella,         // CB
    Decimale,        // $, PC
    TelefonoPrefisso,  // P
    TelefonoNumero,    // L
    Costante,        // C
    Sostituzione,    // UG
    Zeri,            // N2 to N11: zeros in front
    UltimaCifra,     // N1
    CodiceFiscale,   // CF, CN: in capitals
    Maiuscole,       // AN, PN, PR and the codes not listed: text in capitals
};

TCreaTelematico::TTrattamento TCreaTelematico::trattamento(QStringView Formato)
{
    using C = TConversione;
    const QStringView f = Formato.trimmed();
    // O and FZ are written as NU.
    if (f == u"O")
        return {C::Obbligatorio, 0, FormatoDettaglio(u"NU").Destra};
    if (f == u"FZ")
        return {C::ZeroForzato, 0, FormatoDettaglio(u"NU").Destra};
    const TFormatoDettaglio &d = FormatoDettaglio(f);
    TTrattamento t{C::Testo, 0, d.Destra, d.Segno, d.Codice};
    if (d.Genere == TGenereDettaglio::Testo || d.Genere == TGenereDettaglio::Provincia)
        t.Conversione = C::Maiuscole;
    else if (f == u"NU" || f == u"NP")
        t.Conversione = C::Euro;
    else if (f == u"VP" || f == u"VN" || f == u"NV" || f == u"QU" || f == u"Q")
        t.Conversione = C::Quota;
    else if (f == u"D4")
        t.Conversione = C::GiornoMese;
    else if (f == u"D6")
        t.Conversione = C::MeseAnno;
    else if (f == u"D" || f == u"DT")
        t.Conversione = C::Data;
    else if (f == u"CB")
        t.Conversione = C::Casella;
    else if (f == u"$" || f == u"PC")
        t.Conversione = C::Decimale;
    else if (f == u"P")
        t.Conversione = C::TelefonoPrefisso;
    else if (f == u"L")
        t.Conversione = C::TelefonoNumero;
    else if (f == u"C")
        t.Conversione = C::Costante;
    else if (f == u"UG")
        t.Conversione = C::Sostituzione;
    else if (f == u"N1")
        t.Conversione = C::UltimaCifra;
    else if (d.Genere == TGenereDettaglio::CodiceFiscale || d.Genere == TGenereDettaglio::CodiceNumerico)
        t.Conversione = C::CodiceFiscale;
    else if (d.Cifre > 1) {
        t.Conversione = C::Zeri;
        t.Cifre = d.Cifre;
    }
    return t;
}

void TCreaTelematico::Scrividettaglio(const QString &Num_Mod, const QString &Id, const QString &Dettaglio,
                                      const QString &Tipo, bool ACapo)
{
    if (ACapo) {
        rifiutaCaratteri(Num_Mod, Id, Dettaglio, Tipo);
        m_righe.push_back({Num_Mod, Id + QLatin1Char('+') + Dettaglio});
        return;
    }
    scriviCampo(Num_Mod, Id, Dettaglio, trattamento(Tipo), nullptr);
}

void TCreaTelematico::rifiutaCaratteri(const QString &Modulo, const QString &Id, const QString &Valore, const QString &Formato) const
{
    if (Target != TELEMATICO)
        return;
    if (const auto c = CarattereNonTrasmissibile(Valore))
        throw EValoreNonValido::DelCampo(Modulo, Id, Valore, Formato, *c);
}

void TCreaTelematico::scriviCampo(const QString &Modulo, const QString &Id, const QString &Dettaglio,
                                  const TTrattamento &Trattamento, const TRigaMappa *Linea)
{
    using C = TConversione;
    // A character that is not text stops the run (a tab pasted into a name would be written as a
    // blank); the print shows what it can.
    rifiutaCaratteri(Modulo, Id, Dettaglio, QString::fromLatin1(Trattamento.Formato));
    // Blanks (and, printing, control characters, which the record turns into blanks) are no value.
    QString valore = soloSpazi(Dettaglio) ? QString() : Dettaglio;
    // O and FZ fields are written even when empty or zero; an empty one as its zero, since blanks
    // are no number.
    if (Trattamento.Conversione == C::Obbligatorio) {
        if (valore.isEmpty() || valore == QLatin1String("0"))
            valore = QStringLiteral("0000");
    } else if (Trattamento.Conversione == C::ZeroForzato) {
        if (valore.isEmpty())
            valore = QStringLiteral("0");
    } else if (valore.isEmpty() || valore == QLatin1String("0") || valore == QLatin1String("0,000")) {
        return;
    }
    bool destra = Trattamento.Destra;
    switch (Trattamento.Conversione) {
    case C::Euro:
    case C::Obbligatorio:
    case C::ZeroForzato:
        valore = euroInteri(valore);
        // An amount under half a euro rounds to nothing: absent like a zero, O keeps its "0000".
        if (valore == QLatin1String("0") && Trattamento.Conversione == C::Euro)
            return;
        if (valore == QLatin1String("0") && Trattamento.Conversione == C::Obbligatorio)
            valore = QStringLiteral("0000");
        break;
    case C::Quota:
        valore = CheckQuota(valore);
        break;
    case C::GiornoMese:
        valore = TrasformoData(valore).left(4);
        break;
    case C::MeseAnno:
        valore = TrasformoData(valore).mid(2, 6);
        break;
    case C::Data:
        valore = TrasformoData(valore);
        break;
    case C::Casella:
        // a box of a column holding one of several codes is ticked by its own code only
        if (Linea && !Linea->Primo.isEmpty() && valore.trimmed().compare(Linea->Primo, Qt::CaseInsensitive) != 0) {
            if (Target == TELEMATICO && !Linea->Ammessi.contains(valore.trimmed(), Qt::CaseInsensitive))
                throw EValoreNonAmmesso(Modulo, Id, valore.trimmed(), Linea->Ammessi);
            return;
        }
        valore = QStringLiteral("1");
        break;
    case C::Decimale:
        valore = CheckDec(valore);
        break;
    case C::TelefonoPrefisso:
        valore = TrattaNumeroTelefono(valore, QStringLiteral("P"));
        break;
    case C::TelefonoNumero:
        valore = TrattaNumeroTelefono(valore, QStringLiteral("L"));
        break;
    case C::Costante:
        if (Linea) {
            valore = Linea->Primo;
            destra = Linea->DestraParametro;
        } else {
            valore = TrattaLinea();
            destra = ParametroADestra(TrattaLinea());
        }
        break;
    case C::Sostituzione: {
        const QString atteso = Linea ? Linea->Primo : TrattaLinea();
        const QString sostituto = Linea ? Linea->Secondo : TrattaLinea();
        destra = Linea ? Linea->DestraParametro : ParametroADestra(TrattaLinea());
        if (valore != atteso)
            return;
        valore = sostituto;
        break;
    }
    case C::Zeri:
        valore = PadSinistro(valore, Trattamento.Cifre, u'0');
        break;
    case C::UltimaCifra:
        if (valore.size() > 1)
            valore = valore.right(1);
        break;
    case C::CodiceFiscale:
        // Tax codes in capitals, whatever was typed.
        valore = valore.trimmed().toUpper();
        break;
    case C::Maiuscole:
        valore = valore.toUpper();
        break;
    case C::Testo:
        break;
    }
    // A value the Agency would refuse stops the run here, before the file is written; the print
    // shows it as it is.
    if (!Trattamento.Segno && Target == TELEMATICO && valore.startsWith(u'-'))
        throw EValoreNegativo(Modulo, Id, valore, QLatin1String(Trattamento.Formato));
    // Any other value the file's check would refuse (a text in a percentage, a date that does not
    // exist) stops it here too, naming the field; the values of the map's parameters are the map's.
    if (Target == TELEMATICO && Trattamento.Conversione != C::Costante && Trattamento.Conversione != C::Sostituzione) {
        const bool numero = Trattamento.Conversione == C::Obbligatorio || Trattamento.Conversione == C::ZeroForzato;
        const TFormatoDettaglio &formato = FormatoDettaglio(numero ? QStringLiteral("NU") : QString::fromLatin1(Trattamento.Formato));
        if (const auto e = ErroreValoreDettaglio(formato, valore))
            throw EValoreNonValido::DelCampo(Modulo, Id, Dettaglio, QLatin1String(formato.Codice), *e);
    }
    // The slot in one piece: code, the blanks of a right-aligned value, value.
    const qsizetype spazi = destra && Id.size() + valore.size() < LunghezzaCampo ? LunghezzaCampo - Id.size() - valore.size() : 0;
    QString campo;
    campo.reserve(Id.size() + spazi + valore.size());
    campo += Id;
    campo.resize(Id.size() + spazi, u' ');
    campo += valore;
    m_righe.push_back({Modulo, std::move(campo)});
}

EValoreNegativo::EValoreNegativo(const QString &Modulo, const QString &Codice, const QString &Valore, const QString &Formato)
    : EEccezione(QStringLiteral("Valore negativo ") + Valore + QStringLiteral(" nel campo ") + Codice + QStringLiteral(" (formato ") +
                 Formato + QStringLiteral(")")),
      m_modulo(Modulo), m_codice(Codice), m_valore(Valore), m_formato(Formato)
{
}

QString EValoreNegativo::MessaggioUtente() const
{
    // Line and column as the form names them: "RF4", column 1; a column with letters keeps them.
    const QString quadro = m_codice.left(2);
    QString rigo = m_codice.mid(2, 3), colonna = m_codice.mid(5, 3);
    while (rigo.size() > 1 && rigo.startsWith(u'0'))
        rigo.remove(0, 1);
    while (colonna.size() > 1 && colonna.startsWith(u'0'))
        colonna.remove(0, 1);
    // The value may be one the program computed: the message says what the file refuses and where,
    // and asks to correct it only when it was typed.
    return QStringLiteral("Quadro %1, rigo %1%2, colonna %3 (modulo %4): il valore %5 è negativo, ma il campo non ammette "
                          "valori negativi nel tracciato dell'Agenzia. Il file telematico non viene creato. Se l'importo è "
                          "stato digitato, correggerlo nel quadro; se è calcolato dal programma, il programma non sa ancora "
                          "trasmetterlo: segnalarlo all'assistenza con il dettaglio tecnico.")
        .arg(quadro, rigo, colonna, m_modulo, m_valore);
}

QString EValoreNegativo::DettaglioTecnico() const
{
    return QStringLiteral("Campo ") + m_codice + QStringLiteral(", formato ") + m_formato + QStringLiteral(", modulo ") + m_modulo +
           QStringLiteral(", valore ") + m_valore;
}

namespace {

// "Quadro RF, rigo RF4, colonna 1 (modulo 1)": line and column as the form names them; a column
// with letters keeps them.
QString doveNelModello(const QString &Codice, const QString &Modulo)
{
    QString rigo = Codice.mid(2, 3), colonna = Codice.mid(5, 3);
    while (rigo.size() > 1 && rigo.startsWith(u'0'))
        rigo.remove(0, 1);
    while (colonna.size() > 1 && colonna.startsWith(u'0'))
        colonna.remove(0, 1);
    return QStringLiteral("Quadro %1, rigo %1%2, colonna %3 (modulo %4)").arg(Codice.left(2), rigo, colonna, Modulo);
}

} // namespace

std::optional<QString> CarattereNonTrasmissibile(const QString &Valore)
{
    const qsizetype i = PrimoCarattereNonAmmesso(Valore);
    if (i < 0)
        return std::nullopt;
    return QStringLiteral("il valore contiene un carattere che non è testo, %1 alla posizione %2 (forse incollato da un altro "
                          "programma)")
        .arg(DescriviCarattere(Valore[i]))
        .arg(i + 1);
}

EValoreNonValido::EValoreNonValido(const QString &Dove, const QString &Valore, const QString &Difetto)
    : EEccezione(Dove + QStringLiteral(": ") + Difetto), m_dove(Dove), m_valore(Valore), m_difetto(Difetto)
{
}

EValoreNonValido EValoreNonValido::DelCampo(const QString &Modulo, const QString &Codice, const QString &Valore,
                                            const QString &Formato, const QString &Difetto)
{
    EValoreNonValido e(doveNelModello(Codice, Modulo), Valore, Difetto);
    e.m_dettaglio = QStringLiteral("Campo ") + Codice + QStringLiteral(", formato ") + (Formato.isEmpty() ? QStringLiteral("AN") : Formato) +
                    QStringLiteral(", modulo ") + Modulo;
    return e;
}

QString EValoreNonValido::MessaggioUtente() const
{
    return m_dove + QStringLiteral(": ") + m_difetto + QStringLiteral(" (valore \"") + TestoEsternoPerMessaggio(m_valore) +
           QStringLiteral("\"). Il file telematico non viene creato: correggere il valore e generarlo di nuovo.");
}

QString EValoreNonValido::DettaglioTecnico() const
{
    return (m_dettaglio.isEmpty() ? m_dove : m_dettaglio) + QStringLiteral(", valore ") + TestoEsternoPerMessaggio(m_valore);
}

EValoreNonAmmesso::EValoreNonAmmesso(const QString &Modulo, const QString &Codice, const QString &Valore, const QStringList &Ammessi)
    : EEccezione(QStringLiteral("Valore ") + Valore + QStringLiteral(" non ammesso nel campo ") + Codice + QStringLiteral(" (ammessi ") +
                 Ammessi.join(QStringLiteral(", ")) + QStringLiteral(")")),
      m_modulo(Modulo), m_codice(Codice), m_valore(Valore), m_ammessi(Ammessi)
{
}

QString EValoreNonAmmesso::MessaggioUtente() const
{
    QString rigo = m_codice.mid(2, 3);
    while (rigo.size() > 1 && rigo.startsWith(u'0'))
        rigo.remove(0, 1);
    return QStringLiteral("Quadro %1, rigo %1%2 (modulo %3): il valore \"%4\" non è fra quelli del campo (%5), che il modello "
                          "riporta ciascuno nella sua casella. Il file telematico non viene creato: correggere il valore e "
                          "generarlo di nuovo.")
        .arg(m_codice.left(2), rigo, m_modulo, m_valore, m_ammessi.join(QStringLiteral(", ")));
}

QString EValoreNonAmmesso::DettaglioTecnico() const
{
    return QStringLiteral("Campo ") + m_codice + QStringLiteral(", modulo ") + m_modulo + QStringLiteral(", valore ") + m_valore +
           QStringLiteral(", valori delle caselle della colonna ") + m_ammessi.join(QStringLiteral(", "));
}

void TCreaTelematico::ScrividettaglioSTR(const QString &Num_mod, const QString &Id, const QString &Dettaglio)
{
    static const TTrattamento testo = trattamento(u"");
    scriviTesto(Num_mod, Id, Dettaglio, testo, nullptr);
}

void TCreaTelematico::ScriviCampo(const QString &Modulo, const QString &Codice, const QString &Valore, QStringView Formato)
{
    scriviTesto(Modulo, Codice, Valore, trattamento(Formato), nullptr);
}

void TCreaTelematico::scriviTesto(const QString &Modulo, const QString &Id, const QString &Testo,
                                  const TTrattamento &Trattamento, const TRigaMappa *Linea)
{
    rifiutaCaratteri(Modulo, Id, Testo, QString::fromLatin1(Trattamento.Formato));
    // A value begins at its first character that is not a blank once written: a text of blanks
    // (and, printing, controls) only is no value (not even its continuations).
    qsizetype inizio = 0;
    while (inizio < Testo.size() && spazio(Testo[inizio]))
        ++inizio;
    const QString Valore = inizio == 0 ? Testo : Testo.mid(inizio);
    if (Valore.size() <= LunghezzaValore) {
        scriviCampo(Modulo, Id, Valore, Trattamento, Linea);
        return;
    }
    // the continuations of a text in capitals too
    const QString valore = Trattamento.Conversione == TConversione::Maiuscole ? Valore.toUpper() : Valore;
    scriviCampo(Modulo, Id, valore.left(LunghezzaValore), Trattamento, Linea);
    for (qsizetype i = LunghezzaValore; i < valore.size(); i += LunghezzaValore - 1)
        Scrividettaglio(Modulo, Id, valore.mid(i, LunghezzaValore - 1), QString(), true);
}

QList<TCreaTelematico::TRigaMappa> TCreaTelematico::mappa(const QString &Percorso)
{
    if (const auto it = m_mappe.constFind(Percorso); it != m_mappe.cend())
        return *it;
    QFile f(Percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Impossibile aprire il file ") + Percorso + QStringLiteral(": ") + f.errorString());
    const QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EOSError(QStringLiteral("Impossibile leggere il file ") + Percorso + QStringLiteral(": ") + f.errorString());
    // A map read with the same bytes by an earlier writer of the process (each print run has its
    // own) is not parsed again; one with a faulty line is, and reported again.
    struct TLetta {
        QByteArray dati;
        QList<TRigaMappa> righe;
    };
    thread_local QHash<QString, TLetta> lette;
    if (const auto it = lette.constFind(Percorso); it != lette.cend() && it->dati == dati) {
        m_mappe.insert(Percorso, it->righe);
        return it->righe;
    }
    QList<TRigaMappa> righe;
    int numero = 0;
    bool errori = false;
    QList<QByteArray> linee = dati.split('\n');
    if (!linee.isEmpty() && linee.last().isEmpty())
        linee.removeLast();  // after the last line's end
    for (const QByteArray &letta : std::as_const(linee)) {
        const QString linea = QString::fromUtf8(letta).remove(u'\r');
        ++numero;
        if (linea.size() < 8)
            continue;
        TRigaMappa r;
        Riga = linea;
        r.Codice = TrattaLinea();
        const QString colonna = TrattaLinea();
        if (!numeroIniziale(colonna, r.Colonna)) {
            errori = true;
            ViewMessaggio({QStringLiteral("Errore nella riga con id: ") + r.Codice + QStringLiteral(" nfile: ") +
                           QFileInfo(Percorso).fileName() + QStringLiteral(" riga: ") + QString::number(numero)},
                          QString(), tmErrore);
        }
        r.Formato = TrattaLinea().trimmed();
        r.Parametri = Riga;
        r.Trattamento = trattamento(r.Formato);
        // the parameters read once, as the field would read them from the rest of the line
        if (r.Trattamento.Conversione == TConversione::Costante) {
            r.Primo = TrattaLinea();
            r.DestraParametro = ParametroADestra(TrattaLinea());
        } else if (r.Trattamento.Conversione == TConversione::Sostituzione) {
            r.Primo = TrattaLinea();
            r.Secondo = TrattaLinea();
            r.DestraParametro = ParametroADestra(TrattaLinea());
        } else if (r.Trattamento.Conversione == TConversione::Casella) {
            r.Primo = TrattaLinea().trimmed();
        }
        righe << r;
    }
    // the values the boxes of one column take, for the value none of them takes
    for (TRigaMappa &r : righe)
        if (r.Trattamento.Conversione == TConversione::Casella && !r.Primo.isEmpty())
            for (const TRigaMappa &altra : std::as_const(righe))
                if (altra.Colonna == r.Colonna && altra.Trattamento.Conversione == TConversione::Casella && !altra.Primo.isEmpty())
                    r.Ammessi << altra.Primo;
    m_mappe.insert(Percorso, righe);
    if (lette.size() >= 256)
        lette.clear();
    if (!errori)
        lette.insert(Percorso, {dati, righe});
    else
        lette.remove(Percorso);
    return righe;
}

bool TCreaTelematico::conElementi(const QString &Tabella)
{
    if (const auto it = m_conElementi.constFind(Tabella); it != m_conElementi.cend())
        return *it;
    const bool elementi = EsisteCampo(Tabella, {QStringLiteral("key2")});
    m_conElementi.insert(Tabella, elementi);
    return elementi;
}

namespace {

// Writes the records of one field map; a failure other than the user's stop is told with the map
// and the table.
bool scriviConMappa(const QString &Percorso, const QString &Tabella, const std::function<bool()> &Scrivi)
{
    try {
        return Scrivi();
    } catch (const EAbort &) {
        throw;
    } catch (const EValoreNegativo &) {
        throw;  // told once, by the declaration that stops
    } catch (const EValoreNonAmmesso &) {
        throw;
    } catch (const EValoreNonValido &) {
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("createlematicodafile"),
                      {QStringLiteral("Nome file: ") + Percorso, QStringLiteral("Nome tabella: ") + Tabella});
        return false;
    }
}

} // namespace

bool TCreaTelematico::scriviDaMappa(const QString &Percorso, const QString &Tabella, const QString &Condizione, bool PerElemento,
                                    const std::function<bool(const TRigaQuery &, const QList<TRigaMappa> &)> &Scrivi)
{
    return scriviConMappa(Percorso, Tabella, [&] {
        const QList<TRigaMappa> linee = mappa(Percorso);
        const QString ordine = PerElemento && conElementi(Tabella) ? SQLOrderBy({QStringLiteral("key2")}, true) : QString();
        return ScorriQuery(SQLSelect({}) + SQLFrom(Tabella) + SQLWhere(Condizione) + ordine,
                           [&](const TRigaQuery &Riga) { return Scrivi(Riga, linee); });
    });
}

bool TCreaTelematico::scriviDaMappa(const QString &Percorso, const QString &Tabella, TDataSet *Righe,
                                    const std::function<void(TDataSet *, const QList<TRigaMappa> &)> &Scrivi)
{
    return scriviConMappa(Percorso, Tabella, [&] {
        Scrivi(Righe, mappa(Percorso));
        return true;
    });
}

bool TCreaTelematico::Crea_Dettaglio(const QString &NomeDelDrive, const QString &NomeFilediLavoro,
                                     const QString &Num_MODELLO, int Elemento)
{
    const QString percorso = PrgConf.Dirs.Temp + NomeDelDrive + QStringLiteral(".DEF");
    // A map the file store does not hold either is reported there, and then as a map not read.
    if (!m_mappe.contains(percorso) && !QFile::exists(percorso))
        FileTabellaToFile(NomeDelDrive + QStringLiteral(".DEF"), percorso);
    QString condizione = SQLCondizioneStringa(QStringLiteral("key1"), osUguale, m_dichiarazione.CodFiscEsteso);
    if (Elemento != 0)
        condizione += SQLAnd(SQLCondizioneIntero(QStringLiteral("key2"), osUguale, Elemento));
    // the first row only
    return scriviDaMappa(percorso, NomeFilediLavoro, condizione, false, [&](const TRigaQuery &Riga, const QList<TRigaMappa> &Linee) {
        for (const TRigaMappa &linea : Linee)
            scriviTesto(Num_MODELLO, linea.Codice, valoreColonna(Riga, linea.Colonna, NomeFilediLavoro), linea.Trattamento, &linea);
        return false;
    });
}

bool TCreaTelematico::Crea_Dettaglio(const QString &NomeDelDrive, const QString &NomeFilediLavoro, const QString &Num_MODELLO,
                                     TDataSet *Righe)
{
    const QString percorso = PrgConf.Dirs.Temp + NomeDelDrive + QStringLiteral(".DEF");
    if (!m_mappe.contains(percorso) && !QFile::exists(percorso))
        FileTabellaToFile(NomeDelDrive + QStringLiteral(".DEF"), percorso);
    return scriviDaMappa(percorso, NomeFilediLavoro, Righe, [&](TDataSet *Lette, const QList<TRigaMappa> &Linee) {
        Lette->First();
        if (Lette->Eof())
            return;
        for (const TRigaMappa &linea : Linee)
            scriviTesto(Num_MODELLO, linea.Codice, valoreColonna(*Lette, linea.Colonna, NomeFilediLavoro), linea.Trattamento, &linea);
    });
}

bool TCreaTelematico::Crea_DettaglioPerElemento(const QString &NomeDelDrive, const QString &NomeFilediLavoro)
{
    return Crea_DettaglioPerElemento(NomeDelDrive, NomeFilediLavoro, nullptr);
}

bool TCreaTelematico::Crea_DettaglioPerElemento(const QString &NomeDelDrive, const QString &NomeFilediLavoro, TDataSet *Letti)
{
    const QString percorso = PrgConf.Dirs.Temp + NomeDelDrive + QStringLiteral(".DEF");
    if (!m_mappe.contains(percorso) && !QFile::exists(percorso))
        FileTabellaToFile(NomeDelDrive + QStringLiteral(".DEF"), percorso);
    if (Letti)
        return scriviDaMappa(percorso, NomeFilediLavoro, Letti, [&](TDataSet *Righe, const QList<TRigaMappa> &Linee) {
            const QList<int> ordine = RigheInOrdineDiElemento(Righe);
            int modulo = 0;
            for (const auto &elemento : ordine) {
                Righe->First();
                Righe->MoveBy(elemento - 1);
                const QString m = QString::number(++modulo);
                for (const TRigaMappa &linea : Linee)
                    scriviTesto(m, linea.Codice, valoreColonna(*Righe, linea.Colonna, NomeFilediLavoro), linea.Trattamento, &linea);
            }
        });
    const QString condizione = SQLCondizioneStringa(QStringLiteral("key1"), osUguale, m_dichiarazione.CodFiscEsteso);
    int modulo = 0;
    return scriviDaMappa(percorso, NomeFilediLavoro, condizione, true, [&](const TRigaQuery &Riga, const QList<TRigaMappa> &Linee) {
        const QString m = QString::number(++modulo);
        for (const TRigaMappa &linea : Linee)
            scriviTesto(m, linea.Codice, valoreColonna(Riga, linea.Colonna, NomeFilediLavoro), linea.Trattamento, &linea);
        return true;
    });
}

bool TCreaTelematico::Crea_Dett_Elem(const QString &NomeDelDrive, const QString &NomeFilediLavoro, int Max_MODELLO,
                                     int Riga_Start, int)
{
    if (!QFile::exists(NomeDelDrive)) {
        ViewMessaggio({QStringLiteral("File di configurazione Telematico non trovato: ") + NomeDelDrive}, QString(), tmErrore);
        TerminaApplicazione(false, QString());
        throw EAbort();
    }
    const QString condizione = SQLCondizioneStringa(QStringLiteral("key1"), osUguale, m_dichiarazione.CodFiscEsteso);
    int modulo = 1, contatore = 0;
    return scriviDaMappa(NomeDelDrive, NomeFilediLavoro, condizione, true, [&](const TRigaQuery &Riga, const QList<TRigaMappa> &Linee) {
        if (contatore == Max_MODELLO) {
            ++modulo;
            contatore = 0;
        }
        ++contatore;
        const QString rigo = AddZeri(Riga_Start + contatore - 1, 3);
        for (const TRigaMappa &linea : Linee)
            scriviTesto(AddZeri(modulo, 3), linea.Codice.left(2) + rigo + linea.Codice.mid(5),
                        valoreColonna(Riga, linea.Colonna, NomeFilediLavoro), linea.Trattamento, &linea);
        return true;
    });
}

void TCreaTelematico::ScrivoGenerico()
{
    PulisciBuffer();
    // The pages of a return are printed from the copy a print run writes (it writes its own before
    // printing): a supply file writes none.
    QString copia;
    if (Target != TELEMATICO)
        copia.reserve(static_cast<qsizetype>(m_righe.size()) * 32);
    int contatore = 1;
    try {
        QString corrente;
        bool primo = true;
        for (const TRigaDettaglio &r : m_righe) {
            if (Target != TELEMATICO) {
                copia += r.Modulo;
                copia += QLatin1Char('|');
                copia += r.Campo;
                copia += QLatin1String("|\n");
                continue;
            }
            Num_Quadro = r.Modulo;
            if (primo) {
                corrente = Num_Quadro;
                primo = false;
            }
            if (Num_Quadro != corrente) {
                // a record filled to its last slot is written already: no empty one after it
                if (contatore > 1) {
                    ScrivoGenerico_Posizionale(corrente);
                    ScrivoRecordHd();
                }
                contatore = 1;
                corrente = Num_Quadro;
            }
            ScrivoBufferA(PrimaPosizioneCampi + LunghezzaCampo * (contatore - 1), LunghezzaCampo, r.Campo);
            if (++contatore > CampiPerRecord) {
                ScrivoGenerico_Posizionale(Num_Quadro);
                ScrivoRecordHd();
                contatore = 1;
            }
        }
        if (Target == TELEMATICO && contatore > 1) {
            ScrivoGenerico_Posizionale(Num_Quadro);
            ScrivoRecordHd();
        }
        if (Target != TELEMATICO)
            copiaDiStampa(Tipo_Record, copia.toUtf8(), false);
    } catch (...) {
        PulisciBuffer();
        throw;
    }
    PulisciBuffer();
}
