/*
 * Builds the field objects of one section's mask and finds them again by position, id, section or
 * column. Costruisci reads the table and mask definitions, takes the layout plan from a
 * process-wide cache or works it out anew, and lets creaCampi turn each planned field into a
 * TMaskObj. The plan may be shared between builds, but the field objects belong to the mask and
 * are replaced at each build, so pointers handed out before are no longer valid. The look-ups scan
 * in definition order and return the first match.
 */
#include "masks/core/finestra/maschera.h"

#include "masks/core/definizione/definizionemaschera.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <tuple>

namespace {

// The plans worked out in this process, by section: a mask opened again, or recalculated for
// every declaration, finds its plan here while the table definition (by the number of its
// content) and the mask definition's text are those it was worked out from. Only the GUI thread
// builds masks.
struct TPianoNoto {
    // VersioneRes, Caption, FileMsk, TestoMsk and Cartella are the inputs of the plan, and
    // Costruisci reuses Piano only when all five are equal. It also fills the struct by position,
    // so the order of the members matters.
    quint64 VersioneRes = 0;
    QString Caption, FileMsk, TestoMsk, Cartella;
    TPianoMaschera Piano;
};

// Keyed by section alone: a plan worked out from newer definitions replaces the older one.
QHash<int, TPianoNoto> &pianiNoti()
{
    static QHash<int, TPianoNoto> piani;
    return piani;
}

} // namespace

QList<TResInfoData> CampiTabellaDaRes(int IdRes, const TMemIniFile &Res)
{
    QList<TResInfoData> campi;
    const QStringList sezioni = Res.ReadSectionsRipetute();
    // Starts at 1 because the first section holds the general keys and is not a column.
    for (int i = 1; i < sezioni.size(); ++i) {
        const QString s = sezioni[i];
        // The column's keys are read in one pass (the first of a repeated key counts, as in the
        // file's own look-ups): a column asks for a score of them, and a section has hundreds.
        QHash<QString, QString> valori;
        // Only the first equals sign splits a line, so "Formula=a=b" gives the value "a=b". Lines
        // without one, or with nothing before it, are skipped.
        for (const QString &riga : Res.ReadSectionValues(s))
            if (const qsizetype uguale = riga.indexOf(u'='); uguale > 0)
                if (const QString chiave = riga.left(uguale).toCaseFolded(); !valori.contains(chiave))
                    valori.insert(chiave, riga.mid(uguale + 1));
        // A missing key answers nullopt, which keeps it apart from a key that is present with an
        // empty value.
        campi << LeggiResInfoData(IdRes, s, true, [&valori](const QString &chiave) -> std::optional<QString> {
            const auto valore = valori.constFind(chiave.trimmed().toCaseFolded());
            if (valore == valori.cend())
                return std::nullopt;
            return *valore;
        });
    }
    return campi;
}

QString NomeFileHelpCampi(const QString &NomeFileRes)
{
    const QFileInfo f(NomeFileRes);
    // The extension is cut together with its dot: "q1.res" has a suffix of 3 characters, 4 are
    // removed and the result is "q1.hfc". A name without an extension just gets ".hfc" added.
    const QString base = f.suffix().isEmpty() ? NomeFileRes : NomeFileRes.left(NomeFileRes.size() - f.suffix().size() - 1);
    return base + QStringLiteral(".hfc");
}

TMaschera::TMaschera() = default;
TMaschera::~TMaschera() = default;

TMaskObj *TMaschera::Campo(int Indice) const
{
    // An index outside the list gives nullptr, so callers can probe without checking the count.
    return Indice >= 0 && Indice < NumeroCampi() ? m_campi[size_t(Indice)].get() : nullptr;
}

QList<TMaskObj *> TMaschera::CampiInOrdine() const
{
    QList<TMaskObj *> campi;
    for (const auto &c : m_campi)
        if (c->HaControllo())
            campi << c.get();
    // Sorted by page, line, label and then the length of the prefix, not its text. The sort is
    // stable, so fields with equal positions keep their definition order.
    std::stable_sort(campi.begin(), campi.end(), [](const TMaskObj *a, const TMaskObj *b) {
        const TPosizioneCampo &x = a->LabelLink, &y = b->LabelLink;
        return std::make_tuple(x.Pagina, x.Riga, x.Etichetta, x.Prefisso.size()) <
               std::make_tuple(y.Pagina, y.Riga, y.Etichetta, y.Prefisso.size());
    });
    return campi;
}

TMaskObj *TMaschera::GetMaskObj(int IdMask) const
{
    for (const auto &c : m_campi)
        if (c->IdMask() == IdMask)
            return c.get();
    return nullptr;
}

TMaskObj *TMaschera::CercaMaskObjPerSezione(const QString &Sezione) const
{
    for (const auto &c : m_campi)
        if (c->ResInfoData().Section.compare(Sezione, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

int TMaschera::GetIdMaskByNomeCampo(const QString &NomeCampo) const
{
    // Fields without a column name are passed over, so an empty name finds nothing and gives -1.
    for (const auto &c : m_campi)
        if (!c->NomeCampo().isEmpty() && c->NomeCampo().compare(NomeCampo, Qt::CaseInsensitive) == 0)
            return c->IdMask();
    return -1;
}

void TMaschera::AssignDefaultValues()
{
    for (const auto &c : m_campi)
        c->AssignDefaultValues();
}

void TMaschera::Costruisci(int IdRes, bool Ricalcolo, TProgressForm *Progresso)
{
    m_ricalcolo = Ricalcolo;
    // An unknown section raises here, before the plan and the fields of an earlier build are
    // touched.
    TResInfo *res = GetResInfo(IdRes, 2);
    if (!res)
        GeneraEccezione(QStringLiteral("IdRes: ") + QString::number(IdRes) + QStringLiteral(" non trovato"));
    const QString caption = res->MemIniFile().ReadString(QStringLiteral("globale"), QStringLiteral("Titolo")).trimmed();
    const QString fileMsk = res->GetFileMSK();
    QString testoMsk;
    bool mskLetto = true;
    // A read failure is shown and the build goes on with an empty text. mskLetto then keeps the
    // cached plan from being used and the resulting plan from being stored.
    try {
        testoMsk = GetTestoFileTabella(fileMsk);
    } catch (...) {
        mskLetto = false;
        ViewEccezioneTesto(QStringLiteral("SetMaskMemIniFile"), QStringLiteral("Nome file: ") + fileMsk);
    }
    if (Progresso) {
        Progresso->ImpostaCaption(caption);
        Progresso->ImpostaTitolo(caption);
        Progresso->ImpostaFooter(QStringLiteral("Elabora sezioni"), 20);
    }
    if (Progresso)
        Progresso->ImpostaFooter(QStringLiteral("Elabora descrizioni"), 40);
    std::unique_ptr<TMemIniFile> help;
    const QString fileHelp = NomeFileHelpCampi(res->NomeFileRes());
    // A missing help file is normal and passes without a message; one that cannot be read is
    // reported and the fields are built without help.
    if (!Ricalcolo) {
        try {
            if (EsisteFileTabella(fileHelp))
                help = FileTabellaToMemIni(fileHelp);
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("AssegnaHelpCampi"), QStringLiteral("Nome file: ") + fileHelp);
        }
    }
    m_idRes = IdRes;
    // The version number stands for the content of the table definition, so that content need not
    // be compared. The base folder is part of the test because CostruisciPiano receives it.
    const quint64 versioneRes = res->MemIniFile().Versione();
    const auto noto = pianiNoti().constFind(IdRes);
    if (mskLetto && noto != pianiNoti().cend() && noto->VersioneRes == versioneRes && noto->Caption == caption &&
        noto->FileMsk == fileMsk && noto->TestoMsk == testoMsk && noto->Cartella == PrgConf.Dirs.Base) {
        m_piano = noto->Piano;
    } else {
        TDefinizioneMaschera msk;
        msk.NomeFile = fileMsk;
        // A parsing error leaves in msk whatever was loaded up to that point, and the plan is made
        // from it.
        try {
            msk.CaricaTesto(testoMsk);
        } catch (...) {
            mskLetto = false;
            ViewEccezioneTesto(QStringLiteral("SetMaskMemIniFile"), QStringLiteral("Nome file: ") + fileMsk);
        }
        m_piano = CostruisciPiano(IdRes, caption, CampiTabellaDaRes(IdRes, res->MemIniFile()), msk, PrgConf.Dirs.Base);
        // a mask definition read only in part is worked out again next time, with its message
        if (mskLetto)
            pianiNoti().insert(IdRes, {versioneRes, caption, fileMsk, testoMsk, PrgConf.Dirs.Base, m_piano});
    }
    if (Progresso)
        Progresso->ImpostaFooter(QStringLiteral("Elabora campi"), 80);
    creaCampi(help.get());
    if (Progresso)
        Progresso->ImpostaFooter(QStringLiteral("Elaborazione completata"), 100);
}

void TMaschera::CostruisciDaDefinizioni(int IdRes, const QString &Caption, const QList<TResInfoData> &CampiTabella,
                                        const TDefinizioneMaschera &Msk, const TMemIniFile *HelpCampi)
{
    // This route neither reads nor fills the plan cache, so the definitions passed in cannot
    // affect masks built from the file store.
    m_idRes = IdRes;
    m_piano = CostruisciPiano(IdRes, Caption, CampiTabella, Msk, PrgConf.Dirs.Base);
    creaCampi(HelpCampi);
}

void TMaschera::creaCampi(const TMemIniFile *Help)
{
    // Destroys the previous field objects before the new ones are made.
    m_campi.clear();
    for (const TCampoPiano &c : m_piano.Campi) {
        auto campo = std::make_unique<TMaskObj>(c.Def, c.TipoInput);
        if (c.HaControllo) {
            campo->CreateControl();
            campo->Sezione = c.Posizione.Pagina;
            campo->LabelLink = c.Posizione;
        }
        m_campi.push_back(std::move(campo));
    }
    // A separate pass, run when all the field objects exist and have their page and marker.
    for (const auto &c : m_campi)
        if (c->TipoInput() != 0)
            c->CompleteSetup();
    if (Help) {
        try {
            AssegnaHelpCampi(*Help);
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("AssegnaHelpCampi"), Help->FileName());
        }
    }
}

void TMaschera::AssegnaHelpCampi(const TMemIniFile &Help)
{
    for (const auto &c : m_campi) {
        // Inert fields, fields without a column and columns the help file does not mention keep
        // the help they have.
        if ((!c->HaControllo() && c->TipoInput() == 0) || c->NomeCampo().isEmpty() || !Help.SectionExists(c->NomeCampo()))
            continue;
        c->HelpCaption = Help.ReadString(c->NomeCampo(), QStringLiteral("Titolo"));
        c->HelpText = SostituisciTesto(QStringLiteral("$"), QStringLiteral("\r\n"), Help.ReadString(c->NomeCampo(), QStringLiteral("Testo")));
    }
}
