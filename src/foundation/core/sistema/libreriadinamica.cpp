#include "foundation/core/sistema/libreriadinamica.h"

#include <dlfcn.h>

namespace {
QString frase(const QString &Libreria)
{
    return QStringLiteral("Non è possibile usare la libreria %1: non è installata o non è quella attesa. "
                          "L'operazione non è stata eseguita; reinstallare il programma o il pacchetto "
                          "della libreria.")
        .arg(Libreria);
}
} // namespace

// The message read where only the text travels (an error string) carries the detail under its heading.
ELibreriaMancante::ELibreriaMancante(const QString &Libreria, const QString &Dettaglio)
    : EEccezione(frase(Libreria) + QStringLiteral("\nDettaglio tecnico: ") + Dettaglio), m_libreria(Libreria),
      m_dettaglio(Dettaglio)
{
}

QString ELibreriaMancante::MessaggioUtente() const
{
    return frase(m_libreria);
}

void *TRisolutoreLibreria::Simbolo(const char *Nome) const
{
    dlerror();
    void *indirizzo = dlsym(m_maniglia, Nome);
    if (!indirizzo) {
        const char *errore = dlerror();
        throw ELibreriaMancante(m_libreria, QStringLiteral("funzione %1 assente in %2: %3")
                                                .arg(QLatin1String(Nome), QString::fromLocal8Bit(m_file),
                                                     errore ? QString::fromLocal8Bit(errore) : QStringLiteral("nessun indirizzo")));
    }
    return indirizzo;
}

void ApriLibreriaDinamica(const QByteArray &File, const QString &Libreria,
                          const std::function<void(const TRisolutoreLibreria &)> &Risolvi)
{
    void *maniglia = dlopen(File.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!maniglia) {
        const char *errore = dlerror();
        throw ELibreriaMancante(Libreria, QStringLiteral("dlopen(%1): %2")
                                              .arg(QString::fromLocal8Bit(File),
                                                   errore ? QString::fromLocal8Bit(errore) : QString()));
    }
    Risolvi(TRisolutoreLibreria(maniglia, Libreria, File));
}
