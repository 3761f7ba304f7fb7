#include "sections/core/quadri/quadrodi.h"

#include "foundation/core/configurazione/prgconf.h"

namespace {

const TRegistrazioneModulo<TQuadroDI> registrazioneDI;

QStringList codici(std::initializer_list<const char *> Codici)
{
    QStringList r;
    for (const char *c : Codici)
        r << QString::fromLatin1(c);
    return r;
}

} // namespace

QStringList CodiciTributoDI(const QString &Edizione)
{
    if (Edizione == QLatin1String("KQW"))
        return codici({"1121", "1123", "1126", "1130", "1242", "1811", "1813", "1821", "1822", "1823", "1836", "1837", "1847",
                       "4005", "1857", "1858", "1859", "4043", "4041"});
    if (Edizione == QLatin1String("KQV"))
        return codici({"1121", "1123", "1127", "1130", "1242", "1683", "1684", "1714", "1792", "1795", "1811", "1813", "1816",
                       "1822", "1842", "1847", "1856", "1857", "1858", "1859", "3801", "3844", "4001", "4005", "4040", "4041",
                       "4043", "4200", "4722"});
    if (Edizione == QLatin1String("KQY"))
        return codici({"1709", "2114", "2003", "1120", "1121", "1123", "1126", "1136", "1811", "1813", "1817", "1818", "1819",
                       "1820", "1821", "1822", "1823", "1836", "1837", "1847", "1857", "1858", "1859", "2006", "2015", "2020",
                       "2025", "2047", "2729", "1678", "1130", "1831"});
    if (Edizione == QLatin1String("KQZ"))
        return codici({"1709", "1242", "2114", "2003", "1121", "1123", "1811", "1813", "1847", "1857", "1858", "1859", "2006",
                       "2020", "1130", "1678", "4041", "4043"});
    return {};
}

void TQuadroDI::Imposta()
{
    // field 111 belongs to the models of other editions: this one neither files, prints nor reads
    // it, so it is not offered (the individuals' edition keeps it read-only with its notice)
    if (PrgConf.AppInfo.Sigla != QLatin1String("KQV"))
        Campi().Visibili({campi::di::Campo111}, false);
}

bool TQuadroDI::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::di;
    if (Modo != TModoCampo::Entrata)
        return false;
    auto c = Campi();
    if (IdMask == CodiceTributo.Id) {
        c.SvuotaLista(CodiceTributo);
        for (const QString &codice : CodiciTributoDI(PrgConf.AppInfo.Sigla))
            c.AggiungiVoce(CodiceTributo, codice, QString());
    } else if (IdMask == AnnoRiferimento.Id) {
        c.Lista(AnnoRiferimento, {{"2018", ""}, {"2019", ""}, {"2020", ""}, {"2021", ""}, {"2022", ""}});
    } else if (IdMask == Campo111.Id && PrgConf.AppInfo.Sigla == QLatin1String("KQV")) {
        c.Info(true, QStringLiteral("Il campo nel modello redditi persone fisiche non è richiesto"));
        return true;
    }
    return false;
}

void TQuadroDI::Calcolo()
{
    using namespace campi::di;
    auto c = Campi();
    const TDecimale limite = c[ImportoLimite];
    if (limite > 0 && limite < c[Importo])
        c.Scrivi(Importo, limite);
}
