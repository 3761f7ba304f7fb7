// The outside libraries opened on first use: one that cannot be opened makes the command that
// needed it fail whole, with an Italian message naming it and the loader's text under its
// heading; a function missing from the library fails the same way, naming the function.
#include "foundation/core/file/decompressione.h"
#include "foundation/core/formati/cartellalavoro.h"
#include "foundation/core/formati/esportaxlsx.h"
#include "foundation/core/formati/xml.h"
#include "foundation/core/sistema/funzionifreexl.h"
#include "foundation/core/sistema/funzionixlsx.h"
#include "foundation/core/sistema/funzionixml.h"
#include "foundation/core/sistema/funzionizip.h"
#include "librerieesterne.h"
#include "support/testsupport.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray Assente = "libredditi-assente.so.0";

// Library L opens a file that does not exist until the end of the scope.
template <class T>
class TLibreriaAssente {
public:
    explicit TLibreriaAssente(TLibreriaPigra<T> &L) : m_libreria(L), m_stato(L.Sostituisci(Assente)) {}
    ~TLibreriaAssente() { m_libreria.Ripristina(m_stato); }

private:
    TLibreriaPigra<T> &m_libreria;
    typename TLibreriaPigra<T>::TStato m_stato;
};

struct TCaso {
    const char *Libreria;  // as the message names it
    // Runs the command with its library missing; its error text (empty when it reports through
    // the message host); false when the command answered success.
    std::function<bool(const QString &Cartella, QString &Errore)> Comando;
};

} // namespace

TEST(LibreriaDinamica, LibreriaAssenteFaFallireIlComandoENeDiceIlNome)
{
    const QList<TCaso> casi = {
        {"libzip",
         [](const QString &Cartella, QString &) {
             TLibreriaAssente<TFunzioniZip> assente(LibreriaZip());
             return DecomprimiFile(PercorsoDatiTest(QStringLiteral("zip/buono.zip")), Cartella + QStringLiteral("/dest"));
         }},
        {"libxlsxwriter",
         [](const QString &Cartella, QString &Errore) {
             TLibreriaAssente<TFunzioniXlsx> assente(LibreriaXlsx());
             return EsportaInXlsx(Cartella + QStringLiteral("/elenco.xlsx"), {QStringLiteral("Codice")},
                                  {TRigaEsportazione{{QStringLiteral("A1")}, 0}}, Errore);
         }},
        {"FreeXL",
         [](const QString &Cartella, QString &Errore) {
             TLibreriaAssente<TFunzioniFreeXl> assente(LibreriaFreeXl());
             QFile f(Cartella + QStringLiteral("/vecchia.xls"));  // the signature of an ".xls"
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
             f.close();
             TCartellaLavoro cartella;
             return cartella.Apri(f.fileName(), Errore);
         }},
        {"libxml2",
         [](const QString &, QString &) {
             TLibreriaAssente<TFunzioniXml> assente(LibreriaXml());
             return XMLLoadData(QStringLiteral("<a>1</a>")).Assegnato();
         }},
    };
    for (const TCaso &c : casi) {
        TMessaggiScriptati host;
        QTemporaryDir cartella;
        QString errore;
        EXPECT_FALSE(c.Comando(cartella.path(), errore)) << c.Libreria;
        // nothing written: the folder holds only what the case put there itself
        const QStringList scritti = QDir(cartella.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        EXPECT_TRUE(scritti.isEmpty() || scritti == QStringList{QStringLiteral("vecchia.xls")})
            << c.Libreria << ": " << scritti.join(u' ').toStdString();
        const QString testo = errore.isEmpty() && !host.Testi().isEmpty() ? host.Testi().constFirst() : errore;
        const QString dettaglio = errore.isEmpty() && !host.Dettagli().isEmpty() ? host.Dettagli().constFirst() : errore;
        EXPECT_EQ(host.Mostrati.size(), errore.isEmpty() ? 1 : 0) << c.Libreria;
        EXPECT_TRUE(testo.contains(QStringLiteral("Non è possibile usare la libreria ") + QLatin1String(c.Libreria)))
            << testo.toStdString();
        EXPECT_TRUE(dettaglio.contains(QString::fromLatin1(Assente))) << dettaglio.toStdString();
        if (!errore.isEmpty())
            EXPECT_LT(errore.indexOf(QStringLiteral("Non è possibile")), errore.indexOf(QStringLiteral("Dettaglio tecnico: ")))
                << errore.toStdString();
    }
    // the library given back, the same command works
    QTemporaryDir cartella;
    QString errore;
    EXPECT_TRUE(EsportaInXlsx(cartella.filePath(QStringLiteral("elenco.xlsx")), {QStringLiteral("Codice")},
                              {TRigaEsportazione{{QStringLiteral("A1")}, 0}}, errore))
        << errore.toStdString();
}

TEST(LibreriaDinamica, FunzioneAssenteNominata)
{
    struct TTabella {
        void (*Presente)() = nullptr;
        void (*Assente)() = nullptr;
    };
    TLibreriaPigra<TTabella> libreria(REDDITI_SONAME_ZIP, QStringLiteral("libzip (prova)"),
                                      [](TTabella &t, const TRisolutoreLibreria &r) {
                                          t.Presente = reinterpret_cast<void (*)()>(r.Simbolo("zip_open"));
                                          t.Assente = reinterpret_cast<void (*)()>(r.Simbolo("zip_funzione_assente"));
                                      });
    for (int volta = 0; volta < 2; ++volta) {  // a failed load is tried again, and fails again
        try {
            libreria.Funzioni();
            ADD_FAILURE() << "la libreria senza la funzione è stata accettata";
        } catch (const ELibreriaMancante &e) {
            EXPECT_TRUE(e.MessaggioUtente().startsWith(QStringLiteral("Non è possibile usare la libreria libzip (prova)")));
            EXPECT_TRUE(e.DettaglioTecnico().contains(QStringLiteral("zip_funzione_assente"))) << e.DettaglioTecnico().toStdString();
        }
    }
}
