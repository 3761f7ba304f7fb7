#include "app/core/principale/menuapp.h"

#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/fileini.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/semaforo.h"

#include <QDate>

namespace {

// The categories of the menu and their products in menu order (position, product code). The
// product list carries only this edition, which stands third among the tax returns.
struct TVoceCategoria {
    int Posizione;
    const char *Sigla;
};
struct TCategoria {
    const char *Nome;
    QList<TVoceCategoria> Voci;
};
const QList<TCategoria> categorie{
    {"*Dichiarazioni Fiscali", {{3, "KQW"}}},
};

// The date part of a "dd/mm/yyyy[ hh:mm:ss]" text; invalid when there is none.
QDate dataBreve(const QString &testo)
{
    QDate data;
    return LeggiData(testo.trimmed().section(QLatin1Char(' '), 0, 0), data) ? data : QDate();
}

void scriviMenu(TMemIniFile &ini, const QDate &dataExe)
{
    const auto &a = PrgConf.AppInfo;
    ini.Clear();
    ini.WriteString(QStringLiteral("$Globale"), QStringLiteral("DataUltModExe"),
                    dataExe.isValid() ? dataExe.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    ini.WriteString(QStringLiteral("$Globale"), QStringLiteral("ExeName"), a.ExeName);
    for (const TCategoria &c : categorie)
        for (const TVoceCategoria &v : c.Voci)
            ini.WriteString(QString::fromUtf8(c.Nome), QString::number(v.Posizione), QString::fromLatin1(v.Sigla));
    for (int i = 1; i <= NumeroApplicazioni; ++i) {
        const TApplicazione *p = GetApplicazione(i);
        if (!p)
            continue;
        const QString sigla = QString::fromLatin1(p->Sigla);
        ini.WriteString(sigla, QStringLiteral("Descr"), QString::fromUtf8(p->Descrizione));
        // Only this program's file is known here; the other products write their own row.
        if (sigla.compare(a.Sigla, Qt::CaseInsensitive) == 0)
            ini.WriteString(sigla, QStringLiteral("ExeName"), a.ExeName);
    }
}

} // namespace

void AggiornaFileMenuApp()
{
    const QString nomeFile = PrgConf.Apps.FileNameMenu;
    try {
        if (!AttendiSemaforo(QStringLiteral("Lettura file: ") + nomeFile))
            return;
        TRilascioSemaforo rilascio;
        const auto ini = OpenMemIniFile(nomeFile);
        if (!ini)
            return;
        const QDate dataExe = dataBreve(PrgConf.AppInfo.UltimaModifica);
        const QDate dataFile = dataBreve(ini->ReadString(QStringLiteral("$Globale"), QStringLiteral("DataUltModExe")));
        // A program at least as new wrote it; with no date of our own we cannot claim to be newer.
        if (dataFile.isValid() && (!dataExe.isValid() || dataFile >= dataExe))
            return;
        scriviMenu(*ini, dataExe);
        UpdateMemIniFile(ini.get());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiornaFileMenuApp"), QStringLiteral("Nome file: ") + nomeFile);
    }
}
