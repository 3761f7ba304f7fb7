#include "foundation/core/valori/codicefiscale.h"

#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/riferimento/comunicf.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/valori/traslitterazione.h"


#include <optional>

namespace {

const QString consonanti = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ");
const QString vocali = QStringLiteral("AEIOU");
const QString lettereMese = QStringLiteral("ABCDEHLMPRST");
const QString lettereOmocodia = QStringLiteral("LMNPQRSTUV");
const QString titoloAttenzione = QStringLiteral("Attenzione");

// Values of the check letter for characters in odd positions: digits 0-9, then letters A-Z.
const int valoriDispari[36] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 1, 0, 5, 7, 9, 13, 15, 17,
                               19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Positions (0-based) that hold digits, or homocode letters in their place.
bool posizioneCifra(int i)
{
    return i == 6 || i == 7 || i == 9 || i == 10 || (i >= 12 && i <= 14);
}

// Every other position holds a letter: surname, name, month, the first of the municipality code.
bool isLettera(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Days of a month of a two-digit year: both centuries agree on the leap years but 1900, and
// 2000 was one.
int giorniDelMese(int mese, int anno2)
{
    static const int giorni[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mese == 2)
        return anno2 % 4 == 0 ? 29 : 28;
    return giorni[mese - 1];
}

// Row of a character in the table: digits 0-9, letters 10-35; -1 when it is not there.
int rigaTabella(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return -1;
}

// Value of a character at a 0-based position: odd positions of the code are the even indexes.
int valoreCarattere(QChar c, int i)
{
    const int riga = rigaTabella(c);
    if (riga < 0)
        return -1;
    if (i % 2 == 0)
        return valoriDispari[riga];
    return riga < 10 ? riga : riga - 10;
}

TEsitoControllo esitoValido()
{
    TEsitoControllo e;
    e.Valido = true;
    return e;
}

TEsitoControllo esitoErrore(const QStringList &righe, const QString &titolo = titoloAttenzione)
{
    TEsitoControllo e;
    e.Messaggio = righe;
    e.Titolo = titolo;
    return e;
}

QString soloLettere(const QString &testo)
{
    QString r;
    for (QChar c : testo)
        if (isLettera(c))
            r += c;
    return r;
}

// A name in capitals with its accented letters given as their base letters ("NOÈ" is "NOE",
// "MUÑOZ" is "MUNOZ"), as the code counts them.
QString lettereDiBase(const QString &testo)
{
    QString r;
    for (const QChar c : testo.toUpper())
        r += LetteraDiBase(c);
    return r;
}

bool soloMaiuscole(const QString &testo)
{
    return !testo.isEmpty() && soloLettere(testo).size() == testo.size();
}

// Sum of the values of positions 1 to 15; the homocode letters at digit positions are allowed
// (and noted), any other character there gives the "Omocodice non valido." message.
std::optional<int> sommaControllo(const QString &codice, bool &omocodice, TEsitoControllo &esito)
{
    omocodice = false;
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = codice[i];
        if (posizioneCifra(i) && !IsCifra(c)) {
            if (!lettereOmocodia.contains(c)) {
                esito = esitoErrore({QStringLiteral("Codice fiscale errato: Omocodice non valido."),
                                QStringLiteral("Carattere: ") + c});
                return std::nullopt;
            }
            omocodice = true;
        } else if (!posizioneCifra(i) && !isLettera(c)) {
            // a digit where a letter belongs: the code is not written as codes are
            throw EEccezione(QStringLiteral("Carattere non valido: ") + c);
        }
        const int valore = valoreCarattere(c, i);
        if (valore < 0)
            throw EEccezione(QStringLiteral("Carattere non valido: ") + c);
        somma += valore;
    }
    return somma;
}

} // namespace

void MostraEsitoControllo(const TEsitoControllo &Esito)
{
    if (!Esito.Valido && !Esito.Messaggio.isEmpty())
        ViewMessaggio(Esito.Messaggio, Esito.Titolo, Esito.Tipo);
}

QString LettereCognome(const QString &Lettere)
{
    QString c, v;
    for (QChar l : Lettere)
        (vocali.contains(l) ? v : c) += l;
    return (c + v + QStringLiteral("XXX")).left(3);
}

QString LettereNome(const QString &Lettere)
{
    QString c;
    for (QChar l : Lettere)
        if (consonanti.contains(l))
            c += l;
    if (c.size() > 3)
        return QString(c[0]) + c[2] + c[3];
    return LettereCognome(Lettere);
}

QChar CarattereControllo(const QString &Codice15)
{
    int somma = 0;
    for (int i = 0; i < 15 && i < Codice15.size(); ++i) {
        const int valore = valoreCarattere(Codice15[i], i);
        if (valore < 0)
            return {};
        somma += valore;
    }
    return QChar(u'A' + somma % 26);
}

void CreaCodiceFiscale(const QString &Cognome, const QString &Nome, const QString &Sesso,
                       const QString &DataNascita, const QString &CodiceComune, bool Parziale, QString &Codice)
{
    Codice.clear();
    const QString cognome = lettereDiBase(Cognome.trimmed()).remove(QLatin1Char(' '));
    const QString nome = lettereDiBase(Nome.trimmed()).remove(QLatin1Char(' '));
    const QString sesso = Sesso.trimmed().toUpper();
    const QString comune = CodiceComune.trimmed().toUpper();
    const QString data = DataNascita.trimmed();
    try {
        // Built apart, so that a code refused half-way never reaches the caller.
        QString codice;
        if (soloMaiuscole(cognome))
            codice += LettereCognome(cognome);
        else if (!Parziale)
            return;
        if (soloMaiuscole(nome))
            codice += LettereNome(nome);
        else if (!Parziale)
            return;
        if (sesso != QLatin1String("F") && sesso != QLatin1String("M") && !Parziale)
            return;
        const bool dataValida = data.size() == 10 && data[2] == QLatin1Char('/') && data[5] == QLatin1Char('/')
                                && IsSoloCifre(data.left(2)) && IsSoloCifre(data.mid(3, 2))
                                && IsSoloCifre(data.mid(6, 4)) && IsDataValida(data);
        if (dataValida) {
            const int giorno = data.left(2).toInt();
            codice += data.mid(8, 2) + lettereMese[data.mid(3, 2).toInt() - 1]
                      + (sesso == QLatin1String("M") ? data.left(2) : QString::number(giorno + 40));
        }
        if (comune.size() > 3 && isLettera(comune[0]) && IsSoloCifre(comune.mid(1)))
            codice += comune;
        bool completo = false;
        if (codice.size() == 15) {
            const QChar controllo = CarattereControllo(codice);
            completo = !controllo.isNull();
            if (completo)
                codice += controllo;
        }
        // A longer municipality code can reach 16 characters without a check letter: not a code.
        if (!Parziale && !completo)
            return;
        Codice = codice;
    } catch (...) {
        Codice.clear();
        ViewEccezione(QStringLiteral("CreaCodiceFiscale"),
                      {QStringLiteral("Cognome: ") + Cognome, QStringLiteral("Nome: ") + Nome,
                       QStringLiteral("Sesso: ") + Sesso, QStringLiteral("Data: ") + DataNascita,
                       QStringLiteral("Codice comune: ") + CodiceComune});
    }
}

namespace {

// Surname and name against positions 1-6; the names are compared in capitals, as they are
// written in the code.
TEsitoControllo controllaNominativo(const QString &codice, const QString &Cognome, const QString &Nome)
{
    if (Cognome.isEmpty())
        return esitoValido();
    if (LettereCognome(soloLettere(lettereDiBase(Cognome))) != codice.left(3))
        return esitoErrore({QStringLiteral("Controllo codice fiscale: cognome errato")});
    if (!Nome.isEmpty() && LettereNome(soloLettere(lettereDiBase(Nome))) != codice.mid(3, 3))
        return esitoErrore({QStringLiteral("Controllo codice fiscale: nome errato")});
    return esitoValido();
}

// The code with the homocode letters at digit positions turned back into digits.
QString senzaOmocodia(QString codice)
{
    for (int i = 0; i < 15 && i < codice.size(); ++i) {
        const qsizetype cifra = lettereOmocodia.indexOf(codice[i]);
        if (posizioneCifra(i) && cifra >= 0)
            codice[i] = QChar(char16_t(u'0' + cifra));
    }
    return codice;
}

bool giornoValido(int giorno)
{
    return (giorno >= 1 && giorno <= 31) || (giorno >= 41 && giorno <= 71);
}

// The birth date of a code without homocode letters exists (no 30 February); its month letter
// has been checked.
bool dataEsistente(const QString &codice)
{
    const int valore = codice.mid(9, 2).toInt();
    if (!giornoValido(valore))
        return false;
    const int mese = int(lettereMese.indexOf(codice[8])) + 1;
    return (valore > 40 ? valore - 40 : valore) <= giorniDelMese(mese, codice.mid(6, 2).toInt());
}

// The place of birth (positions 12-15 of a code without homocode letters) against the reference
// data, on the possible birth dates: refused only when the municipality was not in force on any.
std::optional<TEsitoControllo> controllaLuogoNascita(const QString &w, const QList<QDate> &date)
{
    const TEsitoLuogoNascita luogo = EsitoLuogoNascita(w.mid(11, 4), date);
    if (luogo.Stato != TStatoLuogoNascita::NonInVigore)
        return std::nullopt;
    QString comune = luogo.Comune + QStringLiteral(" (") + luogo.Provincia + QStringLiteral("), codice ") + w.mid(11, 4);
    if (luogo.Istituzione.isValid())
        comune += QStringLiteral(", istituito il ") + luogo.Istituzione.toString(QStringLiteral("dd/MM/yyyy"));
    if (luogo.Cessazione.isValid())
        comune += QStringLiteral(", cessato il ") + luogo.Cessazione.toString(QStringLiteral("dd/MM/yyyy"));
    return esitoErrore({QStringLiteral("Codice fiscale errato: Comune di nascita non esistente alla data di nascita."),
                   QStringLiteral("Comune: ") + comune});
}

// The birth dates a code can mean: its two year digits in the 1900s and, when not in the future,
// in the 2000s.
QList<QDate> dateNascitaPossibili(const QString &w)
{
    const int anno = w.mid(6, 2).toInt(), mese = int(lettereMese.indexOf(w[8])) + 1, valore = w.mid(9, 2).toInt();
    const int giorno = valore > 40 ? valore - 40 : valore;
    QList<QDate> date{QDate(1900 + anno, mese, giorno)};
    if (const QDate d(2000 + anno, mese, giorno); d <= QDate::currentDate())
        date << d;
    return date;
}

} // namespace

TEsitoControllo EsitoVerificaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome, const QString &Nome)
{
    if (CodiceFiscale.isEmpty() || CodiceFiscale.startsWith(QLatin1Char('#')))
        return esitoValido();
    if (CodiceFiscale.size() == 11)
        return EsitoControllaPartitaIVA(CodiceFiscale);
    if (CodiceFiscale.size() != 16)
        return esitoErrore({QStringLiteral("Controllo codice fiscale: lunghezza errata")});
    try {
        TEsitoControllo esito;
        bool omocodice = false;
        const auto somma = sommaControllo(CodiceFiscale, omocodice, esito);
        if (!somma)
            return esito;
        if (!lettereMese.contains(CodiceFiscale[8]))
            return esitoErrore({QStringLiteral("Codice fiscale errato: Mese non valido.")});
        if (!dataEsistente(senzaOmocodia(CodiceFiscale)))
            return esitoErrore({QStringLiteral("Codice fiscale errato: Giorno non valido.")});
        if (QChar(u'A' + *somma % 26) != CodiceFiscale[15])
            return esitoErrore({omocodice ? QStringLiteral("Codice fiscale errato: Verificare Omocodice.")
                                     : QStringLiteral("Codice fiscale errato.")});
        const QString w = senzaOmocodia(CodiceFiscale);
        if (const auto luogo = controllaLuogoNascita(w, dateNascitaPossibili(w)))
            return *luogo;
        return controllaNominativo(CodiceFiscale, Cognome, Nome);
    } catch (...) {
        return esitoErrore({QStringLiteral("Codice fiscale errato")});
    }
}

TEsitoControllo EsitoCodiceDichiaranteEsterno(const QString &Codice)
{
    const QString mostrato = TestoEsternoPerMessaggio(Codice, 40);
    if (const qsizetype i = PrimoCarattereNonAmmesso(Codice); i >= 0)
        return esitoErrore({QStringLiteral("Il codice \"") + mostrato + QStringLiteral("\" contiene il carattere ") + DescriviCarattere(Codice[i]) +
                       QStringLiteral(", non ammesso.")});
    const QString reale = Codice.section(u'_', 0, 0);
    const qsizetype trattino = Codice.indexOf(u'_');
    if (trattino >= 0) {
        const QStringView numero = QStringView(Codice).mid(trattino + 1);
        bool cifre = !numero.isEmpty() && numero.size() <= 4;
        for (QChar c : numero)
            cifre = cifre && c >= u'0' && c <= u'9';
        if (!cifre)
            return esitoErrore({QStringLiteral("Il codice \"") + mostrato +
                           QStringLiteral("\" non è un codice fiscale seguito da \"_\" e dal numero della dichiarazione.")});
    }
    if (reale.size() != 16 && reale.size() != 11)
        return esitoErrore({QStringLiteral("Il codice \"") + mostrato + QStringLiteral("\" non è un codice fiscale: lunghezza errata.")});
    if (reale.startsWith(u'#'))
        return esitoErrore({QStringLiteral("Il codice \"") + mostrato + QStringLiteral("\" non è un codice fiscale.")});
    TEsitoControllo esito = EsitoVerificaCodiceFiscale(reale, QString(), QString());
    if (!esito.Valido)
        esito.Messaggio.prepend(QStringLiteral("Codice \"") + mostrato + QStringLiteral("\":"));
    return esito;
}

bool VerificaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome, const QString &Nome, bool Silenzioso)
{
    const TEsitoControllo esito = EsitoVerificaCodiceFiscale(CodiceFiscale, Cognome, Nome);
    if (!Silenzioso)
        MostraEsitoControllo(esito);
    return esito.Valido;
}

TEsitoControllo EsitoControllaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome,
                                            const QString &Nome, QString &DataNascita, QString &Sesso,
                                            QString &CodiceComune)
{
    if (CodiceFiscale.size() == 11)
        return EsitoControllaPartitaIVA(CodiceFiscale);
    if (CodiceFiscale.isEmpty())
        return {};
    if (CodiceFiscale.size() < 16)
        return esitoErrore({QStringLiteral("Errore lunghezza (Codice fiscale / Partita Iva)")});
    try {
        const QString codice = CodiceFiscale.left(16);
        TEsitoControllo esito;
        bool omocodice = false;
        const auto somma = sommaControllo(codice, omocodice, esito);
        if (!somma)
            return esito;
        if (QChar(u'A' + *somma % 26) != codice[15]) {
            QStringList righe{QStringLiteral("Controllo codice fiscale: caratteri inseriti (AAA AAA NN A NN A NNN A)")};
            if (omocodice)
                righe << QStringLiteral("Trovato omocodice");
            return esitoErrore(righe);
        }
        const QString w = senzaOmocodia(codice);

        const bool daRiempire = DataNascita.isEmpty();
        QString data = daRiempire ? QStringLiteral("00/00/19  ") : DataNascita;
        const QString cifre = FiltraCaratteri(data, TInsiemeCaratteri().Aggiungi('0', '9'));
        const QString annoData = cifre.size() == 8 ? cifre.mid(6, 2) : QString();

        const QString anno = w.mid(6, 2);
        if (!daRiempire && anno != annoData)
            return esitoErrore({QStringLiteral("Controllo codice fiscale: anno nascita errato")});
        if (daRiempire)
            data = data.left(6) + (anno.toInt() <= 19 ? QStringLiteral("20") : QStringLiteral("19")) + anno;

        const int valoreGiorno = w.mid(9, 2).toInt();
        if (!giornoValido(valoreGiorno))
            return esitoErrore({QStringLiteral("Codice fiscale errato: Giorno non valido.")});
        Sesso = valoreGiorno < 41 ? QStringLiteral("M") : QStringLiteral("F");
        const QString giorno = valoreGiorno < 41 ? w.mid(9, 2) : PadSinistro(QString::number(valoreGiorno - 40), 2, QLatin1Char('0'));
        if (!daRiempire && giorno != cifre.left(2))
            return esitoErrore({QStringLiteral("Controllo codice fiscale: giorno nascita errato")});
        data.replace(0, 2, giorno);

        const qsizetype indiceMese = lettereMese.indexOf(w[8]);
        if (indiceMese < 0)
            return esitoErrore({QStringLiteral("Codice fiscale errato: Mese non valido.")});
        const QString mese = PadSinistro(QString::number(indiceMese + 1), 2, QLatin1Char('0'));
        if (!daRiempire && mese != cifre.mid(2, 2))
            return esitoErrore({QStringLiteral("Controllo codice fiscale: mese nascita errato")});
        // Only a date that exists goes back to the caller.
        if (!dataEsistente(w))
            return esitoErrore({QStringLiteral("Codice fiscale errato: Giorno non valido.")});
        data.replace(3, 2, mese);
        // a given date is the birth date; one read from the code may fall in either century
        int g = 0, m = 0, a = 0;
        ScomponiData(data, g, m, a);
        const QDate nascita(a, m, g);
        const QList<QDate> date = !daRiempire && nascita.isValid() && a >= 1000 ? QList<QDate>{nascita} : dateNascitaPossibili(w);
        if (const auto luogo = controllaLuogoNascita(w, date))
            return *luogo;
        DataNascita = data;

        CodiceComune = w.mid(11, 4);
        return controllaNominativo(codice, Cognome, Nome);
    } catch (...) {
        return esitoErrore({QStringLiteral("Verificare il formato del Codice Fiscale")});
    }
}

bool ControllaCodiceFiscale(const QString &CodiceFiscale, const QString &Cognome, const QString &Nome,
                            QString &DataNascita, QString &Sesso, QString &CodiceComune)
{
    const TEsitoControllo esito = EsitoControllaCodiceFiscale(CodiceFiscale, Cognome, Nome, DataNascita, Sesso,
                                                              CodiceComune);
    MostraEsitoControllo(esito);
    return esito.Valido;
}

TEsitoControllo EsitoControllaPartitaIVA(const QString &PartitaIVA)
{
    if (PartitaIVA.isEmpty())
        return esitoValido();
    if (PartitaIVA.size() != 11)
        return esitoErrore({QStringLiteral("Errore lunghezza (Partita Iva = 11 caratteri)")}, QString());
    // Eleven digits, the first seven (the serial of the taxpayer) not all zeros.
    if (!IsSoloCifre(PartitaIVA) || PartitaIVA.startsWith(QLatin1String("0000000")))
        return esitoErrore({QStringLiteral("Partita IVA: errata")});
    int totale = 0;
    for (int i = 0; i < 10; ++i) {
        const int cifra = PartitaIVA[i].unicode() - u'0';
        if (i % 2 == 0) {
            totale += cifra;
        } else {
            const int doppio = cifra * 2;
            totale += doppio > 9 ? doppio - 9 : doppio;
        }
    }
    const int controllo = (10 - totale % 10) % 10;
    if (PartitaIVA[10] != QChar(u'0' + controllo))
        return esitoErrore({QStringLiteral("Partita IVA: errata")});
    return esitoValido();
}

bool ControllaPartitaIVA(const QString &PartitaIVA, bool Silenzioso)
{
    const TEsitoControllo esito = EsitoControllaPartitaIVA(PartitaIVA);
    if (!Silenzioso)
        MostraEsitoControllo(esito);
    return esito.Valido;
}

QString DataNascitaDigitata(const QString &Testo)
{
    // as a date field reads it on leaving
    const QString data = NormalizzaData(Testo);
    return !data.isEmpty() && IsDataValida(data) ? data : QString();
}

namespace {

// The code of what was typed and the full check's verdict on it (with the date typed).
TEsitoControllo elaboraCodice(const QString &Cognome, const QString &Nome, const QString &Sesso, const QString &DataNascita,
                              const QString &CodiceComune, QString &Codice)
{
    const QString nascita = DataNascitaDigitata(DataNascita);
    CreaCodiceFiscale(soloLettere(lettereDiBase(Cognome)), soloLettere(lettereDiBase(Nome)), Sesso,
                      nascita.isEmpty() ? DataNascita : nascita, CodiceComune, true, Codice);
    // A partial code may pass the short check (the empty code, eleven characters read as a partita
    // IVA, a female day while no sex is chosen): only a complete code of a chosen sex may be saved.
    const bool sessoScelto = Sesso == QLatin1String("M") || Sesso == QLatin1String("F");
    if (!sessoScelto || Codice.size() != 16 || nascita.isEmpty())
        return {};
    // the full check with the date typed: two year digits that fit the other century do not pass
    QString data = nascita, sesso, comune;
    return EsitoControllaCodiceFiscale(Codice, QString(), QString(), data, sesso, comune);
}

} // namespace

bool ElaboraCodiceFiscale(const QString &Cognome, const QString &Nome, const QString &Sesso,
                          const QString &DataNascita, const QString &CodiceComune, QString &Codice)
{
    return elaboraCodice(Cognome, Nome, Sesso, DataNascita, CodiceComune, Codice).Valido;
}

QStringList MotivoCodiceNonSalvabile(const QString &Cognome, const QString &Nome, const QString &Sesso,
                                     const QString &DataNascita, const QString &CodiceComune)
{
    QStringList mancano;
    if (soloLettere(lettereDiBase(Cognome)).isEmpty())
        mancano << QStringLiteral("il cognome");
    if (soloLettere(lettereDiBase(Nome)).isEmpty())
        mancano << QStringLiteral("il nome");
    if (Sesso != QLatin1String("M") && Sesso != QLatin1String("F"))
        mancano << QStringLiteral("il sesso");
    if (DataNascita.trimmed().isEmpty())
        mancano << QStringLiteral("la data di nascita");
    if (CodiceComune.trimmed().isEmpty())
        mancano << QStringLiteral("il comune di nascita");
    if (!mancano.isEmpty())
        return {QStringLiteral("Per salvare il codice manca ") + mancano.join(QStringLiteral(", ")) + QLatin1Char('.')};
    if (DataNascitaDigitata(DataNascita).isEmpty())
        return {QStringLiteral("La data di nascita \u00AB") + DataNascita.trimmed() +
                QStringLiteral("\u00BB non è una data: si scrive come 21/05/2009 o 21052009.")};
    QString codice;
    const TEsitoControllo esito = elaboraCodice(Cognome, Nome, Sesso, DataNascita, CodiceComune, codice);
    if (esito.Valido)
        return {};
    return esito.Messaggio.isEmpty() ? QStringList{QStringLiteral("Il codice non è completo.")} : esito.Messaggio;
}

bool ConfermaCodiceFiscaleCreato(const QString &Codice, const QString &DataNascita)
{
    if (Codice.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Codice fiscale non creato"), QString(), tmInformazione);
        return false;
    }
    if (Codice.size() != 16) {
        ViewMessaggioTesto(QStringLiteral("Lunghezza codice fiscale non valida"), QString(), tmInformazione);
        return false;
    }
    const QString nascita = DataNascitaDigitata(DataNascita);
    QString data = nascita.isEmpty() ? DataNascita : nascita, sesso, comune;
    return ControllaCodiceFiscale(Codice, QString(), QString(), data, sesso, comune);
}
