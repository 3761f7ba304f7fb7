#pragma once
// A seeded generator of varied partnerships: profit or loss with increases and decreases, losses of
// the period and of earlier periods, a non-operating company around its presumed revenues, 2 to 5
// partners whose quotas do not divide the amounts evenly, land and buildings, RT, RV and RX
// refunds against excess payments and credits, participations of RH and taxes of RM over several
// modules, assets abroad of RW (IVAFE). The numbers come from std::mt19937 alone (its sequence is
// fixed by the standard) scaled by modulo, so a seed gives the same declaration on every machine and
// library.

#include "support/cifradicontrollo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

struct TSocioGenerato {
    QString CodiceFiscale;
    QString Quota;      // as typed: "33.34", "50"
    QString Qualifica;  // "A" amministratore, "B" accomandante, "R" altro
    qint64 Capitale = 0;  // the limited partner's capital
};

// A participation of section RH, in its module.
struct TPartecipazioneGenerata {
    int Modulo = 1;
    QString Tipo, CodiceFiscale;
    qint64 Quota = 0, Minimo = 0, Ritenute = 0, Crediti = 0;
};

// A substitute tax on capital income of section RM (line 19), in its module: the amount and the rate.
struct TImpostaRMGenerata {
    int Modulo = 1;
    qint64 Importo = 0;
    QString Aliquota;
};

// A financial asset abroad of section RW, in its module: the value, the days, the quota held and
// the credit for the taxes paid abroad.
struct TAttivitaEsteraGenerata {
    int Modulo = 1;
    QString Codice;
    qint64 Valore = 0, Giorni = 0, Credito = 0;
    QString Quota;
};

// A land or building element of the property tables: its columns and values.
struct TImmobileGenerato {
    QStringList Colonne;
    QList<qint64> Importi;  // the amounts and days, after the codes
    QStringList Codici;     // the codes, in the order of the first columns
    QString Testo() const
    {
        QStringList t;
        for (qsizetype i = 0; i < Colonne.size(); ++i)
            t << Colonne[i] + u'=' + (i < Codici.size() ? Codici[i] : QString::number(Importi[i - Codici.size()]));
        return t.join(u',');
    }
};

struct TDichiarazioneGenerata {
    quint32 Seme = 0;
    int Indice = 0;
    QString NaturaGiuridica;
    // RF: the result (a loss when negative), increases (RF15, RF16), decreases (RF40, RF41), the
    // losses of the period and those of earlier periods (limited and in full)
    QString Risultato;
    qint64 Interessi = 0, Imposte = 0, Diminuzione1 = 0, Diminuzione2 = 0;
    qint64 PerditePeriodo = 0, PerditeLimitate = 0, PerditePiene = 0;
    // RS, non-operating company: titles over three periods, revenues over three, the typed limit of
    // the minimum income (empty: not typed)
    bool NonOperativa = false;
    qint64 Titoli = 0, Ricavi = 0;
    QString Limite;
    QList<TSocioGenerato> Soci;
    QList<TImmobileGenerato> Terreni, Fabbricati;
    // RT section I: consideration and cost
    qint64 Corrispettivi = 0, Costi = 0;
    // RV line 1: book and tax values, opening, increases, decreases
    bool Riconciliazione = false;
    qint64 Iniziale = 0, Incrementi = 0, Decrementi = 0;
    // RX: the excess payment (and the credit, on a line whose form has it) and the refund asked for
    int RigoRX = 0;
    QString Credito, Eccedenza, Rimborso;  // amounts as typed, now and then with cents; Credito empty: none
    // RH over one to three modules, the taxes of RM's line 19 over one to three, RW's assets (IVAFE)
    QList<TPartecipazioneGenerata> Partecipazioni;
    QList<TImpostaRMGenerata> ImposteRM;
    QList<TAttivitaEsteraGenerata> AttivitaEstere;

    // One line that tells what the declaration holds, to replay it.
    QString Descrizione() const
    {
        QStringList soci;
        for (const TSocioGenerato &s : Soci)
            soci << s.Quota + s.Qualifica;
        QStringList rh, rm, rw;
        for (const TPartecipazioneGenerata &p : Partecipazioni)
            rh << QStringLiteral("%1:%2:%3/%4/%5/%6").arg(p.Modulo).arg(p.Tipo).arg(p.Quota).arg(p.Minimo).arg(p.Ritenute).arg(p.Crediti);
        for (const TImpostaRMGenerata &i : ImposteRM)
            rm << QStringLiteral("%1:%2@%3").arg(i.Modulo).arg(i.Importo).arg(i.Aliquota);
        for (const TAttivitaEsteraGenerata &a : AttivitaEstere)
            rw << QStringLiteral("%1:%2:%3/%4g/%5%%/%6").arg(a.Modulo).arg(a.Codice).arg(a.Valore).arg(a.Giorni).arg(a.Quota).arg(a.Credito);
        return QStringLiteral("seme %1, dichiarazione %2: natura %3, risultato %4, aumenti %5+%6, diminuzioni %7+%8, perdite %9/%10/%11, "
                              "non operativa %12 (titoli %13, ricavi %14, limite '%15'), soci %16, terreni [%17], fabbricati [%18], "
                              "RT %19-%20, RV %21, RX%22 credito '%23' eccedenza %24 rimborso %25, RH [%26], RM [%27], RW [%28]")
            .arg(Seme)
            .arg(Indice)
            .arg(NaturaGiuridica, Risultato)
            .arg(Interessi)
            .arg(Imposte)
            .arg(Diminuzione1)
            .arg(Diminuzione2)
            .arg(PerditePeriodo)
            .arg(PerditeLimitate)
            .arg(PerditePiene)
            .arg(NonOperativa ? QStringLiteral("sì") : QStringLiteral("no"))
            .arg(Titoli)
            .arg(Ricavi)
            .arg(Limite, soci.join(u' '), elenco(Terreni), elenco(Fabbricati))
            .arg(Corrispettivi)
            .arg(Costi)
            .arg(Riconciliazione ? QStringLiteral("%1+%2-%3").arg(Iniziale).arg(Incrementi).arg(Decrementi) : QStringLiteral("no"))
            .arg(RigoRX)
            .arg(Credito)
            .arg(Eccedenza)
            .arg(Rimborso)
            .arg(rh.join(u' '), rm.join(u' '), rw.join(u' '));
    }

private:
    static QString elenco(const QList<TImmobileGenerato> &Immobili)
    {
        QStringList t;
        for (const TImmobileGenerato &i : Immobili)
            t << i.Testo();
        return t.join(u' ');
    }
};

class TGeneratoreSocieta {
public:
    // RH, RM and RW draw from a sequence of their own, so the rest of each declaration of a seed
    // stays the one it was before they came
    explicit TGeneratoreSocieta(quint32 Seme) : m_seme(Seme), m_caso(Seme), m_casoQuadri(Seme ^ 0x5248524Du) {}

    TDichiarazioneGenerata Prossima()
    {
        TDichiarazioneGenerata d;
        d.Seme = m_seme;
        d.Indice = m_indice++;
        const bool sas = tra(0, 3) == 0;
        // a s.a.s., a società semplice or a s.n.c.
        d.NaturaGiuridica = sas ? QStringLiteral("25") : (tra(0, 1) ? QStringLiteral("23") : QStringLiteral("24"));
        // only a società semplice has buildings' income (RB); the others' buildings are the business's
        const QString redditoFabbricati = d.NaturaGiuridica == QLatin1String("23") ? QStringLiteral("soggirpef") : QStringLiteral("soggimpr");

        // a profit, a loss, or nothing; now and then with cents
        const int tipo = tra(0, 9);
        // one in twenty a thousand times larger, for the widths of the fields
        const qint64 scala = tra(0, 19) == 0 ? 1000 : 1;
        const qint64 euro = scala * (tipo < 5 ? tra(1, 400000) : tipo < 9 ? -tra(1, 150000) : 0);
        d.Risultato = QString::number(euro);
        if (tra(0, 3) == 0 && euro != 0)
            d.Risultato += QStringLiteral(".") + QString::number(tra(1, 99)).rightJustified(2, u'0');
        if (tra(0, 1)) {
            d.Interessi = tra(0, 20000);
            d.Imposte = tra(0, 5000);
        }
        if (tra(0, 2) == 0) {
            d.Diminuzione1 = tra(0, 30000);
            d.Diminuzione2 = tra(0, 8000);
        }
        if (tra(0, 2) == 0)
            d.PerditePeriodo = tra(1, 60000);
        if (tra(0, 2) == 0) {
            d.PerditeLimitate = tra(0, 80000);
            d.PerditePiene = tra(0, 40000);
        }

        if (tra(0, 2) == 0) {
            d.NonOperativa = true;
            d.Titoli = tra(100, 3000) * 1000;
            // revenues around the presumed ones (1 % of the titles): below, equal or above
            const qint64 presunti = d.Titoli / 100;
            d.Ricavi = presunti * tra(30, 160) / 100;
            const int limite = tra(0, 3);
            if (limite == 1)
                d.Limite = QStringLiteral("0");
            else if (limite >= 2)
                d.Limite = QString::number(tra(1, int(2 * presunti)));
        }

        const int soci = tra(2, 5);
        const QList<int> centesimi = quote(soci);
        for (int s = 0; s < soci; ++s) {
            TSocioGenerato socio;
            socio.CodiceFiscale = codiceSocio(s);
            socio.Quota = percentuale(centesimi[s]);
            // a s.a.s. has at least one general partner (the first) and some limited ones
            socio.Qualifica = s == 0 ? QStringLiteral("A") : sas && tra(0, 1) ? QStringLiteral("B") : tra(0, 2) ? QStringLiteral("A") : QStringLiteral("R");
            if (socio.Qualifica == QLatin1String("B"))
                socio.Capitale = tra(0, 2) ? tra(500, 50000) : 0;
            d.Soci << socio;
        }

        // land: owned with or without the IMU mark, by a farmer, rented with its rent, held as tenant
        // or by title 4, for part of the year and in part
        if (tra(0, 2) == 0)
            for (int n = tra(1, 3); n > 0; --n) {
                TImmobileGenerato t;
                const QString titolo = QString::number(tra(1, 4));
                t.Colonne << QStringLiteral("titolo") << QStringLiteral("esenteimu") << QStringLiteral("coltivdir") << QStringLiteral("soggirpef");
                t.Codici << titolo << (tra(0, 1) ? QStringLiteral("1") : QString()) << (tra(0, 3) == 0 ? QStringLiteral("X") : QString())
                         << QStringLiteral("X");
                t.Colonne << QStringLiteral("valoredom") << QStringLiteral("valoreagr") << QStringLiteral("canonefitt")
                          << QStringLiteral("ggpossesso") << QStringLiteral("possesso");
                t.Importi << tra(1, 20000) << tra(0, 8000) << (titolo == QLatin1String("2") ? tra(0, 30000) : 0)
                          << (tra(0, 2) ? 365 : tra(1, 365)) << (tra(0, 2) ? 100 : tra(1, 100));
                d.Terreni << t;
            }
        // buildings: used, rented with an actual income, or under IMU, for part of the year and in part;
        // ticked as the company's legal form asks
        if (tra(0, 2) == 0)
            for (int n = tra(1, 2); n > 0; --n) {
                TImmobileGenerato f;
                const int uso = tra(0, 2);
                f.Colonne << QStringLiteral("utilizzo") << QStringLiteral("esenteimu") << redditoFabbricati;
                f.Codici << (uso == 0 ? QStringLiteral("2") : uso == 1 ? QStringLiteral("3") : QStringLiteral("9"))
                         << (uso == 2 || tra(0, 1) ? QStringLiteral("1") : QString()) << QStringLiteral("X");
                f.Colonne << QStringLiteral("renditair") << QStringLiteral("redd_effet") << QStringLiteral("giorniposs")
                          << QStringLiteral("possesso");
                f.Importi << tra(100, 5000) << (uso == 1 ? tra(0, 20000) : 0) << (tra(0, 2) ? 365 : tra(1, 365))
                          << (tra(0, 2) ? 100 : tra(1, 100));
                d.Fabbricati << f;
            }
        if (tra(0, 3) == 0) {
            d.Corrispettivi = tra(1000, 90000);
            d.Costi = tra(0, 90000);
        }
        if (tra(0, 3) == 0) {
            d.Riconciliazione = true;
            d.Iniziale = tra(0, 100000);
            d.Incrementi = tra(0, 50000);
            d.Decrementi = tra(0, int(d.Iniziale + d.Incrementi));
        }
        if (tra(0, 1)) {
            // lines with an excess payment alone, and RX2, RX14, RX15 with their credit too
            static const int righi[] = {2, 4, 5, 7, 8, 11, 12, 13, 14, 15, 16, 17, 21};
            d.RigoRX = righi[tra(0, 12)];
            const qint64 eccedenza = tra(1, 5000);
            // a refund of 12 euros or less, one just above, one within the line, one above it
            const int r = tra(0, 3);
            const qint64 rimborso = r == 0 ? tra(1, 12) : r == 1 ? 12 : r == 2 ? tra(13, int(std::max<qint64>(13, eccedenza))) : eccedenza + tra(1, 3000);
            d.Eccedenza = importo(eccedenza, tra(0, 2) == 0);
            d.Rimborso = r == 1 ? importo(12, true) : importo(rimborso, tra(0, 2) == 0);
            if ((d.RigoRX == 2 || d.RigoRX == 14 || d.RigoRX == 15) && tra(0, 1))
                d.Credito = importo(tra(1, 3000), tra(0, 2) == 0);
        }
        quadriInPiuModuli(d);
        return d;
    }

private:
    // RH, RM and RW of the declaration, each now and then, over one to three modules.
    void quadriInPiuModuli(TDichiarazioneGenerata &d)
    {
        const auto caso = [this](int Da, int A) { return Da + int(m_casoQuadri() % std::uint32_t(A - Da + 1)); };
        if (caso(0, 2) == 0)
            for (int modulo = 1, moduli = caso(1, 3); modulo <= moduli; ++modulo)
                for (int n = caso(1, 3); n > 0; --n) {
                    // in ordinary accounting (1) with a floor amount now and then, an association (2),
                    // a simple partnership (4, an income only), a refund above the price paid (5)
                    static const char *tipi[] = {"1", "1", "2", "4", "5"};
                    TPartecipazioneGenerata p;
                    p.Modulo = modulo;
                    p.Tipo = QLatin1String(tipi[caso(0, 4)]);
                    p.CodiceFiscale = ConCifraDiControllo(
                        QStringLiteral("%1%2%3").arg(d.Indice % 100000, 5, 10, QLatin1Char('0')).arg(modulo).arg(n) + QStringLiteral("041"));
                    p.Quota = p.Tipo == QLatin1String("4") ? caso(1, 30000) : caso(-8000, 30000);
                    if (p.Tipo == QLatin1String("1") && caso(0, 3) == 0)
                        p.Minimo = caso(0, 5000);
                    p.Ritenute = caso(0, 2) == 0 ? caso(0, 2000) : 0;
                    p.Crediti = caso(0, 3) == 0 ? caso(0, 800) : 0;
                    d.Partecipazioni << p;
                }
        if (caso(0, 2) == 0)
            for (int modulo = 1, moduli = caso(1, 3); modulo <= moduli; ++modulo)
                for (int n = caso(1, 2); n > 0; --n) {
                    static const char *aliquote[] = {"26", "12.5", "20", "15"};
                    d.ImposteRM << TImpostaRMGenerata{modulo, caso(1, 40000), QLatin1String(aliquote[caso(0, 3)])};
                }
        if (caso(0, 2) == 0)
            for (int modulo = 1, moduli = caso(1, 2); modulo <= moduli; ++modulo) {
                // a holding or bonds abroad, for the year or part of it, whole or in part; a credit
                // now and then, which may exceed the tax
                TAttivitaEsteraGenerata a;
                a.Modulo = modulo;
                a.Codice = caso(0, 1) ? QStringLiteral("2") : QStringLiteral("3");
                a.Valore = caso(1000, 900000);
                a.Giorni = caso(0, 2) ? 365 : caso(1, 365);
                a.Quota = caso(0, 2) ? QStringLiteral("100") : QString::number(caso(1, 99));
                a.Credito = caso(0, 3) == 0 ? caso(0, 1500) : 0;
                d.AttivitaEstere << a;
            }
    }

    // Euros, with cents when asked (never .00, so the cents count).
    QString importo(qint64 Euro, bool Centesimi)
    {
        return Centesimi ? QStringLiteral("%1.%2").arg(Euro).arg(tra(1, 99), 2, 10, QLatin1Char('0')) : QString::number(Euro);
    }

    // An integer from Da to A, both included.
    int tra(int Da, int A) { return Da + int(m_caso() % std::uint32_t(A - Da + 1)); }

    // Quotas in hundredths of a percent that make 100 %: whole percents that do not divide evenly,
    // equal shares whose remainder goes to one partner, or cuts at any hundredth.
    QList<int> quote(int Soci)
    {
        QList<int> q;
        const int modo = tra(0, 2);
        if (modo == 1) {
            for (int s = 0; s < Soci; ++s)
                q << 10000 / Soci;
            q[tra(0, Soci - 1)] += 10000 % Soci;
            return q;
        }
        const int unita = modo == 0 ? 100 : 1;
        int resto = 10000 / unita;
        for (int s = 0; s < Soci - 1; ++s) {
            const int parte = tra(1, resto - (Soci - 1 - s));
            q << parte * unita;
            resto -= parte;
        }
        q << resto * unita;
        return q;
    }

    static QString percentuale(int Centesimi)
    {
        QString t = QString::number(Centesimi / 100);
        if (Centesimi % 100)
            t += QStringLiteral(".") + QString::number(Centesimi % 100).rightJustified(2, u'0');
        return t;
    }

    // Partner s of the current declaration: a tax code of eleven digits with its check digit.
    QString codiceSocio(int s) const
    {
        const QString dieci = QStringLiteral("%1%2").arg(m_indice % 100000, 5, 10, QLatin1Char('0')).arg(s + 1, 2, 10, QLatin1Char('0')) +
                              QStringLiteral("003");
        return ConCifraDiControllo(dieci);
    }

    quint32 m_seme;
    int m_indice = 0;
    std::mt19937 m_caso, m_casoQuadri;
};
