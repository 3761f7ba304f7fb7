#include "sections/core/quadri/quadrort.h"

#include "foundation/core/messaggi/messaggi.h"

namespace {

using namespace campi::rt;

TDecimale fattore(const char *Testo)
{
    return TDecimale::DaTesto(QString::fromLatin1(Testo));
}

} // namespace

void TQuadroRT::ImpostaDopoAvvio()
{
    Campi().Abilita({Importo137, Importo138, Importo139, Importo140, Importo141, Importo142, Importo191, Importo194}, false);
}

bool TQuadroRT::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo == TModoCampo::Entrata && IdMask == Opzione117.Id)
        Campi().Lista(Opzione117, {{"1", "Nel caso in cui il contribuente si sia avvalso dell’opzione per l’affrancamento dei plusvalori di cui "
                                         "all’art. 2, comma 29, del decreto-legge n. 138 del 2011"},
                                   {"2", "Nel caso in cui il contribuente si sia avvalso dell’opzione per l’affrancamento dei plusvalori di cui "
                                         "all’art. 3, comma 15, del decreto legge n. 66 del 2014"},
                                   {"3", "Nel caso in cui il contribuente si sia avvalso di entrambe le suddette opzioni"}});
    return false;
}

void TQuadroRT::Calcolo()
{
    auto c = Campi();
    // a loss goes into the first field, a gain into the second
    const auto dividi = [&c](const TDecimale &v, TCampoQuadro<Quadro, TDecimale> n, TCampoQuadro<Quadro, TDecimale> p) {
        c.Scrivi(n, v <= 0 ? -v : TDecimale());
        c.Scrivi(p, v <= 0 ? TDecimale() : v);
    };
    // groups 1 and 2: the difference of two columns counts only when positive; when it is not, its
    // opposite is set against the gain if the box is marked
    const auto gruppoConCasella = [&c](const TDecimale &d, bool marcata, TDecimale &k) {
        if (d <= 0) {
            k = marcata ? -d : TDecimale();
            return TDecimale();
        }
        k = TDecimale();
        return d;
    };
    TDecimale k;
    TDecimale d = gruppoConCasella(c[Importo107] - c[Importo108], !c.Vuoto(Casella106), k);
    dividi(c[Importo103] - c[Importo104] + d - k, Importo164, Importo165);
    d = gruppoConCasella(c[Importo118] - c[Importo119], !c.Vuoto(Opzione117), k);
    dividi(c[Importo114] - c[Importo115] + d - k, Importo166, Importo167);
    dividi(c[Importo125] - c[Importo126] + NonNegativo(c[Importo127] - c[Importo128]), Importo168, Importo169);
    dividi(c[Importo131] - c[Importo132] + NonNegativo(c[Importo133] - c[Importo134]), Importo170, Importo171);
    dividi(c[Importo137] - c[Importo138] + NonNegativo(c[Importo139] - c[Importo140]), Importo172, Importo173);
    dividi(c[Importo144] - c[Importo145] + NonNegativo(c[Importo146] - c[Importo147]), Importo174, Importo175);

    // group 7: a franchise of 2000 on either side
    const TDecimale u = c[Importo152] - c[Importo153] + NonNegativo(c[Importo154] - c[Importo155]);
    c.Scrivi(Importo176, TDecimale());
    c.Scrivi(Importo177, TDecimale());
    if (u >= 2000)
        c.Scrivi(Importo177, u - 2000);
    else if (u <= -2000)
        c.Scrivi(Importo176, -u - 2000);

    c.Scrivi(Importo178, c[Importo166] > 0 ? Minimo(c[Importo166], c[Importo165]) : TDecimale());
    c.Scrivi(Importo179, c[Importo178] + c[Importo109] + c[Importo111]);
    c.Scrivi(Importo180, NonNegativo(c[Importo165] - c[Importo179]));
    c.Scrivi(Importo181, c[Importo180] * fattore("0.2"));
    c.Scrivi(Importo182, NonNegativo(c[Importo181] - c[Importo112]));

    const TDecimale a = c[Importo164] * fattore("0.7692");
    c.Scrivi(Importo183, a > 0 ? (a < c[Importo167] ? a : c[Importo167]) : TDecimale());
    const TDecimale s = c[Importo168] + c[Importo170] + c[Importo172];
    const TDecimale resto = c[Importo167] - c[Importo183];
    c.Scrivi(Importo184, s > 0 ? (s < resto ? s : resto) : TDecimale());
    c.Scrivi(Importo185, c[Importo183] + c[Importo184] + c[Importo120] + c[Importo122]);
    c.Scrivi(Importo186, NonNegativo(c[Importo167] - c[Importo185]));
    c.Scrivi(Importo187, c[Importo186] * fattore("0.26"));
    c.Scrivi(Importo188, NonNegativo(c[Importo187] - c[Importo123]));

    c.Scrivi(Importo189, NonNegativo(c[Importo169] - c[Importo129]));
    c.Scrivi(Importo190, NonNegativo(c[Importo171] - c[Importo135]));
    c.Scrivi(Importo191, NonNegativo(c[Importo173] - c[Importo141]));
    c.Scrivi(Importo192, c[Importo189] * fattore("0.4"));
    c.Scrivi(Importo193, c[Importo190] * fattore("0.4972"));
    c.Scrivi(Importo194, c[Importo191] * fattore("0.5814"));
    c.Scrivi(Importo195, NonNegativo(c[Importo175] - c[Importo150]));
    c.Scrivi(Importo196, NonNegativo(c[Importo177] - c[Importo160] - c[Importo162]));
    c.Scrivi(Importo197, c[Importo196] * fattore("0.26"));
    c.Scrivi(Importo198, NonNegativo(c[Importo197] - c[Importo163]));
    c.Scrivi(Importo203, NonNegativo(c[Importo164] - c[Importo183] * fattore("1.3")));
    c.Scrivi(Importo208, NonNegativo(c[Importo166] - c[Importo178]));
    c.Scrivi(Importo213, NonNegativo(c[Importo168] + c[Importo170] + c[Importo172] - c[Importo184]));
    c.Scrivi(Importo218, c[Importo174]);
    c.Scrivi(Importo222, c[Importo176]);
    c.Scrivi(Importo225, NonNegativo(c[Importo223] - c[Importo224] - c[Importo112] - c[Importo123]));
    c.Scrivi(Importo228, NonNegativo(c[Importo226] - c[Importo227] - c[Importo163]));
    c.Scrivi(Importo229, c[Importo130] + c[Importo136] + c[Importo142] + c[Importo151]);
    c.Scrivi(Importo233, c[Importo231] - c[Importo232]);
    c.Scrivi(Importo239, c[Importo237] - c[Importo238]);
}

int TQuadroRT::ControlloSalvataggio()
{
    auto c = Campi();
    QString testo;
    if (c[Importo111] < c[Importo110])
        testo += QStringLiteral("RT4 col. 1 maggiore di RT4 col. 2\n\r");
    if (c[Importo122] < c[Importo121])
        testo += QStringLiteral("RT14 col. 1 maggiore di RT14 col. 2\n\r");
    if (c[Importo162] < c[Importo161])
        testo += QStringLiteral("RT44 col. 1 maggiore di RT44 col. 2\n\r");
    if (testo.isEmpty())
        return 0;
    ViewMessaggio({testo}, QString(), tmErrore);
    return 2;
}

namespace {
const TRegistrazioneModulo<TQuadroRT> registrazioneRT;
}
