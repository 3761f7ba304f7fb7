/*
 * Merges two supply files into one, and brings the records of the ISA transfer file into a
 * generated supply file. TUnisciTEL::Crea checks the inputs, UnisciDisk copies the first file and
 * adds the accepted records of the second, and Dealloca must follow only when UnisciDisk returned
 * true. UnisciFileTelematiciInFile builds the result in a work folder and copies it to its
 * destination after a check. UnisciTelematicoISA first gathers the records of the requested
 * declarants in a work file, then passes that file through the same merge. Records are matched by
 * declarant, and fields by module.
 */
#include "telematic/core/lettura/uniscitelematico.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/letturafornitura.h"
#include "telematic/core/invio/controlloscritti.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/recordtelematico.h"

#include <QDir>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace {

// The declarant of a record as the merge compares it.
QString dichiarante(const TTelemBuffer &Buffer)
{
    return LeggoAlfa(Buffer, 2, 16).trimmed();
}

// Declarant, type and module: the records whose fields make one module of a section.
QString chiaveModulo(const TTelemBuffer &Buffer)
{
    // One character of type, 16 of declarant and 8 of module make the 25 compared. They are not
    // trimmed, so blanks count in the key.
    return LeggoAlfa(Buffer, 1, 25);
}

// The codes of the fields a detail record begins (continuations of a text left out).
QStringList codiciCampi(const TTelemBuffer &Buffer)
{
    QStringList codici;
    for (int k = 0; k < SlotPerRecord; ++k) {
        const int posizione = PrimoSlotRecord + LunghezzaSlot * k;
        const QString codice = LeggoAlfa(Buffer, posizione, 8).trimmed();
        // The first slot without a code ends the record: slots after it are not looked at.
        if (codice.isEmpty())
            break;
        // The value starts right after the 8 characters of the code. A "+" there marks a
        // continuation, which repeats a code already counted.
        if (LeggoAlfa(Buffer, posizione + 8, 1) != QLatin1String("+"))
            codici << codice;
    }
    return codici;
}

// The two names are one file, or two files of the same bytes.
bool stessoContenuto(const QString &Nome1, const QString &Nome2)
{
    const QFileInfo a(Nome1), b(Nome2);
    // Both files must exist: canonicalFilePath gives an empty text for a missing one, and two
    // missing files would look the same. Crea tests this first.
    if (a.canonicalFilePath() == b.canonicalFilePath())
        return true;
    if (a.size() != b.size())
        return false;
    QFile f1(Nome1), f2(Nome2);
    // A file that cannot be opened counts as different; Crea then goes on to the check of the
    // files.
    if (!f1.open(QIODevice::ReadOnly) || !f2.open(QIODevice::ReadOnly))
        return false;
    // The sizes are equal here, so reaching the end of the first file is enough to end the
    // comparison, made in blocks of 1 MiB.
    while (!f1.atEnd())
        if (f1.read(1 << 20) != f2.read(1 << 20))
            return false;
    return true;
}

// The threshold is warning, so the information line in copiaFile appears only if logging rules
// enable it.
Q_LOGGING_CATEGORY(lcScritturaFornitura, "redditi.telematico.scrittura", QtWarningMsg)

// Sorgente copied byte for byte over Destinazione, which takes the new content only when whole.
void copiaFile(const QString &Sorgente, const QString &Destinazione)
{
    QFile in(Sorgente);
    if (!in.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Impossibile aprire il file: ") + Sorgente + QStringLiteral("\r\n") + in.errorString());
    TFileScritto out(Destinazione);
    out.Apri();
    while (!in.atEnd()) {
        const QByteArray blocco = in.read(1 << 16);
        // An empty block can mean the end or a failed read; only the error state tells them apart.
        // Without this test a failing read could pass for a complete copy.
        if (blocco.isEmpty() && in.error() != QFileDevice::NoError)
            throw EOSError(QStringLiteral("Impossibile leggere il file: ") + Sorgente + QStringLiteral("\r\n") + in.errorString());
        out.Scrivi(blocco);
    }
    qCInfo(lcScritturaFornitura) << "scritto" << Destinazione;
    out.Conferma();
}

} // namespace

TUnisciTEL::TUnisciTEL(const QString &NomeRisultato, const QString &NomeFileTemp, const QString &NomeFile1,
                       const QString &NomeFile2)
    : TCreaTelematico(NomeRisultato, NomeFileTemp, true, TELEMATICO), m_file1(NomeFile1), m_file2(NomeFile2)
{
}

// Gives a merge ready for UnisciDisk, or null after a message, so callers need not report a null
// result. SecondoDaTrasferimento changes only how the second file is checked.
std::unique_ptr<TUnisciTEL> TUnisciTEL::Crea(const QString &NomeRisultato, const QString &NomeFileTemp,
                                             const QString &NomeFile1, const QString &NomeFile2, bool SecondoDaTrasferimento)
{
    for (const QString &nome : {NomeFile1, NomeFile2})
        if (!QFileInfo(nome).isFile()) {
            const QString breve = QFileInfo(nome).fileName();
            // A name that is empty or ends with a slash has no file part, so the whole name is
            // shown instead.
            ViewMessaggioTesto(QStringLiteral("Manca il file: ") + (breve.isEmpty() ? nome : breve), QString(), tmErrore);
            return nullptr;
        }
    // A file merged with itself would carry every field twice.
    if (stessoContenuto(NomeFile1, NomeFile2)) {
        ViewMessaggio({QStringLiteral("Il secondo file è lo stesso del primo: l'unione non viene eseguita."),
                       QStringLiteral("File d'origine: ") + NomeFile1, QStringLiteral("File da unire: ") + NomeFile2},
                      QString(), tmErrore);
        return nullptr;
    }
    // Each input is checked as the generation checks the file it writes: whatever the result
    // holds, it came from a file that passed the same check.
    const TCodiciMappe codici = CodiciFornituraKQW();
    TLetturaFornitura fornitura;
    fornitura.Livello = TLivelloControllo::Tracciato;
    fornitura.Codici = &codici;
    fornitura.CodiceFornitura = PrgConf.AppInfo.SiglaTel;
    // The ISA program's transfer file is no supply file (records of its own, unsorted): its
    // structure; what it brings is checked in the result.
    TLetturaFornitura trasferimento;
    trasferimento.TestaECoda = TOpzioniControllo::Assenti;
    // The checks run in order and stop at the first refusal, so a bad first file spares the second
    // its check.
    if (!AccettaFileTelematico(NomeFile1, fornitura) ||
        !AccettaFileTelematico(NomeFile2, SecondoDaTrasferimento ? trasferimento : fornitura))
        return nullptr;
    return std::unique_ptr<TUnisciTEL>(new TUnisciTEL(NomeRisultato, NomeFileTemp, NomeFile1, NomeFile2));
}

// Works in three passes: the second file's fields are gathered, the first file is copied, then the
// second file's records are added. On false, the output may already hold records of the first file
// and must not be completed.
bool TUnisciTEL::UnisciDisk(bool ConsideroStudi)
{
    m_file1.Apri();
    m_file2.Apri();
    m_esclusi.clear();
    m_condivisi.clear();
    TAvanzamentoLettura avanzamento(QStringLiteral("Unione dei file telematici"));
    // The second file is read twice. With 100 and 40 records the total is 180, and the passes
    // start at 0, 40 and 140.
    const qint64 totale = m_file1.NumeroRecord() + 2 * m_file2.NumeroRecord();
    // A, B and Z records of the second file are never taken, as the result keeps those of the
    // first. Q, R, S and T need ConsideroStudi: an 'R' is refused when it is false and taken when
    // it is true.
    const auto preso = [ConsideroStudi](char tipo) {
        const bool studi = tipo == 'Q' || tipo == 'R' || tipo == 'S' || tipo == 'T';
        return !(studi && !ConsideroStudi) && tipo != 'A' && tipo != 'Z' && tipo != 'B';
    };
    // The fields the second file brings to each module: one the first file holds in the same
    // module would be written twice.
    QHash<QString, QSet<QString>> campiSecondo;
    for (qint64 r = 1; r <= m_file2.NumeroRecord(); ++r) {
        if (!avanzamento.Continua(r - 1, totale))
            return false;
        m_file2.Leggi(r, BufRec);
        if (preso(BufRec[0]))
            for (const QString &codice : codiciCampi(BufRec))
                campiSecondo[chiaveModulo(BufRec)].insert(codice);
    }
    const qint64 letti = m_file2.NumeroRecord();
    // The declarants of the first file, gathered while it is copied (the search of each record of
    // the second file in the first gives the same answer).
    QSet<QString> dichiaranti;
    for (qint64 r = 1; r <= m_file1.NumeroRecord(); ++r) {
        if (!avanzamento.Continua(letti + r - 1, totale))
            return false;
        m_file1.Leggi(r, BufRec);
        const QString codice = dichiarante(BufRec);
        dichiaranti.insert(codice);
        // A declarant already found in conflict is not compared again, so he is named once and his
        // other records cost no search.
        if (const auto it = campiSecondo.constFind(chiaveModulo(BufRec)); it != campiSecondo.cend() && !m_condivisi.contains(codice))
            for (const QString &campo : codiciCampi(BufRec))
                if (it->contains(campo)) {
                    m_condivisi << codice;
                    break;
                }
        // BufRec is both the buffer just read and the record written, so nothing may change it
        // between Leggi and this call.
        ScrivoRecordHd();
    }
    // Tested only after the whole first file has been read, so the message can count all the
    // declarants in conflict.
    if (!m_condivisi.isEmpty()) {
        constexpr int Elencati = 20;
        QStringList righe{QStringLiteral("I due file contengono gli stessi campi per questi dichiaranti: l'unione li "
                                         "scriverebbe due volte e non viene eseguita."),
                          QStringLiteral("File d'origine: ") + m_file1.NomeFile(),
                          QStringLiteral("File da unire: ") + m_file2.NomeFile()};
        righe << m_condivisi.mid(0, Elencati);
        // With 23 names, 20 are listed and the last line says that there are 3 others.
        if (m_condivisi.size() > Elencati)
            righe << QStringLiteral("... e altri %1.").arg(m_condivisi.size() - Elencati);
        ViewMessaggio(righe, QString(), tmErrore);
        m_file1.Chiudi();
        m_file2.Chiudi();
        return false;
    }
    // The set answers quickly whether a declarant is already noted; m_esclusi keeps the order in
    // which they appear in the second file.
    QSet<QString> esclusi;
    for (qint64 r = 1; r <= m_file2.NumeroRecord(); ++r) {
        if (!avanzamento.Continua(letti + m_file1.NumeroRecord() + r - 1, totale))
            return false;
        m_file2.Leggi(r, BufRec);
        const char tipo = BufRec[0];
        // B records pass here though they are never written: a declarant absent from the first
        // file is thus reported even if his B record is the only one considered.
        if (!preso(tipo) && tipo != 'B')
            continue;
        const QString codice = dichiarante(BufRec);
        if (!dichiaranti.contains(codice)) {
            if (!esclusi.contains(codice)) {
                esclusi.insert(codice);
                m_esclusi << codice;
            }
            continue;
        }
        if (tipo != 'B')
            ScrivoRecordHd();
    }
    // BufRec still holds the last record read from the second file; it is cleared so that its
    // content does not stay behind for later writing.
    PulisciBuffer();
    m_file1.Chiudi();
    m_file2.Chiudi();
    return true;
}

// The base version runs first, so the counters for the record types of a merge are written over
// what it prepared.
void TUnisciTEL::ScrivoRecordZ()
{
    TCreaTelematico::ScrivoRecordZ();
    ScrivoContatoriZ(TipiContatiRecordZUnione);
}

// Returns true only once the final file has been copied into place. Until then each failure leaves
// an existing NomeFinale as it was, because the merge and its check work on a file in the
// temporary folder.
bool UnisciFileTelematiciInFile(const QString &NomeFile1, const QString &NomeFile2, const QString &NomeFinale)
{
    try {
        // The result is checked under its own name before it replaces anything.
        const QString cartella = PrgConf.Dirs.Temp + QStringLiteral("unione/");
        if (!QDir().mkpath(cartella))
            throw EOSError(QStringLiteral("Impossibile creare la cartella ") + cartella);
        const QString risultato = cartella + QFileInfo(NomeFinale).fileName();
        std::unique_ptr<TUnisciTEL> unione =
            TUnisciTEL::Crea(risultato, PrgConf.Dirs.Temp + QStringLiteral("tempunisci"), NomeFile1, NomeFile2);
        if (!unione)
            return false;
        if (!unione->UnisciDisk(false)) {
            // If declarants are shared, UnisciDisk has already shown them; this message is for a
            // stop without any such conflict.
            if (unione->DichiarantiCondivisi().isEmpty())
                ViewMessaggioTesto(QStringLiteral("Unione interrotta: il file finale non è stato scritto."), QString(), tmInformazione);
            return false;
        }
        if (!unione->Dealloca(false))
            return false;
        // The list belongs to the merge object, so it is copied before reset() destroys that
        // object. The reset comes before the check so that the result is read after its writer is
        // gone.
        const QStringList esclusi = unione->DichiarantiEsclusi();
        unione.reset();
        if (!ControllaFileScritto(risultato))
            return false;
        copiaFile(risultato, NomeFinale);
        QFile::remove(risultato);
        // Shown only after the copy, since the text says that the final file has been written.
        if (!esclusi.isEmpty()) {
            constexpr int Elencati = 20;
            QStringList righe{QStringLiteral("Il file finale è stato scritto. Dichiaranti del secondo file assenti dal primo, "
                                             "i cui record non sono stati uniti:")};
            righe << esclusi.mid(0, Elencati);
            if (esclusi.size() > Elencati)
                righe << QStringLiteral("... e altri %1.").arg(esclusi.size() - Elencati);
            ViewMessaggio(righe, QString(), tmInformazione);
        }
        return true;
    } catch (const EAbort &) {
        // EAbort goes on to the caller without a message; its handler must stand before the
        // general one, which would otherwise report it and return false.
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("UnisciFileTelematici"),
                      {QStringLiteral("File d'origine: ") + NomeFile1, QStringLiteral("File da unire: ") + NomeFile2,
                       QStringLiteral("File finale: ") + NomeFinale});
        return false;
    }
}

void UnisciFileTelematici()
{
    const auto &finestra = FinestreTelematico().UnisciFiles;
    QString file1, file2, finale;
    // An unset window, a cancelled choice or one missing name ends the command before the wait
    // notice appears.
    if (!finestra || !finestra(file1, file2, finale) || file1.isEmpty() || file2.isEmpty() || finale.isEmpty())
        return;
    MostraAttesaAttenzione(QString());
    try {
        UnisciFileTelematiciInFile(file1, file2, finale);
    } catch (...) {
        // An EAbort passed on by the merge arrives here; the notice is closed before it goes
        // further, or it would stay on the screen.
        ChiudiAttesaAttenzione();
        throw;
    }
    ChiudiAttesaAttenzione();
}

QString NomeFileTelematicoISA2025()
{
    // The year is joined to the name at compile time, so EDIZIONE_ANNO must be a string literal.
    // The file name follows that macro, not the 2025 in the function's name.
    return PrgConf.Dirs.ISA + QStringLiteral("trasferito_isa_" EDIZIONE_ANNO ".txt");
}

bool EsisteFileTelematicoISA2025()
{
    return QFileInfo(NomeFileTelematicoISA2025()).isFile();
}

// Extracts the records of one declarant into NomeFile, byte for byte and in file order. False
// means no transfer file, no name, no matching record or an error that has been reported.
bool GetFileTelematicoISA2025(const QString &CodiceFiscale, const QString &NomeFile)
{
    if (!EsisteFileTelematicoISA2025())
        return false;
    if (NomeFile.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nome file telematico isa non assegnato."), QString(),
                       QStringLiteral("Funzione: GetFileTelematicoISA" EDIZIONE_ANNO), QStringLiteral("Codice fiscale: ") + CodiceFiscale},
                      QStringLiteral("Errore"), tmErrore);
        return false;
    }
    try {
        // The previous extract goes first, so a declarant without records does not leave an older
        // file that looks like his.
        if (QFile::exists(NomeFile))
            SafeDeleteFile(NomeFile);
        TFileTelematico isa(NomeFileTelematicoISA2025());
        isa.Apri();
        // Bytes beyond the last whole record mean a truncated file, which is refused before any
        // record is taken.
        if (isa.ByteResidui() != 0)
            throw EOSError(QStringLiteral("BlockRead: Read Error (il file termina con un record incompleto di %1 byte)")
                               .arg(isa.ByteResidui()));
        QByteArray presi;
        TTelemBuffer buffer;
        for (qint64 r = 1; r <= isa.NumeroRecord(); ++r) {
            isa.Leggi(r, buffer);
            // Letter case is ignored, but only the record's side is trimmed: CodiceFiscale must
            // come without blanks around it.
            if (dichiarante(buffer).compare(CodiceFiscale, Qt::CaseInsensitive) == 0)
                presi.append(buffer.data(), LunghezzaRecordTelematico);
        }
        if (presi.isEmpty())
            return false;
        ScriviFileIntero(NomeFile, presi);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("GetFileTelematicoISA" EDIZIONE_ANNO),
                      {QStringLiteral("Codice fiscale: ") + CodiceFiscale, QStringLiteral("Nome file: ") + NomeFile});
        // Removes what a failed write may have left, so that NomeFile does not exist after an
        // error.
        QFile::remove(NomeFile);
        return false;
    }
}

// NomeFile is a name inside the temporary folder, NomeFinale the full path of the result. With no
// codes the generated file is simply copied; otherwise the records found are merged into it. False
// means that there was nothing to merge, or that the merge was refused, stopped or failed.
bool UnisciTelematicoISA(const QString &NomeFile, const QString &NomeFinale, const QStringList &CodiciISA)
{
    const QString temp = PrgConf.Dirs.Temp;
    const QString isaTmp = temp + QStringLiteral("ISATMP");
    QString codice;  // the code being merged, for the error detail
    bool scritto = false;
    try {
        // The existence of this work file later decides whether there is something to merge, so
        // one left from an earlier run must not survive.
        if (QFile::exists(isaTmp))
            SafeDeleteFile(isaTmp);
        if (EsisteFileTelematicoISA2025()) {
            // The transfer file is read once, whatever the number of declarants: the records of
            // each, in the order of the file.
            TFileTelematico isa(NomeFileTelematicoISA2025());
            // Maps each declarant, in folded case, to his record numbers: if records 1 and 3 are
            // his and 2 is another's, his list is 1, 3.
            QHash<QString, QList<qint64>> recordISA;
            try {
                isa.Apri();
                if (isa.ByteResidui() != 0)
                    throw EOSError(QStringLiteral("BlockRead: Read Error (il file termina con un record incompleto di %1 byte)")
                                       .arg(isa.ByteResidui()));
                TTelemBuffer buffer;
                for (qint64 r = 1; r <= isa.NumeroRecord(); ++r) {
                    isa.Leggi(r, buffer);
                    recordISA[dichiarante(buffer).toCaseFolded()] << r;
                }
            } catch (const EAbort &) {
                throw;
            } catch (...) {
                ViewEccezione(QStringLiteral("GetFileTelematicoISA" EDIZIONE_ANNO), {QStringLiteral("Nome file: ") + isa.NomeFile()});
                // An index read only in part could merge a declarant incompletely. Once it is
                // emptied, each requested code is reported as not found and no work file is made.
                recordISA.clear();
            }
            TFileScritto uscita(isaTmp);
            QSet<QString> uniti;  // a declarant named twice has its records once
            TTelemBuffer buffer;
            for (const QString &cf : CodiciISA) {
                codice = cf;
                const QString chiave = cf.trimmed().toCaseFolded();
                if (uniti.contains(chiave))
                    continue;
                const QList<qint64> record = recordISA.value(chiave);
                if (record.isEmpty()) {
                    ViewMessaggio({QStringLiteral("Il file ISA non è stato trovato"), QStringLiteral("Codice fiscale: ") + cf,
                                   QStringLiteral("possibili cause:"),
                                   QStringLiteral("A) nel programma ISA non è stata inserita la posizione,"), QString(),
                                   QStringLiteral("B) nel frontespizio è stata erroneamente barrata la casella \"ISA\"")},
                                  QString(), tmInformazione);
                    // A missing declarant does not stop the others. He is not added to the set, so
                    // a code named twice without records is reported twice.
                    continue;
                }
                uniti.insert(chiave);
                // Opened at the first declarant found: when none has records, no work file is
                // written and the merge below is skipped.
                if (!uscita.isOpen())
                    uscita.Apri();
                for (const qint64 r : record) {
                    isa.Leggi(r, buffer);
                    uscita.Scrivi(QByteArray(buffer.data(), LunghezzaRecordTelematico));
                }
            }
            if (uscita.isOpen())
                uscita.Conferma();
        }
        MostraAttesaAttenzione(QStringLiteral("Fase finale di generazione (1)"));
        // Reached with the wait notice on show; each of the three branches either sets scritto or
        // leaves it false after a message.
        if (CodiciISA.isEmpty()) {
            copiaFile(temp + NomeFile, NomeFinale);
            scritto = true;
        } else if (QFile::exists(isaTmp)) {
            // The last argument has the work file checked as transfer records, without head and
            // tail. UnisciDisk gets true so that Q, R, S and T records are taken, and Dealloca
            // runs only after a complete merge.
            if (std::unique_ptr<TUnisciTEL> unione = TUnisciTEL::Crea(NomeFinale, QString(), temp + NomeFile, isaTmp, true))
                scritto = unione->UnisciDisk(true) && unione->Dealloca(true);
        } else {
            ViewMessaggio({QStringLiteral("Il file ISA non è stato trovato o elaborato"), QStringLiteral("possibili cause:"),
                           QStringLiteral("A) non è stato correttamente installato il programma fiscale ISA,"), QString(),
                           QStringLiteral("B) nel programma ISA non è stata inserita la posizione,"), QString(),
                           QStringLiteral("C) nel frontespizio è stata erroneamente barrata la casella \"ISA\"")},
                          QString(), tmInformazione);
        }
        ChiudiAttesaAttenzione();
        return scritto;
    } catch (const EAbort &) {
        ChiudiAttesaAttenzione();
        throw;
    } catch (...) {
        // Closes the notice before the error is shown, also when the failure came before it was
        // opened. The code reported is the last one the loop reached, and is empty if the loop
        // never started.
        ChiudiAttesaAttenzione();
        ViewEccezione(QStringLiteral("generazionetelematico"),
                      {QStringLiteral("Errore elaborando il codice fiscale:"), codice,
                       QStringLiteral("(verificare il flag ISA nel frontespizio)")});
        return false;
    }
}
