// Second process of the semaphore tests.
//   aiuto_semaforo tieni <file>               takes the semaphore, prints "preso", releases at a line on stdin
//   aiuto_semaforo attendi <file> <ms>        waits in the window (one attempt every <ms>), prints
//                                             "tentativo N" as the window counts, then the outcome
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/semaforo.h"
#include "foundation/ui/dialoghi/seminuseform.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = QApplication::arguments();
    if (a.size() < 3)
        return 2;
    PrgConf.FileSemaforo.NomeFile = a[2];
    if (a[1] == QLatin1String("tieni")) {
        if (!ApriSemaforo())
            return 1;
        std::printf("preso\n");
        std::fflush(stdout);
        std::string riga;
        std::getline(std::cin, riga);
        RilasciaSemaforo();
        return 0;
    }
    const int intervallo = a.size() > 3 ? a[3].toInt() : 1000;
    int tentativi = 0;
    ImpostaFinestraSemaforo([&](TAttesaSemaforo &attesa) {
        attesa.Intervallo = intervallo;
        QTimer conta;
        int mostrato = 0;
        QObject::connect(&conta, &QTimer::timeout, [&] {
            if (attesa.Tentativo == mostrato)
                return;
            mostrato = attesa.Tentativo;
            std::printf("tentativo %d\n", mostrato);
            std::fflush(stdout);
        });
        conta.start(5);
        const bool preso = SemInUseWFQt(attesa);
        tentativi = attesa.Tentativo;
        return preso;
    });
    const bool preso = AttendiSemaforo(QStringLiteral("Prova"));
    std::printf("esito %d tentativi %d\n", preso ? 1 : 0, tentativi);
    RilasciaSemaforo();
    return 0;
}
