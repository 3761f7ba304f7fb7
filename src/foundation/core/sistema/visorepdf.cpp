#include "foundation/core/sistema/visorepdf.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"

#include <QFileInfo>
#include <QProcess>

QStringList ArgomentiPdfPagina(const QString &Programma, const QString &NomeFile, int Pagina)
{
    const QString pagina = QString::number(Pagina);
    const QString modello = PrgConf.Impostazioni.Utente.ArgomentiPdfPagina.trimmed();
    if (!modello.isEmpty()) {
        QStringList argomenti = QProcess::splitCommand(modello);
        for (QString &a : argomenti)
            a.replace(QLatin1String("%p"), pagina).replace(QLatin1String("%f"), NomeFile);
        return argomenti;
    }
    const QString nome = QFileInfo(Programma).fileName().toLower();
    if (nome == u"evince" || nome == u"atril" || nome == u"xreader")
        return {QStringLiteral("--page-index=") + pagina, NomeFile};
    if (nome == u"okular")
        return {QStringLiteral("-p"), pagina, NomeFile};
    if (nome == u"zathura")
        return {QStringLiteral("-P"), pagina, NomeFile};
    if (nome == u"qpdfview")
        return {NomeFile + u'#' + pagina};
    if (nome == u"mupdf" || nome == u"mupdf-gl" || nome == u"mupdf-x11")
        return {NomeFile, pagina};
    return {};
}

bool ApriPdfAPagina(const QString &NomeFile, int Pagina)
{
    const QString impostato = PrgConf.Impostazioni.Utente.VisualizzatorePdf.trimmed();
    if (Pagina > 0) {
        QString programma = impostato;
        if (programma.isEmpty())
            GetProgrammaAssociato(QStringLiteral(".pdf"), programma);
        const QStringList argomenti = programma.isEmpty() ? QStringList() : ArgomentiPdfPagina(programma, NomeFile, Pagina);
        if (!argomenti.isEmpty())
            return EseguiProgrammaDesktop(programma, argomenti, 0) >= 0 || ApriDocumento(NomeFile);
    }
    if (impostato.isEmpty())
        return ApriDocumento(NomeFile);
    // The viewer is a program and the file one argument of it: no shell reads the name.
    return EseguiProgrammaDesktop(impostato, {NomeFile}, 0) >= 0;
}
