/*
 * Builds a supply file out of fixed-length records. Each record is composed in the shared buffer
 * BufRec, and ScrivoRecordHd moves it to a temporary file, noting its sort key and offset in
 * m_ordine. Dealloca then walks that index in order, copies the records to the result, adds record
 * Z and confirms the file. Record A has to be stored first, because Dealloca expects it at offset
 * 0 and the index does not hold it. With any target other than TELEMATICO there is no result file,
 * and just record B is kept, as a print copy.
 */
#include "telematic/core/fornitura/createlematico.h"

#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/scritturafile.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "telematic/core/fornitura/conversionitelematico.h"
#include "telematic/core/fornitura/intermediario.h"


#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

TCreaTelematico *TelematicoCorrente = nullptr;

namespace {

// Position of a record type in TipiRecordContati, which is also its slot in TotRecordRis: 'B'
// gives 0, 'D' gives 2. Types outside the list, such as 'A' and 'Z', give -1.
int indiceContatore(char Tipo)
{
    for (int i = 0; i < NumeroTipiRecordContati; ++i)
        if (TipiRecordContati[i] == Tipo)
            return i;
    return -1;
}

QString testoColonnaDataSet(TDataSet *DataSet, const char *Nome)
{
    return VariantToStrDef(GetValoreCampo(DataSet, QLatin1String(Nome), {}, false), QString());
}

} // namespace

TCreaTelematico::TCreaTelematico(const QString &NomeRisultato, const QString &NomeFile, bool CancelloRisultato,
                                 TargetTelematico ATarget)
    : Target(ATarget)
{
    const QString nomeFile = NomeFile.isEmpty() ? PrgConf.Dirs.Temp + QStringLiteral("FIL.TEL") : NomeFile;
    // Written and read back in place, record by record: never through a link another account put
    // at a name given.
    const int fd = ApriFileSulPosto(nomeFile, O_RDWR | O_CREAT | (CancelloRisultato ? O_TRUNC : 0));
    // Opening by descriptor gives QFile no path, so the name is set by hand for the error messages
    // that quote fileName().
    m_tof.setFileName(nomeFile);
    // AutoCloseHandle passes the descriptor to m_tof once the open succeeds; after a failed open
    // it still belongs to this code, hence the explicit close.
    if (!m_tof.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFCreateError(QStringLiteral("Impossibile creare il file ") + nomeFile + QStringLiteral(": ") + m_tof.errorString());
    }
    // When the file was not truncated, new records go after the old content; the index stores real
    // offsets, so it stays right in both cases.
    m_tof.seek(m_tof.size());
    if (Target == TELEMATICO) {
        m_ris = std::make_unique<TFileScritto>(NomeRisultato);
        m_ris->Apri();
        TempNomeFile = NomeRisultato;
    }
    PulisciBuffer();
}

TCreaTelematico::~TCreaTelematico()
{
    // A run that did not end leaves no result: the new file is dropped unless committed.
    if (m_ris)
        m_ris->Annulla();
    // The global is cleared only if it still points here, so destroying this object does not
    // unhook another writer set in the meantime.
    if (TelematicoCorrente == this)
        TelematicoCorrente = nullptr;
}

void TCreaTelematico::PulisciBuffer()
{
    ::PulisciBuffer(BufRec);
}

void TCreaTelematico::ScrivoBufferA(int Start, int Lung, const QString &Dettaglio)
{
    ::ScrivoBufferA(BufRec, Start, Lung, Dettaglio);
}

void TCreaTelematico::ScrivoBufferN(int Start, int Lung, const QString &Dettaglio)
{
    ::ScrivoBufferN(BufRec, Start, Lung, Dettaglio);
}

void TCreaTelematico::ScrivoBufferNN(int Start, int Lung, const QString &Dettaglio)
{
    ::ScrivoBufferNN(BufRec, Start, Lung, Dettaglio);
}

void TCreaTelematico::ScrivoBufferC(int Start, const QString &Dettaglio)
{
    ::ScrivoBufferC(BufRec, Start, Dettaglio);
}

QString TCreaTelematico::LeggoAlfa(int Da, int A) const
{
    return ::LeggoAlfa(BufRec, Da, A);
}

int TCreaTelematico::LeggoNum(int Da, int A) const
{
    return ::LeggoNum(BufRec, Da, A);
}

// Takes one field at a time from Riga: "a||b" gives "a", then an empty text, and leaves "b". A
// further call also returns empty but changes nothing, so an empty answer alone does not tell an
// empty field from the end of the separators.
QString TCreaTelematico::TrattaLinea()
{
    const qsizetype i = Riga.indexOf(u'|');
    if (i < 0)
        return {};
    const QString r = Riga.left(i);
    Riga.remove(0, i + 1);
    return r;
}

QString TCreaTelematico::VersioneTelematico()
{
    return PrgConf.AppInfo.UserName.toUpper();
}

QString TCreaTelematico::CodiceFiscaleRecord() const
{
    return GetCodFiscReale(m_dichiarazione.CodFiscEsteso).toUpper();
}

// The test is a plain substring search: with the filter "RF#RG#", the tag "RG#" is accepted, and
// so is any shorter text found inside it.
bool TCreaTelematico::ElaboroQuadro(const QString &ID) const
{
    return StringaElaborazione.isEmpty() || StringaElaborazione.contains(ID);
}

const std::vector<TCampoRecordA> &TracciatoRecordA()
{
    using G = TGenereCampoA;
    // Each variant is one bit, and a row is written when its mask shares a bit with the record's
    // variant. Rows may therefore reuse a position as long as their masks do not overlap: 84 is
    // the birth date for P and zeros for S. LIGHT takes just the rows marked T.
    constexpr quint8 P = RecordAPersona, S = RecordASocieta, F = P | S, T = F | RecordALight | RecordAL730;
    static const std::vector<TCampoRecordA> tracciato = {
        {21, 2, G::TipoUtente, "tipo_utent", T, "tipo del fornitore"},
        {23, 16, G::CodiceFiscale, "key1", T, "codice fiscale del fornitore"},
        {39, 24, G::Testo, "cognome", P, "cognome del fornitore"},
        {63, 20, G::Testo, "nome", P, "nome del fornitore"},
        {83, 1, G::Testo, "sesso", P},
        {84, 8, G::Data, "datadinasc", P},
        {84, 8, G::Numero, nullptr, S},
        {92, 40, G::Testo, "comunenasc", P},
        {132, 2, G::Testo, "provincian", P},
        {134, 40, G::Testo, "comune", P},
        {174, 2, G::Testo, "prov", P},
        {176, 35, G::Testo, "indirizzo", P},
        {211, 5, G::Numero, "cap", P},
        {211, 5, G::Numero, nullptr, S},
        {216, 60, G::Testo, "cognome", S, "denominazione del fornitore"},
        {276, 40, G::Testo, "comunel", S},
        {316, 2, G::Testo, "provl", S},
        {318, 35, G::Testo, "indirizzol", S},
        {353, 5, G::Numero, "capl", S},
        {353, 5, G::Numero, nullptr, P},
        {358, 40, G::Testo, "comune", S},
        {398, 2, G::Testo, "prov", S},
        {400, 35, G::Testo, "indirizzo", S},
        {435, 5, G::Numero, "cap", S},
        {435, 5, G::Numero, nullptr, P},
        {440, 40, G::Testo, "comunecaf", F},
        {480, 2, G::Testo, "provcaf", F},
        {482, 35, G::Testo, "indirizzoc", F},
        {517, 5, G::Numero, "capcaf", F},
        {39, 40, G::Testo, "comunecaf", RecordAL730},
        {79, 2, G::Testo, "provcaf", RecordAL730},
        {81, 35, G::Testo, "indirizzoc", RecordAL730},
        {116, 5, G::Numero, "capcaf", RecordAL730},
        {522, 8, G::Numero, nullptr, T},
        {530, 100, G::Testo, "spazio_ute", T},
    };
    return tracciato;
}

bool TCreaTelematico::ScrivoRecordA(const QString &IdDich, TipoRecordA Tipo)
{
    if (Target != TELEMATICO)
        return true;
    // Without an active intermediary, one is chosen here; if that fails, nothing has been put in
    // the buffer yet.
    if (CodiceIntermediarioAttivo.isEmpty() && !ImpostaIntermediarioAttivo(QString()))
        return false;
    PulisciBuffer();
    ScrivoBufferA(1, 1, QStringLiteral("A"));
    ScrivoBufferA(PosizioneCodiceFornitura, 5, IdDich);
    // From here on, every way out must pass through ChiudiQuery, and the columns must be read
    // before it.
    TUniQuery *q = EseguiQuery(SQLSelect({}) + SQLFrom(NomeTabellaDaIdRes(201)) +
                               SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, CodiceIntermediarioAttivo)));
    if (!q || q->IsEmpty()) {
        ChiudiQuery(q);
        PulisciBuffer();
        ViewMessaggio({QStringLiteral("Impossibile leggere i dati dell'intermediario: ") + CodiceIntermediarioAttivo,
                       QStringLiteral("Il file telematico non viene creato.")},
                      QStringLiteral("Errore"), tmErrore);
        return false;
    }
    q->First();
    // LIGHT and L730 come from the caller. For FULL the data decide: an empty "nome" means a
    // company, a filled one a natural person.
    const quint8 variante = Tipo == LIGHT  ? RecordALight
                            : Tipo == L730 ? RecordAL730
                            : testoColonnaDataSet(q, "nome").isEmpty() ? RecordASocieta
                                                                : RecordAPersona;
    for (const TCampoRecordA &campo : TracciatoRecordA()) {
        if (!(campo.Varianti & variante))
            continue;
        const QString valore = campo.Colonna ? testoColonnaDataSet(q, campo.Colonna) : QString();
        // The value is checked before it is written, and one bad character abandons the whole
        // record: the buffer is cleared and nothing reaches the temporary file.
        if (const auto carattere = CarattereNonTrasmissibile(valore)) {
            ChiudiQuery(q);
            PulisciBuffer();
            ViewMessaggio({QStringLiteral("Dati dell'intermediario ") + CodiceIntermediarioAttivo + QStringLiteral(", campo ") +
                               QLatin1String(campo.Colonna) + QStringLiteral(": ") + *carattere + QStringLiteral("."),
                           QStringLiteral("Il file telematico non viene creato: correggere il dato dell'intermediario e generarlo "
                                          "di nuovo."),
                           QString(), QStringLiteral("Dettaglio tecnico: valore ") + TestoEsternoPerMessaggio(valore)},
                          QStringLiteral("Errore"), tmErrore);
            return false;
        }
        switch (campo.Genere) {
        case TGenereCampoA::Testo:
            ScrivoBufferA(campo.Posizione, campo.Lunghezza, valore);
            break;
        case TGenereCampoA::CodiceFiscale:
            ScrivoBufferA(campo.Posizione, campo.Lunghezza, valore.trimmed().toUpper());
            break;
        case TGenereCampoA::Numero:
            ScrivoBufferN(campo.Posizione, campo.Lunghezza, valore);
            break;
        case TGenereCampoA::Data:
            ScrivoBufferN(campo.Posizione, campo.Lunghezza, TrasformoData(valore));
            break;
        case TGenereCampoA::TipoUtente:
            ScrivoBufferN(campo.Posizione, campo.Lunghezza, valore == QLatin1String("99") ? QStringLiteral("10") : valore);
            break;
        }
    }
    ChiudiQuery(q);
    ScrivoRecordHd();
    return true;
}

// Needs no intermediary: type and tax code are written only if the declarant has a registry card,
// otherwise those positions stay as PulisciBuffer left them. In print mode ScrivoRecordHd discards
// the record.
void TCreaTelematico::ScrivoRecordA_Fittizio(const QString &IdDich, const TPrgConfCurrDich &Dichiarazione)
{
    PulisciBuffer();
    ScrivoBufferA(1, 1, QStringLiteral("A"));
    ScrivoBufferA(PosizioneCodiceFornitura, 5, IdDich);
    if (GetAnagraficaUnica(Dichiarazione.CodFiscReale).Trovata) {
        ScrivoBufferA(21, 2, QStringLiteral("01"));
        ScrivoBufferA(23, 16, Dichiarazione.CodFiscReale.toUpper());
    }
    ScrivoBufferN(522, 8, QString());
    ScrivoRecordHd();
}

// Cards and cover-page row belong to one declaration, so they are dropped here before the next one
// can read them. Pending detail lines and m_dichiarazioneEsclusa are left as they are.
void TCreaTelematico::ImpostaDichiarazione(const TPrgConfCurrDich &Dichiarazione)
{
    m_dichiarazione = Dichiarazione;
    m_schede.clear();
    RigaFrontespizio.clear();
}

// A card that was not found is remembered too, so the search is not repeated within the
// declaration. An empty code is looked up each time and not stored.
TSchedaAnagrafica TCreaTelematico::Scheda(const QString &CodiceFiscale)
{
    if (const auto it = m_schede.constFind(CodiceFiscale); it != m_schede.cend())
        return *it;
    TSchedaAnagrafica s = GetAnagraficaUnica(CodiceFiscale);
    if (!CodiceFiscale.isEmpty())
        m_schede.insert(CodiceFiscale, s);
    return s;
}

bool TCreaTelematico::CaricaSchede(const QStringList &Codici)
{
    QStringList mancanti;
    for (const QString &c : Codici)
        if (!c.isEmpty() && !m_schede.contains(c))
            mancanti << c;
    if (LeggiAnagraficheUniche(mancanti, m_schede))
        return true;
    // A failed read may have filled in some of the cards. All those requested are removed, or
    // Scheda would take a partial card as already read.
    for (const QString &c : mancanti)
        m_schede.remove(c);
    return false;
}

// Leaves the record open in the buffer: the remaining fields are added afterwards, and
// ScrivoRecordHd stores it.
bool TCreaTelematico::ScrivoRecordB(const TPrgConfCurrDich &Dichiarazione)
{
    ImpostaDichiarazione(Dichiarazione);
    PulisciBuffer();
    ScrivoBufferA(1, 1, QStringLiteral("B"));
    return true;
}

void TCreaTelematico::ScrivoGenerico_Posizionale(const QString &)
{
}

void TCreaTelematico::ScrivoRecordZ()
{
    ScrivoBufferA(1, 1, QStringLiteral("Z"));
}

// Counters are nine positions apart: with Tipi "BC", 3 B records and 12 C records give 000000003
// at 16 and 000000012 at 25. Tipi must hold only types listed in TipiRecordContati, since the
// index is used unchecked, and the totals must already be counted.
void TCreaTelematico::ScrivoContatoriZ(QByteArrayView Tipi)
{
    ScrivoBufferN(2, 14, QStringLiteral("0"));
    int posizione = 16;
    for (const char tipo : Tipi) {
        ScrivoBufferN(posizione, 9, QString::number(TotRecordRis[indiceContatore(tipo)]));
        posizione += 9;
    }
}

void TCreaTelematico::ScrivoRecordHd()
{
    const char tipo = BufRec[0];
    const bool testaOCoda = tipo == 'A' || tipo == 'Z';
    // Records of an excluded declaration are dropped before they reach index or file, so they are
    // not counted either. A and Z belong to the whole supply and pass.
    if (Target == TELEMATICO && !testaOCoda && m_dichiarazioneEsclusa) {
        PulisciBuffer();
        return;
    }
    if (Target == TELEMATICO) {
        if (!testaOCoda) {
            // The offset is taken before the write, so it marks where this record begins.
            TRecordOrdinato r{{}, tipo, LeggoNum(18, 8), m_tof.pos()};
            // The key is the 16 bytes at positions 2 to 17, with ASCII letters raised to capitals
            // so that case does not split a declarant's records. The record itself keeps its own
            // case.
            for (std::size_t i = 0; i < r.CodiceFiscale.size(); ++i) {
                const char c = BufRec[i + 1];
                r.CodiceFiscale[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
            m_ordine.push_back(r);
        }
        // Cleared so that erroreTemporaneo does not report an error left by an earlier call.
        errno = 0;
        if (m_tof.write(BufRec.data(), LunghezzaRecordTelematico) != LunghezzaRecordTelematico)
            erroreTemporaneo(QStringLiteral("write"));
    } else if (tipo == 'B') {
        // The copy is replaced, not extended. Records of other types are simply discarded in this
        // mode.
        copiaDiStampa(QStringLiteral("B"), QByteArray(BufRec.data(), LunghezzaRecordTelematico), true);
    }
    PulisciBuffer();
}

// Writes straight to the result, past the temporary file and the index, so it must come after all
// the sorted records. In print mode there is no result and it raises.
void TCreaTelematico::RegistroRecordZ()
{
    if (!m_ris)
        throw EEccezione(QStringLiteral("Il file telematico non è aperto: ") + TempNomeFile);
    m_ris->Scrivi(QByteArray(BufRec.data(), LunghezzaRecordTelematico));
    PulisciBuffer();
}

// The pending lines are held in memory; no file is touched.
void TCreaTelematico::PuliscoFileTemporaneo()
{
    m_righe.clear();
}

// Call it right after the failed step, while errno and errorString still describe it. EIO stands
// in when the failure set no errno.
void TCreaTelematico::erroreTemporaneo(const QString &Passo)
{
    const int codice = errno != 0 ? errno : EIO;
    throw EErroreScrittura(m_tof.fileName(), codice, Passo + QStringLiteral("(") + m_tof.fileName() + QStringLiteral("): ") +
                                                         m_tof.errorString());
}

bool TCreaTelematico::Dealloca(bool SettoElementi)
{
    if (Target != TELEMATICO) {
        m_tof.close();
        return true;
    }
    // Common exit for a run without a result: drops the new file, closes the temporary one and
    // clears the buffer.
    const auto annulla = [this] {
        m_ris->Annulla();
        m_tof.close();
        PulisciBuffer();
    };
    if (m_interrotta) {
        annulla();
        ViewMessaggio({QStringLiteral("Il file telematico non è stato creato: una dichiarazione non è stata scritta per intero."),
                       QStringLiteral("Nome file: ") + TempNomeFile},
                      QStringLiteral("Errore"), tmErrore);
        return false;
    }
    try {
        TotRecordRis.fill(0);
        errno = 0;
        // Records may still sit in QFile's write buffer, so they are flushed before reading starts
        // again from the first.
        if (!m_tof.flush() || !m_tof.seek(0))
            erroreTemporaneo(QStringLiteral("flush"));
        // An empty file fails here as well, because the read comes back short.
        if (m_tof.read(BufRec.data(), LunghezzaRecordTelematico) != LunghezzaRecordTelematico || BufRec[0] != 'A') {
            annulla();
            ViewMessaggio({QStringLiteral("Manca il record di testa (A): il file telematico non è stato creato."),
                           QStringLiteral("Nome file: ") + TempNomeFile},
                          QStringLiteral("Errore"), tmErrore);
            return false;
        }
        m_ris->Scrivi(QByteArray(BufRec.data(), LunghezzaRecordTelematico));
        // Types compare by character code, not by their order in TipiRecordContati: for one
        // declarant, E comes before P although the list has P first. Within a type, modules go up
        // by number, and the offset settles ties in order of writing.
        std::stable_sort(m_ordine.begin(), m_ordine.end(), [](const TRecordOrdinato &a, const TRecordOrdinato &b) {
            if (const int c = std::memcmp(a.CodiceFiscale.data(), b.CodiceFiscale.data(), a.CodiceFiscale.size()); c != 0)
                return c < 0;
            if (a.Tipo != b.Tipo)
                return a.Tipo < b.Tipo;
            if (a.Modulo != b.Modulo)
                return a.Modulo < b.Modulo;
            return a.Posizione < b.Posizione;
        });
        for (const TRecordOrdinato &r : m_ordine) {
            // A type without a counter is still copied to the result; it just adds to no total.
            if (const int i = indiceContatore(r.Tipo); i >= 0)
                ++TotRecordRis[i];
            // records already in order are read on without a seek, from the file's buffer
            if ((m_tof.pos() != r.Posizione && !m_tof.seek(r.Posizione)) ||
                m_tof.read(BufRec.data(), LunghezzaRecordTelematico) != LunghezzaRecordTelematico)
                throw EOSError(QStringLiteral("Lettura del file temporaneo non riuscita: ") + m_tof.fileName());
            // Overwrites the three positions from 26 with the module number used for sorting, so
            // module 2 becomes 002.
            if (SettoElementi)
                ScrivoBufferN(26, 3, QString::number(r.Modulo));
            m_ris->Scrivi(QByteArray(BufRec.data(), LunghezzaRecordTelematico));
        }
        m_tof.close();
        // The buffer still holds the last record copied, and ScrivoRecordZ here sets only position
        // 1, so without this clearing old data would end up in record Z.
        PulisciBuffer();
        ScrivoRecordZ();
        RegistroRecordZ();
        // Comes last: any failure before this point leads to annulla, and no result appears under
        // the final name.
        m_ris->Conferma();
        return true;
    } catch (const EAbort &) {
        // EAbort goes on to the caller without a message, after the same cleaning up.
        annulla();
        throw;
    } catch (...) {
        // Any other failure, including those raised by erroreTemporaneo above, is shown here and
        // becomes a false answer.
        ViewEccezione(QStringLiteral("donetelematico"), {QStringLiteral("Nome file: ") + TempNomeFile});
        annulla();
        return false;
    }
}
