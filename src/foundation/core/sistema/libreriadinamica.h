#pragma once
// Outside C libraries that the first window does not need are opened on first use, so a start maps
// and relocates only what it uses. Each one is a table of its functions (a struct of pointers named
// as the functions, filled by a routine listing them), resolved all together the first time it is
// asked for and never again; a library or function that cannot be found raises ELibreriaMancante,
// which names it in Italian, and the command that needed it fails through its own handler.
// Taking the table is thread-safe and, once loaded, costs one atomic read.

#include "foundation/core/messaggi/eccezioni.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ELibreriaMancante : public EEccezione {
public:
    // Libreria: what the user knows it as and what it is for; Dettaglio: the loader's text.
    ELibreriaMancante(const QString &Libreria, const QString &Dettaglio);
    QString NomeClasse() const override { return QStringLiteral("ELibreriaMancante"); }
    QString MessaggioUtente() const override;
    QString DettaglioTecnico() const override { return m_dettaglio; }

private:
    QString m_libreria, m_dettaglio;
};

// An opened library whose functions are being looked up: Simbolo raises when one is missing.
class TRisolutoreLibreria {
public:
    TRisolutoreLibreria(void *Maniglia, const QString &Libreria, const QByteArray &File)
        : m_maniglia(Maniglia), m_libreria(Libreria), m_file(File) {}
    void *Simbolo(const char *Nome) const;

private:
    void *m_maniglia;
    QString m_libreria;
    QByteArray m_file;
};

// Opens the file (a soname or a path; never closed) and hands it to Risolvi; raises
// ELibreriaMancante when it cannot be opened or a function is missing.
void ApriLibreriaDinamica(const QByteArray &File, const QString &Libreria,
                          const std::function<void(const TRisolutoreLibreria &)> &Risolvi);

// A table member for function F, of F's own type.
#define REDDITI_PUNTATORE_FUNZIONE(F) decltype(&::F) F = nullptr;
// The line of a filling routine (its resolver named r, its table t) that looks F up.
#define REDDITI_RISOLVI_FUNZIONE(F) t.F = reinterpret_cast<decltype(t.F)>(r.Simbolo(#F));

template <class TTabella>
class TLibreriaPigra {
public:
    using FRiempi = void (*)(TTabella &t, const TRisolutoreLibreria &r);

    TLibreriaPigra(QByteArray File, QString Libreria, FRiempi Riempi)
        : m_file(std::move(File)), m_libreria(std::move(Libreria)), m_riempi(Riempi) {}

    const TTabella &Funzioni()
    {
        if (const TTabella *t = m_tabella.load(std::memory_order_acquire))
            return *t;
        return carica();
    }

    // Tests: the next uses open File instead, until the returned value is given back to Ripristina
    // (a table already resolved stays valid for whoever holds it).
    struct TStato {
        const TTabella *Tabella;
        QByteArray File;
    };
    TStato Sostituisci(const QByteArray &File)
    {
        std::lock_guard<std::mutex> blocco(m_mutex);
        TStato prima{m_tabella.load(std::memory_order_relaxed), m_file};
        m_file = File;
        m_tabella.store(nullptr, std::memory_order_release);
        return prima;
    }
    void Ripristina(const TStato &Stato)
    {
        std::lock_guard<std::mutex> blocco(m_mutex);
        m_file = Stato.File;
        m_tabella.store(Stato.Tabella, std::memory_order_release);
    }

private:
    const TTabella &carica()
    {
        std::lock_guard<std::mutex> blocco(m_mutex);
        if (const TTabella *t = m_tabella.load(std::memory_order_relaxed))
            return *t;
        auto nuova = std::make_unique<TTabella>();
        ApriLibreriaDinamica(m_file, m_libreria, [&](const TRisolutoreLibreria &r) { m_riempi(*nuova, r); });
        m_caricate.push_back(std::move(nuova));
        m_tabella.store(m_caricate.back().get(), std::memory_order_release);
        return *m_caricate.back();
    }

    std::atomic<const TTabella *> m_tabella{nullptr};
    std::mutex m_mutex;
    std::vector<std::unique_ptr<TTabella>> m_caricate;
    QByteArray m_file;
    QString m_libreria;
    FRiempi m_riempi;
};
