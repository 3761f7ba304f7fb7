/*
 * Turns the table's columns and a loaded mask definition into a plan of pages, labels and fields,
 * without drawing anything. The layout lines of the pages are first split into styled labels; the
 * field list is then filled, table columns before "#" sections; last, the labels are walked in
 * page, line and label order and their markers claim fields. Markers find a field by index or by
 * section name, so the list must be complete before that walk. Fields that no marker claimed are
 * made inert at the end. A definition error leaves the build by exception, so no partial plan is
 * returned.
 */
#include "masks/core/definizione/pianomaschera.h"

#include "masks/core/definizione/definizionemaschera.h"
#include "masks/core/definizione/tipiinput.h"
#include "foundation/core/messaggi/eccezioni.h"

namespace {

QString testoPagina(int pagina)
{
    return TDefinizioneMaschera::NomeSezionePagina(pagina);
}

// The labels of the lines of one page (ElaboraDescrizioni).
QList<TRigaPiano> righePagina(const TDefinizioneMaschera &Msk, int pagina, QStringList &avvisi)
{
    // A page with nothing after its "###" gives an empty list and is accepted; only a missing
    // "###" raises.
    const auto layout = Msk.LayoutPagina(pagina);
    if (!layout)
        GeneraEccezioneRighe({QStringLiteral("Nome file: ") + Msk.NomeFile, QStringLiteral("Sezione: ") + testoPagina(pagina),
                              QStringLiteral("Campo ### non trovato")});
    QList<TRigaPiano> righe;
    for (int i = 0; i < layout->size(); ++i) {
        // "<>" must become a blank before the lengthening: it then ends as a label of two blanks
        // instead of showing its two signs.
        const QString riga = AllungaRiga(RigaVuotaLayout(layout->at(i)));
        bool troncata = false;
        const QList<TSegmentoRiga> segmenti = DividiInSegmenti(riga, &troncata);
        const QString dove = testoPagina(pagina) + QStringLiteral(", riga ") + QString::number(i + 1);
        if (troncata)
            avvisi << dove + QStringLiteral(": più di dieci segmenti, la riga è stata tagliata");
        if (SegmentoNonChiuso(riga))
            avvisi << dove + QStringLiteral(": segmento senza chiusura");
        TRigaPiano r;
        r.Separatore = IsRigaSeparatore(riga);
        // Layout lines count from 1 after "###", so the third one of page 2 takes its style from
        // "L3-2". Inserting a line shifts the styles of the lines below it.
        const TStileRiga stileRiga = LeggiStileRiga(Msk, i + 1, pagina);
        for (const TSegmentoRiga &s : segmenti) {
            TEtichettaPiano e{s, s.Testo, StileEtichetta()};
            if (s.Tilde)
                e.Stile.Applica(StileTilde());
            else if (s.Dollaro)
                e.Stile.Applica(StileDollaro());
            // The line style goes on last, so it wins over the segment's. "$" segments take the
            // line's plain keys, as unmarked text does; only "~" segments take the "Tilde" ones.
            e.Stile.Applica(s.Tilde ? stileRiga.Tilde : stileRiga.Normale);
            r.Etichette << e;
        }
        righe << r;
    }
    return righe;
}

bool haMarcatore(const QString &testo)
{
    return testo.contains(QLatin1Char(':')) || testo.contains(QLatin1Char('#'));
}

// The length of the run of blanks that starts at pos.
qsizetype spaziDa(const QString &testo, qsizetype pos)
{
    qsizetype fine = pos;
    while (fine < testo.size() && testo[fine] == QLatin1Char(' '))
        ++fine;
    return fine - pos;
}

// PosizionaCampiEtichetta: the markers of one label, with the counter shared by the whole mask.
void posizionaEtichetta(TPianoMaschera &piano, int pagina, int riga, int indice, int &contatore)
{
    QString &testo = piano.Pagine[pagina - 1].Righe[riga].Etichette[indice].Testo;
    // Each pass blanks a marker, moves the counter on or leaves the loop, which is what makes it
    // end. Markers are overwritten and not removed, so positions still agree with those in
    // Segmento.
    while (haMarcatore(testo)) {
        qsizetype pos = testo.indexOf(QLatin1Char(':'));
        const qsizetype cancelletto = testo.indexOf(QLatin1Char('#'));
        // The leftmost marker is taken first, whichever its sign, so fields are claimed in reading
        // order.
        if (pos < 0 || (cancelletto >= 0 && cancelletto < pos))
            pos = cancelletto;
        int campo = -1;
        if (testo[pos] == QLatin1Char('#')) {
            testo[pos] = QLatin1Char(' ');
            qsizetype fine = pos + 1;
            // Only ASCII digits belong to the name: "#12a" names section "#12" and leaves "a" in
            // the label.
            while (fine < testo.size() && testo[fine].isDigit() && testo[fine].unicode() < 128)
                ++fine;
            const QString nome = QLatin1Char('#') + testo.mid(pos + 1, fine - pos - 1);
            campo = piano.CercaCampoPerSezione(nome);
            if (campo < 0)
                GeneraEccezioneRighe({QStringLiteral("Sezione non trovata nel file Msk!!!."), QStringLiteral("Sezione: ") + nome});
            for (qsizetype i = pos + 1; i < fine; ++i)
                testo[i] = QLatin1Char(' ');
        } else {
            // The counter is raised before use, so the first ":" of the mask tries index 1 and
            // index 0 is not reached by a ":". After the last column the count goes on into the
            // "#" fields.
            ++contatore;
            if (contatore >= piano.Campi.size())
                break;
            campo = contatore;
        }
        TCampoPiano &c = piano.Campi[campo];
        // A ":" still stands in the text here, so the next pass offers the same ":" to the next
        // field, and a field that takes no control uses up no marker. A "#" marker is already
        // blank and simply places nothing.
        if (!IsCampoPosizionabile(c.Def))
            continue;
        testo[pos] = QLatin1Char(' ');
        if (c.HaControllo) {
            // A field named a second time keeps its first place.
            piano.Avvisi << QStringLiteral("Campo nominato due volte: ") + c.Def.Section + QStringLiteral(" (") +
                                testoPagina(pagina) + QStringLiteral(", riga ") + QString::number(riga + 1) + QLatin1Char(')');
            continue;
        }
        // Tested only for a field about to be placed: an unknown kind on a field that no marker
        // names does not stop the build.
        if (!EsisteControlloTipoInput(c.Def.TipoInput))
            ErroreTipoInput(c.Def.TipoInput);
        c.HaControllo = true;
        c.Posizione.Pagina = pagina;
        c.Posizione.Riga = riga;
        c.Posizione.Etichetta = indice;
        // In "Nome:   Cap:" the first marker gives Prefisso "Nome " (5 characters) and Spazi of 4
        // blanks, as the marker's own place counts. The later ":" is not yet blanked, so it counts
        // as text and ends the room. The second marker has nothing after it, so FinoAFineRiga is
        // set and Spazi stays empty.
        c.Posizione.Prefisso = testo.left(pos + 1);
        c.Posizione.FinoAFineRiga = testo.mid(pos + 1).trimmed().isEmpty();
        c.Posizione.Spazi = c.Posizione.FinoAFineRiga ? QString() : QString(spaziDa(testo, pos), QLatin1Char(' '));
    }
    // Blanks the ":" left over when the counter has run past the last field, so they are not
    // shown.
    testo.replace(QLatin1Char(':'), QLatin1Char(' '));
}

} // namespace

bool IsCampoPosizionabile(const TResInfoData &Def)
{
    // A "#" field has an empty NomeCampo, so the two name tests cannot exclude it.
    return Def.TipoInput != 0 && Def.IdMask != 0 && Def.NomeCampo.compare(QLatin1String("key1"), Qt::CaseInsensitive) != 0 &&
           Def.NomeCampo.compare(QLatin1String("key2"), Qt::CaseInsensitive) != 0;
}

int TPianoMaschera::CercaCampoPerSezione(const QString &Sezione) const
{
    for (int i = 0; i < Campi.size(); ++i)
        if (Campi[i].Def.Section.compare(Sezione, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TPianoMaschera::CercaCampoPerIdMask(int IdMask) const
{
    // Several fields may have IdMask 0, so a search for 0 says nothing useful; CostruisciPiano
    // tests for 0 before it calls.
    for (int i = 0; i < Campi.size(); ++i)
        if (Campi[i].Def.IdMask == IdMask)
            return i;
    return -1;
}

TPianoMaschera CostruisciPiano(int IdRes, const QString &Caption, const QList<TResInfoData> &CampiTabella,
                               const TDefinizioneMaschera &Msk, const QString &CartellaBase)
{
    TPianoMaschera piano;
    piano.Caption = Caption;

    const int pagine = Msk.ContaPagine();
    for (int n = 1; n <= pagine; ++n) {
        TPaginaPiano p;
        p.Numero = n;
        p.Info = Msk.InfoSezione(n, CartellaBase);
        const QString titolo = Msk.ReadString(testoPagina(n), QStringLiteral("Titolo"));
        p.Caption = titolo.isEmpty() ? testoPagina(n) : titolo;
        piano.Pagine << p;
    }
    for (TPaginaPiano &p : piano.Pagine)
        p.Righe = righePagina(Msk, p.Numero, piano.Avvisi);

    for (const TResInfoData &d : CampiTabella)
        piano.Campi << TCampoPiano{d, d.TipoInput, false, {}};
    for (const QString &sezione : Msk.Sezioni()) {
        if (!sezione.startsWith(QLatin1Char('#')))
            continue;
        const TResInfoData d = LeggiResInfoData(IdRes, sezione, false, Msk.Lettore(sezione));
        // A "#" field without IdMask takes no control, so it cannot clash with another.
        if (d.IdMask != 0 && piano.CercaCampoPerIdMask(d.IdMask) >= 0)
            GeneraEccezioneRighe({QStringLiteral("IdMask duplicato!!!"), QStringLiteral("IdMask: ") + QString::number(d.IdMask),
                                  QStringLiteral("Section: ") + sezione});
        piano.Campi << TCampoPiano{d, d.TipoInput, false, {}};
    }

    int contatore = 0;
    for (int p = 0; p < piano.Pagine.size(); ++p)
        for (int r = 0; r < piano.Pagine[p].Righe.size(); ++r) {
            if (piano.Pagine[p].Righe[r].Separatore)
                continue;
            for (int e = 0; e < piano.Pagine[p].Righe[r].Etichette.size(); ++e)
                if (haMarcatore(piano.Pagine[p].Righe[r].Etichette[e].Testo))
                    posizionaEtichetta(piano, p + 1, r, e, contatore);
        }

    for (TCampoPiano &c : piano.Campi) {
        if (c.TipoInput == 0)
            continue;
        if (!c.HaControllo) {
            // Only the effective kind is cleared; Def.TipoInput keeps the kind the definition
            // gave.
            c.TipoInput = 0;
            continue;
        }
        // The extras replace what Def held, even where the "I" section is absent: a "#" field with
        // NumRighe 3 in its own section goes back to 1.
        LeggiInfoCampo(c.Def, Msk.Lettore(QStringLiteral("I") + QString::number(c.Def.IdMask)));
    }
    return piano;
}
