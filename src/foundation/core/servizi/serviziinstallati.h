#pragma once
// The check that every entry of the service structures was installed. Each structure lists its
// entries once, beside its accessor (a routine VociVuote), and asserts its own size with
// ContaVoci, so an entry added without being listed fails the build. main() asks every list after
// installing the subsystems and refuses to start while an entry is empty: an entry that nobody
// installed would otherwise be found only when a user clicks and nothing happens.

#include <QString>
#include <QStringList>

#include <functional>

// The names of the empty entries of one structure, as "Struttura.Voce".
class TVociServizio {
public:
    explicit TVociServizio(const QString &Struttura) : struttura(Struttura) {}

    template <typename F>
    TVociServizio &Voce(const char *Nome, const F &Funzione)
    {
        if (!Funzione)
            vuote << struttura + QLatin1Char('.') + QLatin1String(Nome);
        return *this;
    }

    QStringList Vuote() const { return vuote; }

private:
    QString struttura;
    QStringList vuote;
};

// True when the structure is exactly N entries (every std::function has one size).
template <typename S>
constexpr bool ContaVoci(int N)
{
    return sizeof(S) == static_cast<size_t>(N) * sizeof(std::function<void()>);
}

// Lists the entry by its member name.
#define VOCE_SERVIZIO(Servizi, Nome) Voce(#Nome, (Servizi).Nome)

// Shows the error that the program cannot start without the listed entries; false when some are
// listed (nothing shown when the list is empty).
bool ServiziCompleti(const QStringList &Vuote);
