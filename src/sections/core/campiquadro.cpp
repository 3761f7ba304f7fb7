#include "sections/core/campiquadro.h"

#include "database/core/dbgrid.h"
#include "database/core/resinfo.h"
#include "database/core/tabelladatiquery.h"
#include "foundation/core/codicefiscale.h"
#include "foundation/core/eccezioni.h"
#include "foundation/core/prgconf.h"

void TCampiQuadro::CompilaDatiNascitaDaCodFisc(int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia,
                                               int IdMaskComune, int IdMaskSesso, int IdMaskData)
{
    Q_UNUSED(IdMaskProvincia) Q_UNUSED(IdMaskComune) Q_UNUSED(IdMaskSesso) Q_UNUSED(IdMaskData)
    const QString codice = IdMaskCF > 0 ? GetMaskObjAsString(IdMaskCF).trimmed() : PrgConf.CurrDich.CodFiscReale;
    const QString cognome = IdMaskCognome > 0 ? GetMaskObjAsString(IdMaskCognome) : QString();
    const QString nome = IdMaskNome > 0 ? GetMaskObjAsString(IdMaskNome) : QString();
    QString data, sesso, comune;
    ControllaCodiceFiscale(codice, cognome, nome, data, sesso, comune);
}

void TCampiQuadro::VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, int NumeroCampo)
{
    try {
        // the name goes into the statement: only a table of the definitions
        if (GetIdResDaNomeTabella(NomeTabella) < 0)
            GeneraEccezione(QStringLiteral("Tabella non definita: ") + NomeTabella);
        TTabellaDati dati;
        if (!LeggiTabellaDati(QStringLiteral("select * from ") + NomeTabella, dati) ||
            !ViewDBGridForm(dati, {}, {}, {}, Titolo, {}, {}, -1))
            return;
        const auto valore = [&dati](int Campo) { return dati.Valore(dati.RigaCorrente, Campo).toString().trimmed(); };
        if (NumeroCampo >= 1 && NumeroCampo <= dati.Campi.size())
            SetMaskObjAsString(IdMask, valore(NumeroCampo - 1));
        if (IdMask2 > 0 && NumeroCampo >= 0 && NumeroCampo < dati.Campi.size())
            SetMaskObjAsString(IdMask2, valore(NumeroCampo));
    } catch (...) {
        ViewEccezione(QStringLiteral("VediTabella"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("IdMask: ") + QString::number(IdMask),
                       QStringLiteral("Numero campo: ") + QString::number(NumeroCampo),
                       QStringLiteral("IdMask2: ") + QString::number(IdMask2)});
    }
}
