/*
 * Holds the company data behind the window, reads and writes it as an INI file, and derives from
 * it the captions, grid sizes, totals and names. A partita IVA leads through the registry reader
 * to a company name, the name to a file path, and the path to Carica, which fills the fields and
 * then runs Layout, CalcolaAzioni and AggiornaNomi. Only the codes of persons are stored; their
 * names are looked up again at each load. The registry reader and the window function are shared
 * by the whole module and can be replaced through their setters.
 */
#include "app/core/edizione/infosocieta.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/valori/arrotondamento.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "app/core/dichiarante/statoquadri.h"

#include <QDateTime>
#include <QDir>

namespace {

// Empty until ImpostaFinestraInfoSocieta installs a window; ApriFormInfoSocieta tests it before
// the call.
std::function<void(TInfoSocieta &)> finestra;

// On false the card is left untouched: no registry table, a blank code or no matching row.
bool leggiRegistroArchivio(const QString &codice, TInfoSocieta::TSchedaRegistro &scheda)
{
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    if (registro.isEmpty() || codice.trimmed().isEmpty())
        return false;
    // One element for each field requested below. Their order must match the members of
    // TSchedaRegistro, which is filled by position.
    QVariantList v(4);
    if (!GetValoreCampi(registro, QStringLiteral("key1"), codice.trimmed(),
                        {QStringLiteral("cogn_rag_s"), QStringLiteral("nome"), QStringLiteral("comune_sl"),
                         QStringLiteral("ind_sl")},
                        v, false))
        return false;
    scheda = {v[0].toString().trimmed(), v[1].toString().trimmed(), v[2].toString().trimmed(), v[3].toString().trimmed()};
    return true;
}

// The reader behind AggiornaNome, ConvalidaPartitaIVA and ApriFileSocieta. It must not be empty,
// since they call it without a test.
TInfoSocieta::TLettoreRegistro lettoreRegistro = leggiRegistroArchivio;

// Section of each person grid in the file.
const std::array<QString, NumeroGrigliePersone> SezioniPersone{
    QStringLiteral("PRESIDENTE"),        QStringLiteral("DELEGATO"),          QStringLiteral("CONSIGLIERI"),
    QStringLiteral("PRESIDENTE CS"),     QStringLiteral("SINDACI EFFETTIVI"), QStringLiteral("SINDACI SUPPLENTI"),
    QStringLiteral("CONTROLLO CONTABILE")};

// Column 3 of row 2 gives "C3*R2*", so the shares cell is stored as "AZIONI*C3*R2*" and the code
// in row 4 of a person grid as "CF*C1*R4*". Carica and SalvaSuFile both build their keys here; a
// change of format would make existing files read as empty.
QString chiaveCella(int colonna, int riga)
{
    return QStringLiteral("C") + QString::number(colonna) + QStringLiteral("*R") + QString::number(riga) + QLatin1Char('*');
}

// Letters (accented ones too), digits and a few signs that every file system takes: no
// separator, no dot, nothing that could lead out of the companies folder.
QString nomeSicuro(const QString &denominazione)
{
    // "Rossi & C. S.n.c." becomes "Rossi & C Snc": the dots go, the ampersand stays.
    QString r;
    for (const QChar c : denominazione)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'&' || c == u'\'' || c == u'(' ||
            c == u')')
            r += c;
    // simplified closes the double blanks left where a sign between two blanks was dropped.
    return r.simplified().left(150);
}

// A number of the file within its range; anything else (a damaged file) gives the default.
int intero(const TMemIniFile &ini, const QString &sezione, const QString &chiave, int minimo, int massimo, int predefinito)
{
    // With the range 0 to 3 and default 0, a stored 7 gives 0. The range matters because the
    // results are used as enum values, list positions and row counts.
    const int valore = ini.ReadInteger(sezione, chiave, predefinito);
    return valore >= minimo && valore <= massimo ? valore : predefinito;
}

// The central registry by name in the selection window; true with the chosen row current.
bool sceltaRegistro(TTabellaDati &dati)
{
    // Callers read the chosen row by position: column 0 is key1 and column 2 is cogn_rag_s, so the
    // order of the selected fields must not change. Without a registry table, or when the query
    // fails, the window does not open.
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    return !registro.isEmpty() &&
           LeggiTabellaDati(SQLSelect({QStringLiteral("key1, part_iva, cogn_rag_s, nome")}) + SQLFrom(registro) +
                                SQLOrderBy({QStringLiteral("cogn_rag_s")}, true),
                            dati) &&
           ViewDBGridFormLarghezzeAuto(dati, {}, {}, QStringLiteral("Anagrafica"), QString(), QString(), IdResRegistro);
}

} // namespace

// The position in each of these lists is the enum value, so the order must follow TTipoSocieta,
// TTipoAmministrazione and TControlloContabile. ccNessuno is -1 and has no entry.
const QStringList TInfoSocieta::NomiTipoSocieta{QStringLiteral("S.p.A."), QStringLiteral("S.r.l."), QStringLiteral("S.a.s."),
                                                QStringLiteral("S.n.c.")};
const QStringList TInfoSocieta::NomiTipoAmministrazione{QStringLiteral("Amministratore unico"), QStringLiteral("C.d.A."),
                                                        QStringLiteral("Liquidatore")};
const QStringList TInfoSocieta::NomiControlloContabile{QStringLiteral("Collegio sindacale"),
                                                       QStringLiteral("Società di revisione"),
                                                       QStringLiteral("Revisore contabile")};

// At least the header row remains. Both lists are resized together, which keeps them the same
// length; rows that still fit keep their content, and rows cut off lose it for good.
void TGrigliaSocieta::ImpostaRighe(int Numero)
{
    Numero = std::max(Numero, 1);
    Nomi.resize(Numero);
    Codici.resize(Numero);
}

// Starts at 1 to leave the header row alone.
void TGrigliaSocieta::Svuota()
{
    for (int r = 1; r < Righe(); ++r) {
        Nomi[r].clear();
        Codici[r].clear();
    }
}

// These three captions do not depend on any choice, so they are set once here; Layout sets the
// other four and gives the grids their rows.
TInfoSocieta::TInfoSocieta()
{
    Persone[gpPresidenteCollegio].Caption = QStringLiteral("Presidente Collegio Sindacale");
    Persone[gpSindaciEffettivi].Caption = QStringLiteral("Sindaci Effettivi");
    Persone[gpSindaciSupplenti].Caption = QStringLiteral("Sindaci Supplenti");
    Layout();
}

// An empty function restores the archive reader, so lettoreRegistro stays callable.
void TInfoSocieta::ImpostaLettoreRegistro(TLettoreRegistro Lettore)
{
    lettoreRegistro = Lettore ? std::move(Lettore) : TLettoreRegistro(leggiRegistroArchivio);
}

// Sizes include the header: 6 means five persons, 1 means none. With a board, an S.p.A. gets five
// delegates and ten directors, while the other types get one delegate and no directors. "unico"
// also covers the liquidator. The array follows the order of TGrigliaPersone.
void TInfoSocieta::righeGriglie()
{
    const bool unico = TipoAmministrazione != amCdA;
    const bool spa = TipoSocieta == tsSpa;
    const int righe[NumeroGrigliePersone] = {2, unico ? 1 : (spa ? 6 : 2), unico ? 1 : (spa ? 11 : 1), 2, 6, 3, 2};
    for (int g = 0; g < NumeroGrigliePersone; ++g)
        Persone[g].ImpostaRighe(righe[g]);
}

void TInfoSocieta::Layout()
{
    CaptionAzioni = TipoSocieta == tsSpa ? QStringLiteral("Azioni") : QStringLiteral("Quote");
    // A smaller size drops the codes beyond it. Going from C.d.A. to a sole administrator and back
    // therefore brings the delegates and directors back empty.
    righeGriglie();
    TGrigliaSocieta &esterno = Persone[gpControlloContabile];
    esterno.Visibile = ControlloContabile != ccCollegioSindacale;
    // The value is tested before it is used as an index, because ccNessuno is -1. In that case the
    // group is visible under the generic caption.
    esterno.Caption = ControlloContabile == ccSocietaRevisione || ControlloContabile == ccRevisoreContabile
                          ? NomiControlloContabile[ControlloContabile]
                          : QStringLiteral("Controllo contabile");
    if (TipoAmministrazione == amCdA) {
        Persone[gpPresidente].Caption = QStringLiteral("Presidente del consiglio di amministrazione");
        Persone[gpDelegato].Visibile = Persone[gpConsiglieri].Visibile = true;
    } else {
        Persone[gpPresidente].Caption = NomiTipoAmministrazione.value(TipoAmministrazione);
        Persone[gpDelegato].Visibile = Persone[gpConsiglieri].Visibile = false;
        Persone[gpDelegato].Svuota();
        Persone[gpConsiglieri].Svuota();
    }
    Persone[gpDelegato].Caption = QStringLiteral("Amministratori delegati");
    Persone[gpConsiglieri].Caption = QStringLiteral("Consiglieri");
    DataGovernanceAbilitata = TipoSocieta == tsSpa;
}

// "12.50" is read as "12,50", and the leading blanks that TestoCella adds are removed, so a
// formatted cell can be read back. A text that is not a number counts as 0 and does not stop the
// totals.
TDecimale TInfoSocieta::ValoreCella(const QString &Testo)
{
    QString t = Testo;
    t.remove(QLatin1Char(' '));
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        t[punto] = QLatin1Char(',');
    return LeggiNumeroDigitato(t).value_or(TDecimale());
}

QString TInfoSocieta::TestoCella(const TDecimale &Valore)
{
    QString t = ArrotondaImporto(1, Valore).TestoPunto();
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    // For "1234.5" the point is at position 4, so the text is filled up to 7 characters:
    // "1234.50". A whole number has no point and gets ".00".
    t = punto < 0 ? t + QStringLiteral(".00") : t.leftJustified(punto + 3, QLatin1Char('0'));
    // Shorter texts are padded, "1234.50" with three blanks; longer ones are kept whole, not cut.
    return t.rightJustified(10, QLatin1Char(' '));
}

// Rows 1 to 8 count for an S.p.A., only row 1 for the other types. With 1000 x 0.52 and 500 x
// 0.52, column 3 gets 520.00 and 260.00, and row 9 gets 1500.00, 1.04 and 780.00.
void TInfoSocieta::CalcolaAzioni()
{
    const int ultima = TipoSocieta == tsSpa ? RigaTotali - 1 : 1;
    for (int r = 1; r <= ultima; ++r)
        Azioni[r][3] = TestoCella(ValoreCella(Azioni[r][1]) * ValoreCella(Azioni[r][2]));
    // Column 3 must be filled before this loop. Its total adds the rounded texts, so it agrees
    // with the amounts shown in the rows.
    for (int c = 1; c < ColonneAzioni; ++c) {
        TDecimale somma;
        for (int r = 1; r <= ultima; ++r)
            somma += ValoreCella(Azioni[r][c]);
        Azioni[RigaTotali][c] = TestoCella(somma);
    }
}

// The header and rows outside the grid are ignored, so a stale row number from the window does
// nothing.
void TInfoSocieta::AggiornaNome(TGrigliaPersone Griglia, int Riga)
{
    TGrigliaSocieta &g = Persone[Griglia];
    if (Riga < 1 || Riga >= g.Righe())
        return;
    TSchedaRegistro scheda;
    const QString codice = g.Codici[Riga].trimmed();
    // An unknown code keeps no name of the code it replaced.
    g.Nomi[Riga] = !codice.isEmpty() && lettoreRegistro(codice, scheda) ? scheda.Cognome + QLatin1Char(' ') + scheda.Nome
                                                                       : QString();
}

void TInfoSocieta::AggiornaNomi()
{
    for (int g = 0; g < NumeroGrigliePersone; ++g)
        for (int r = 1; r < Persone[g].Righe(); ++r)
            AggiornaNome(TGrigliaPersone(g), r);
}

bool TInfoSocieta::ConvalidaPartitaIVA(bool Uscita)
{
    // Cleared first, so that each early return below leaves saving disabled.
    SalvaAbilitato = false;
    const QString codice = PartitaIVA.trimmed();
    if (codice.size() != 11 || !VerificaCodiceFiscale(codice, QString(), QString(), true))
        return false;
    TSchedaRegistro scheda;
    // A code without a card does not fail here: the name already in Denominazione is then used,
    // and the test below decides whether it is enough.
    if (lettoreRegistro(codice, scheda)) {
        Denominazione = scheda.Cognome;
        SedeLegale = scheda.ComuneSede + QStringLiteral(" - ") + scheda.IndirizzoSede;
    }
    // A name made only of dots or blanks counts as missing, and so does one that leaves no file
    // name. Without a file name there would be nothing to load or save.
    if (QString(Denominazione).remove(QLatin1Char('.')).trimmed().isEmpty() || NomeFileSocieta(Denominazione).isEmpty())
        return false;
    SalvaAbilitato = true;
    // PartitaIVA is filled at this point, so Carica keeps it and does not take the code stored in
    // the file. The result of the load does not change the answer of this method.
    Carica(NomeFileSocieta(Denominazione));
    if (Uscita)
        PartitaIVAAbilitata = false;
    return true;
}

QString TInfoSocieta::NomeFileSocieta(const QString &Denominazione)
{
    const QString nome = nomeSicuro(Denominazione);
    // The folder and the name are joined directly, so Dirs.Extra must end with a separator.
    return nome.isEmpty() ? QString() : PrgConf.Dirs.Extra + nome + QStringLiteral(".soc");
}

bool TInfoSocieta::Carica(const QString &NomeFile)
{
    // Stops a nested call, for instance from a field that reacts while it is being filled. Both
    // exits below must reset the flag, or no later load would run.
    if (m_inLettura)
        return false;
    m_inLettura = true;
    try {
        const TMemIniFile ini(NomeFile);
        // A code already typed or chosen wins over the one in the file; ApriFileSocieta empties
        // the field first to get the file's own.
        if (PartitaIVA.trimmed().isEmpty())
            PartitaIVA = ini.ReadString(QStringLiteral("GENERALE"), QStringLiteral("CF"));
        SedeRea = ini.ReadString(QStringLiteral("REA"), QStringLiteral("SEDE"));
        NumeroRea = ini.ReadString(QStringLiteral("REA"), QStringLiteral("NUMERO"));
        UfficioRegistroImprese = ini.ReadString(QStringLiteral("REGISTRO IMPRESE"), QStringLiteral("IMPRESE"));
        NumeroRegistroImprese = ini.ReadString(QStringLiteral("REGISTRO IMPRESE"), QStringLiteral("NUMERO"));
        // The type must be read before the shares, because RigheAzioni depends on it: rows 1 to 9
        // are read for an S.p.A., only row 1 otherwise.
        TipoSocieta = intero(ini, QStringLiteral("TIPO AZIENDA"), QStringLiteral("TIPO"), tsSpa, tsSnc, tsSpa);
        Unipersonale = ini.ReadBool(QStringLiteral("TIPO AZIENDA"), QStringLiteral("UNIPERSONALE"), false);
        DataGovernance = ini.ReadString(QStringLiteral("TIPO AZIENDA"), QStringLiteral("GOVERNANCE"), DataNonImpostata);
        TipoAmministrazione =
            intero(ini, QStringLiteral("TIPO AMMINISTRAZIONE"), QStringLiteral("TIPO"), amAmministratoreUnico, amLiquidatore, amCdA);
        ScadenzaAmministrazione =
            ini.ReadString(QStringLiteral("TIPO AMMINISTRAZIONE"), QStringLiteral("SCADENZA"), DataNonImpostata);
        ScadenzaCollegio = ini.ReadString(QStringLiteral("PRESIDENTE CS"), QStringLiteral("SCADENZA"), DataNonImpostata);
        ControlloContabile =
            intero(ini, QStringLiteral("CONTROLLO CONTABILE"), QStringLiteral("TIPO"), ccNessuno, ccRevisoreContabile, ccNessuno);
        ScadenzaControlloContabile = ini.ReadString(QStringLiteral("CONTROLLO CONTABILE"), QStringLiteral("SCADENZA"));
        // All ten rows are emptied, since the loop below may read only one and the rest would keep
        // the previous company's figures.
        for (auto &riga : Azioni)
            riga.fill(QString());
        for (int r = 1; r < RigheAzioni(); ++r)
            for (int c = 1; c < ColonneAzioni; ++c)
                Azioni[r][c] = ini.ReadString(QStringLiteral("AZIONI"), QStringLiteral("AZIONI*") + chiaveCella(c, r));
        for (int g = 0; g < NumeroGrigliePersone; ++g) {
            TGrigliaSocieta &griglia = Persone[g];
            // The stored count includes the header, so 1 means no persons; a count outside 1 to
            // 100 is read as 1.
            griglia.ImpostaRighe(intero(ini, SezioniPersone[g], QStringLiteral("ROWCOUNT"), 1, 100, 1));
            // Resizing keeps existing rows, so the previous company's codes and names must be
            // removed before reading.
            griglia.Svuota();
            for (int r = 1; r < griglia.Righe(); ++r)
                griglia.Codici[r] = ini.ReadString(SezioniPersone[g], QStringLiteral("CF*") + chiaveCella(1, r));
        }
        // The layout keeps the codes of the rows it shows.
        std::array<QStringList, NumeroGrigliePersone> codici;
        for (int g = 0; g < NumeroGrigliePersone; ++g)
            codici[g] = Persone[g].Codici;
        righeGriglie();
        // With 8 stored rows for the five "SINDACI EFFETTIVI", rows 6 and 7 are dropped; with 2
        // stored rows, value gives an empty code for rows 2 to 5.
        for (int g = 0; g < NumeroGrigliePersone; ++g)
            for (int r = 1; r < Persone[g].Righe(); ++r)
                Persone[g].Codici[r] = codici[g].value(r);
        Layout();
        // Products and totals are computed again, so the figures stored for them do not survive
        // the load. The names follow, once the grids have their final rows and codes.
        CalcolaAzioni();
        AggiornaNomi();
        PartitaIVAAbilitata = false;
    } catch (...) {
        // The fields read before the error keep their new values; only the flag is restored.
        m_inLettura = false;
        ViewEccezioneTesto(QStringLiteral("CaricaFileSocieta"), QStringLiteral("Nome file: ") + NomeFile);
        return false;
    }
    m_inLettura = false;
    return true;
}

bool TInfoSocieta::Salva()
{
    // A name that gives no file returns false without a message; errors while writing are reported
    // by SalvaSuFile.
    const QString nome = NomeFileSocieta(Denominazione);
    return !nome.isEmpty() && SalvaSuFile(nome);
}

bool TInfoSocieta::SalvaSuFile(const QString &NomeFile)
{
    try {
        TMemIniFile ini(NomeFile);
        // Without this, keys of a longer grid saved earlier would remain in the file.
        ini.Clear();
        ini.WriteString(QStringLiteral("GENERALE"), QStringLiteral("DATA UPDATE"),
                        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        ini.WriteString(QStringLiteral("GENERALE"), QStringLiteral("CF"), PartitaIVA.trimmed());
        ini.WriteString(QStringLiteral("REA"), QStringLiteral("SEDE"), SedeRea);
        ini.WriteString(QStringLiteral("REA"), QStringLiteral("NUMERO"), NumeroRea);
        ini.WriteString(QStringLiteral("REGISTRO IMPRESE"), QStringLiteral("IMPRESE"), UfficioRegistroImprese);
        ini.WriteString(QStringLiteral("REGISTRO IMPRESE"), QStringLiteral("NUMERO"), NumeroRegistroImprese);
        ini.WriteInteger(QStringLiteral("TIPO AZIENDA"), QStringLiteral("TIPO"), TipoSocieta);
        ini.WriteBool(QStringLiteral("TIPO AZIENDA"), QStringLiteral("UNIPERSONALE"), Unipersonale);
        ini.WriteString(QStringLiteral("TIPO AZIENDA"), QStringLiteral("GOVERNANCE"), DataGovernance);
        for (int r = 1; r < RigheAzioni(); ++r)
            for (int c = 1; c < ColonneAzioni; ++c)
                ini.WriteString(QStringLiteral("AZIONI"), QStringLiteral("AZIONI*") + chiaveCella(c, r), Azioni[r][c]);
        ini.WriteInteger(QStringLiteral("TIPO AMMINISTRAZIONE"), QStringLiteral("TIPO"), TipoAmministrazione);
        ini.WriteString(QStringLiteral("TIPO AMMINISTRAZIONE"), QStringLiteral("SCADENZA"), ScadenzaAmministrazione);
        for (int g = 0; g < NumeroGrigliePersone; ++g) {
            const TGrigliaSocieta &griglia = Persone[g];
            // Carica needs this count to know how many codes to read back.
            ini.WriteInteger(SezioniPersone[g], QStringLiteral("ROWCOUNT"), griglia.Righe());
            for (int r = 1; r < griglia.Righe(); ++r)
                ini.WriteString(SezioniPersone[g], QStringLiteral("CF*") + chiaveCella(1, r), griglia.Codici[r]);
            // The expiry date shares the section of the chairman's grid, as the auditing type and
            // date below share that of the external auditor's grid.
            if (g == gpPresidenteCollegio)
                ini.WriteString(SezioniPersone[g], QStringLiteral("SCADENZA"), ScadenzaCollegio);
        }
        ini.WriteInteger(QStringLiteral("CONTROLLO CONTABILE"), QStringLiteral("TIPO"), ControlloContabile);
        ini.WriteString(QStringLiteral("CONTROLLO CONTABILE"), QStringLiteral("SCADENZA"), ScadenzaControlloContabile);
        // The folder may not exist yet, so it is created before the file is written.
        QDir().mkpath(QFileInfo(NomeFile).absolutePath());
        ini.UpdateFile();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaFileSocieta"), QStringLiteral("Nome file: ") + NomeFile);
        return false;
    }
}

bool TInfoSocieta::ScegliSocieta()
{
    TTabellaDati dati;
    if (!sceltaRegistro(dati))
        return false;
    // Only the code and the name are set here; the company's file is loaded by
    // ConvalidaPartitaIVA. A cancelled choice leaves both fields as they were.
    PartitaIVA = dati.Valore(dati.RigaCorrente, 0).toString().trimmed();
    Denominazione = dati.Valore(dati.RigaCorrente, 2).toString().trimmed();
    return true;
}

bool TInfoSocieta::ScegliPersona(TGrigliaPersone Griglia, int Riga)
{
    TGrigliaSocieta &g = Persone[Griglia];
    TTabellaDati dati;
    // The row is tested first, so the selection window does not open for a row that cannot take a
    // code.
    if (Riga < 1 || Riga >= g.Righe() || !sceltaRegistro(dati))
        return false;
    g.Codici[Riga] = dati.Valore(dati.RigaCorrente, 0).toString().trimmed();
    AggiornaNome(Griglia, Riga);
    return true;
}

// Returns the first column of the chosen row, so it depends on the column order of the table. A
// missing table, a failed query and a cancelled window all give an empty text, which the callers
// treat as no choice.
QString TInfoSocieta::primoCampoScelto(const QString &Tabella, const QString &Titolo)
{
    if (!EsisteTabella(Tabella, false)) {
        ViewMessaggioTesto(QStringLiteral("Tabella non disponibile: ") + Tabella, QString(), tmInformazione);
        return {};
    }
    TTabellaDati dati;
    if (!LeggiTabellaDati(QStringLiteral("select * from ") + Tabella, dati) ||
        !ViewDBGridFormLarghezzeAuto(dati, {}, {}, Titolo, QString(), QString(), -1))
        return {};
    return dati.Valore(dati.RigaCorrente, 0).toString().trimmed();
}

bool TInfoSocieta::ScegliSedeRea()
{
    const QString scelta = primoCampoScelto(QStringLiteral("tbgen_2009_prov2reg"), QStringLiteral("Provincie"));
    if (scelta.isEmpty())
        return false;
    // Only the first two characters are kept, in capitals: "mi" becomes "MI".
    SedeRea = scelta.left(2).toUpper();
    return true;
}

bool TInfoSocieta::ScegliRegistroImprese()
{
    const QString scelta = primoCampoScelto(QStringLiteral("tbgen_2005_cct"), QStringLiteral("Tribunali & CCIA"));
    if (scelta.isEmpty())
        return false;
    UfficioRegistroImprese = scelta.left(5).toUpper();
    return true;
}

bool TInfoSocieta::ApriFileSocieta()
{
    QString nome;
    GetSelFileFilter(QStringLiteral("File società|*.Soc"), QStringLiteral("Apri file società..."), PrgConf.Dirs.Extra, nome);
    if (nome.isEmpty())
        return false;
    // Must come before Carica, which reads the code from the file only when this field is empty.
    PartitaIVA.clear();
    if (!Carica(nome))
        return false;
    TSchedaRegistro scheda;
    if (lettoreRegistro(PartitaIVA.trimmed(), scheda)) {
        Denominazione = scheda.Cognome;
        SedeLegale = scheda.ComuneSede + QStringLiteral(" - ") + scheda.IndirizzoSede;
    }
    // Salva builds its path from Denominazione, not from the file opened here, so saving is
    // enabled only when the name gives a path.
    SalvaAbilitato = !NomeFileSocieta(Denominazione).isEmpty();
    return true;
}

void ApriFormInfoSocieta()
{
    try {
        // The object lives only for this call, so the window must finish its work before returning
        // and must not keep the reference.
        TInfoSocieta info;
        if (finestra)
            finestra(info);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriFormInfoSocieta"), QString());
    }
}

// An empty function removes the window again, and the command then does nothing.
void ImpostaFinestraInfoSocieta(std::function<void(TInfoSocieta &)> Finestra)
{
    finestra = std::move(Finestra);
}
