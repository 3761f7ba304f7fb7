// Another workstation making the supply file ("Generazione") of the verified declarations the test
// prepared in the archive, named as given, for the active intermediary given. Given a moment, it
// stops there for good until it is killed: a statement text (the first statement of the run that
// holds it), "scrittura" (the file written whole, before it takes its name) or "controllo" (the
// file handed to the control program, which otherwise answers "not run"):
//   aiuto_generazione sqlite|postgres <cartella sqlite> <database> <cartella> <nome> <intermediario> [<momento>]
// <cartella> holds the program's temporary folder and the telematic folders "telematici_temp",
// "telematici", "porting", "isa". Prints "A META" when it stops. PostgreSQL connects with the PG*
// environment variables.
#include "app/core/edizione/edizione.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/eventi.h"
#include "database/core/definizioni/resinfo.h"
#include "print/core/batchform.h"
#include "support/postazioneprova.h"
#include "telematic/core/fornitura/intermediario.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/invio/comanditelematico.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <cstdio>

namespace {

// The dialogs answered as the user would: the name typed into the question that asks for it, the
// default elsewhere; every text goes to the standard error.
class TMessaggiAiuto : public TInterfacciaMessaggi {
public:
    explicit TMessaggiAiuto(QString Nome) : m_nome(std::move(Nome)) {}
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(r.Contenuto));
        return r.ConInput ? TRispostaDialogo{100, false, m_nome} : TRispostaDialogo{r.IdPredefinito, false, {}};
    }
    void MostraMemo(const QStringList &Righe, const QString &, bool) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(Righe.join(u'\n')));
    }

private:
    QString m_nome;
};

void fermati()
{
    std::puts("A META");
    std::fflush(stdout);
    AttendiDiEssereUcciso();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 7)
        return 2;
    THandleEventParams eventi;
    EdizioneHandleEvent(MSG_INIT_APP, 0, 0, eventi);
    EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, eventi);
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")) ||
        !CreaResInfoList(PrgConf.NomeFileRes) || !InitDBMonitor())
        return 1;
    const QString cartella = a[4] + u'/';
    PrgConf.Dirs.Temp = cartella;
    PrgConf.Dirs.TelematiciTemp = cartella + QStringLiteral("telematici_temp/");
    PrgConf.Dirs.Telematici = cartella + QStringLiteral("telematici/");
    PrgConf.Dirs.Porting = cartella + QStringLiteral("porting/");
    PrgConf.Dirs.ISA = cartella + QStringLiteral("isa/");
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.SiglaTel = QStringLiteral(EDIZIONE_FORNITURA);
    PrgConf.AppInfo.Titolo = QStringLiteral("Redditi SP 2025");
    PrgConf.Impostazioni.Globale.DisabilitaSchedaAC = true;
    ImpostaIdProduttoreSoftware(QStringLiteral("PRDSFT80A01H501N"));
    if (!ImpostaIntermediarioAttivo(a[6]))
        return 1;
    TMessaggiAiuto host(a[5]);
    ImpostaInterfacciaMessaggi(&host);
    ImpostaFinestraBatch([](TBatchForm &f) {
        f.Apertura();
        f.SelDeselTutti(true);
        f.Elabora();
    });
    const QString momento = a.value(7);
    ImpostaPeerFornitura({[&momento](const QString &, const QString &) {
                              if (momento == QLatin1String("controllo"))
                                  fermati();
                              return -1;
                          },
                          {}});
    if (momento == QLatin1String("scrittura")) {
        QLoggingCategory::setFilterRules(QStringLiteral("redditi.telematico.scrittura.info=true"));
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &Contesto, const QString &) {
            if (qstrcmp(Contesto.category, "redditi.telematico.scrittura") == 0)
                fermati();
        });
    } else if (!momento.isEmpty() && momento != QLatin1String("controllo")) {
        FermaAllIstruzione(momento);
    }
    createlematicoKQW();
    ImpostaInterfacciaMessaggi(nullptr);
    FreeResInfoList();
    FreeLocks();
    FreeConnessioneSQLServer();
    // not stopped: the moment never came
    return momento.isEmpty() ? 0 : 3;
}
