// The list of the central registry opened from a partner's codice fiscale in RO part 2, in the real
// windows offscreen: cards made from it ("Nuova", then "Nuovo" in the card's window for a second one,
// "Salva ed esci") never take the place of the code the partner holds without the user's answer to
// a question naming both. Both backends.

#include "percorso.h"

#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "foundation/core/valori/codicefiscale.h"
#include "sections/core/moduli/importidichiarazione.h"

namespace {

QString codice(const char *Cognome, const char *Nome, const char *Sesso, const char *Data)
{
    QString c;
    CreaCodiceFiscale(QLatin1String(Cognome), QLatin1String(Nome), QLatin1String(Sesso), QLatin1String(Data), QStringLiteral("F205"),
                      false, c);
    return c;
}

// A key pressed in the mask's window where the focus is, as the user presses it; back from a
// dialog the window is active again first.
void Tasto(TMaskForm &f, Qt::Key Tasto)
{
    if (auto *finestra = dynamic_cast<QWidget *>(f.Vista()); finestra && !finestra->isActiveWindow()) {
        finestra->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(finestra, LimiteAttesaMs));
    }
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : QApplication::activeWindow(), Tasto);
    QApplication::processEvents();
}

class DbSchedeDeiSoci : public TPercorso {
protected:
    void SetUp() override
    {
        TPercorso::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // the partnership: its card and its cover page, opened in the main window
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values ('%2', '%2', 'Rossi & Bianchi S.n.c.', '')")
                                  .arg(GetNomeTabellaRes(0), CfSocieta)));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, denominazi) values ('%2', 'Rossi & Bianchi S.n.c.')")
                                  .arg(GetNomeTabellaRes(QuadroFrontespizio), CfSocieta)));
        main->ImpostaDichiarante(CfSocieta);
        ASSERT_TRUE(main->ConvalidaDichiarante(true, false)) << host.TestiUniti().toStdString();
        ASSERT_EQ(DichiarazioneCorrente().CodFiscEsteso, CfSocieta);
        host.Mostrati.clear();
    }
    // The new-code window answered; the window under it gets the focus back, as a desktop gives it.
    static void Conferma(QDialog &d, const QString &Codice)
    {
        ConfermaCodice(d, Codice);
        QTimer::singleShot(0, qApp, [] {
            if (QWidget *sotto = QApplication::activeModalWidget())
                sotto->activateWindow();
        });
    }
    static bool ConScheda(const QString &Codice)
    {
        return !SQLGetValoreCampo(GetNomeTabellaRes(0), QStringLiteral("key1"), Codice, QStringLiteral("key1"), QString(), false)
                    .toString()
                    .isEmpty();
    }
};

// Partner 1 typed, then F8 on its code: "Nuova" makes partner 1's card, "Nuovo" (F2) partner 2's,
// "Salva ed esci" (F11) closes the card's window with partner 2's code. The program asks before
// putting it in place of partner 1's, naming both; "No" (the default) keeps partner 1's code, "Si"
// takes the card's. Both cards are kept.
TEST_F(DbSchedeDeiSoci, LaSchedaFattaDallElencoNonSostituisceIlSocioSenzaChiedere)
{
    const struct {
        const char *Nome;
        QString Socio, Nuovo;
        QStringList Nomi;  // surname and name of the two cards
        int Risposta;
        bool Sostituito;
    } casi[] = {
        {"no", codice("Rossi", "Mario", "M", "01/01/1980"), codice("Bianchi", "Lucia", "F", "01/08/1985"),
         {QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("Bianchi"), QStringLiteral("Lucia")}, BottoneDomanda(1), false},
        {"si", codice("Verdi", "Paolo", "M", "03/04/1970"), codice("Neri", "Anna", "F", "05/06/1982"),
         {QStringLiteral("Verdi"), QStringLiteral("Paolo"), QStringLiteral("Neri"), QStringLiteral("Anna")}, BottoneDomanda(0), true},
    };
    int elemento = 0;
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        ++elemento;
        QString nelCampo;
        QList<int> aperte;
        {
            TDialoghiDelPercorso dialoghi;
            dialoghi.Atteso(QStringLiteral("DBGridForm"), [](QDialog &d) {
                auto *griglia = qobject_cast<TDBGridFormQt *>(&d);
                ASSERT_TRUE(griglia);
                TRibbonGruppo *gruppo = griglia->Gruppo(QStringLiteral("Anagrafica unica"));
                ASSERT_TRUE(gruppo);
                ASSERT_EQ(gruppo->Items().size(), 1);
                TBarItem *nuova = gruppo->Items()[0];
                ASSERT_EQ(nuova->text(), QStringLiteral("Nuova"));
                ASSERT_TRUE(nuova->isVisible() && nuova->isEnabled());
                nuova->trigger();
            });
            const QString socio = caso.Socio, nuovo = caso.Nuovo;
            dialoghi.Atteso(QStringLiteral("NuovoCodiceForm"), [socio](QDialog &d) { Conferma(d, socio); });
            dialoghi.Atteso(QStringLiteral("NuovoCodiceForm"), [nuovo](QDialog &d) { Conferma(d, nuovo); });
            TModale modale(true, [&](TMaskForm &f) {
                aperte << f.CurrIdRes();
                if (f.CurrIdRes() == QuadroRO2Soci) {
                    if (elemento > 1)
                        f.PremiBottoneMaskForm(BottoneNuovo);
                    Digita(f, 111, caso.Socio);
                    Digita(f, 113, elemento == 1 ? QStringLiteral("60") : QStringLiteral("40"));
                    Digita(f, 115, QStringLiteral("A"));
                    f.SetFocusMaskObj(111, true);
                    QApplication::processEvents();
                    Tasto(f, Qt::Key_F8);
                    nelCampo = Campo(111);
                    EXPECT_TRUE(f.Salva(true));
                } else if (f.CurrIdRes() == 0) {
                    // the new card's code was asked as the window opened: the partner's
                    Digita(f, IdAUCognome, caso.Nomi[0]);
                    Digita(f, IdAUNome, caso.Nomi[1]);
                    Tasto(f, Qt::Key_F10);
                    Tasto(f, Qt::Key_F2);
                    Digita(f, IdAUCognome, caso.Nomi[2]);
                    Digita(f, IdAUNome, caso.Nomi[3]);
                    Tasto(f, Qt::Key_F11);
                } else {
                    ADD_FAILURE() << "maschera inattesa: " << f.CurrIdRes();
                }
            });
            host.Rispondi(caso.Risposta);
            main->ApriMaskForm(104, QuadroRO2Soci, false, true, QString());
            EXPECT_EQ(dialoghi.Mostrati, (QStringList{QStringLiteral("DBGridForm"), QStringLiteral("NuovoCodiceForm"),
                                                      QStringLiteral("NuovoCodiceForm")}));
        }
        EXPECT_EQ(aperte, (QList<int>{QuadroRO2Soci, 0}));
        // asked once, naming both codes
        const QStringList messaggi = Messaggi();
        ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
        EXPECT_TRUE(messaggi[0].contains(caso.Socio) && messaggi[0].contains(caso.Nuovo) &&
                    messaggi[0].contains(QStringLiteral("Sostituire %1 con %2?").arg(caso.Socio, caso.Nuovo)))
            << messaggi[0].toStdString();
        const QString atteso = caso.Sostituito ? caso.Nuovo : caso.Socio;
        EXPECT_EQ(nelCampo, atteso);
        const QList<TRigaDichiarazione> soci = RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("cod_fiscal")});
        ASSERT_EQ(soci.size(), elemento);
        EXPECT_EQ(soci.back().Testo(QStringLiteral("cod_fiscal")), atteso);
        EXPECT_TRUE(ConScheda(caso.Socio));
        EXPECT_TRUE(ConScheda(caso.Nuovo));
    }
}

} // namespace
