/*
 * Opens the archive with libzip, reads the wanted entries into a map, and goes on to create the
 * folder and write the files when the reading has succeeded as a whole. Failures met along the way
 * are shown through segnala and answered with false, while an exception is reported by the outer
 * catch. Expected names that the archive lacks are no failure: a caller that needs them all must
 * compare Estratte with Nomi.
 */
#include "property/core/servizi/estrazionezip.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDir>
#include <QFile>

#include "foundation/core/sistema/funzionizip.h"

#include <map>
#include <memory>

namespace {

// Lets unique_ptr close an open entry on each way out of the loop body, the early returns
// included; it goes out of scope before the archive handle that it was opened from.
struct TChiudiVoce {
    void operator()(zip_file_t *f) const { Zip().zip_fclose(f); }
};

void segnala(const QString &NomeFileZip, const QString &Testo)
{
    ViewMessaggio({QStringLiteral("L'archivio ricevuto dal servizio non può essere usato."), QString(),
                   QStringLiteral("Dettaglio tecnico: ") + Testo + QStringLiteral(" (archivio ") + NomeFileZip + QLatin1Char(')')},
                  QString(), tmErrore);
}

} // namespace

bool EstraiVociAttese(const QString &NomeFileZip, const QString &Cartella, const QStringList &Nomi, qint64 LimiteVoce,
                      QStringList &Estratte)
{
    Estratte.clear();
    try {
        int errore = 0;
        std::unique_ptr<zip_t, TChiudiZip> z(Zip().zip_open(QFile::encodeName(NomeFileZip).constData(), ZIP_RDONLY, &errore));
        if (!z) {
            segnala(NomeFileZip, QStringLiteral("Zip().zip_open: errore ") + QString::number(errore));
            return false;
        }
        // Read every expected entry into memory first: a refused archive writes nothing.
        std::map<QString, QByteArray> contenuti;
        const zip_int64_t voci = Zip().zip_get_num_entries(z.get(), 0);
        for (zip_int64_t i = 0; i < voci; ++i) {
            const char *nome = Zip().zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (!nome)
                continue;
            const QString n = QString::fromUtf8(nome);
            // The comparison is exact and case-sensitive on the whole name. When an archive
            // repeats a name, the first readable entry wins and later ones are skipped.
            if (!Nomi.contains(n) || contenuti.count(n))
                continue;
            std::unique_ptr<zip_file_t, TChiudiVoce> f(Zip().zip_fopen_index(z.get(), zip_uint64_t(i), 0));
            if (!f) {
                segnala(NomeFileZip, QStringLiteral("Voce non leggibile: ") + n);
                return false;
            }
            QByteArray dati;
            char blocco[65536];
            for (;;) {
                const zip_int64_t letti = Zip().zip_fread(f.get(), blocco, sizeof blocco);
                if (letti < 0) {
                    segnala(NomeFileZip, QStringLiteral("Voce danneggiata: ") + n);
                    return false;
                }
                if (letti == 0)
                    break;
                // Checked before the append, so dati never grows past the limit. With a limit of
                // 100000 and two full blocks, 65536 passes and 131072 is refused; an entry of
                // exactly 100000 bytes is accepted.
                if (dati.size() + letti > LimiteVoce) {
                    segnala(NomeFileZip, QStringLiteral("Voce oltre il limite di ") + QString::number(LimiteVoce) +
                                             QStringLiteral(" byte: ") + n);
                    return false;
                }
                dati.append(blocco, qsizetype(letti));
            }
            contenuti[n] = dati;
        }
        if (!QDir().mkpath(Cartella)) {
            segnala(NomeFileZip, QStringLiteral("Cartella non creata: ") + Cartella);
            return false;
        }
        for (const auto &[nome, dati] : contenuti) {
            QString errore;
            if (!ScriviFileIntero(QDir(Cartella).filePath(nome), dati, errore)) {
                segnala(NomeFileZip, errore);
                return false;
            }
            // Added after each successful write, so when a later file fails Estratte still names
            // those already in place.
            Estratte << nome;
        }
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("EstraiVociAttese"), QStringLiteral("Archivio: ") + NomeFileZip);
        return false;
    }
}
