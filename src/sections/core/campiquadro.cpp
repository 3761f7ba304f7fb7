/*
 * Lets a section mask use the free helper functions of the same names: the members wrap the mask's
 * field access in small callbacks and pass these on. VediTabella first asks TabellaDefinita, so a
 * lookup opens only for a table the definitions know.
 */
#include "sections/core/campiquadro.h"

#include "database/core/resinfo.h"
#include "foundation/core/eccezioni.h"
#include "masks/core/utilitadichiarazione.h"

void TCampiQuadro::CompilaDatiNascitaDaCodFisc(int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia,
                                               int IdMaskComune, int IdMaskSesso, int IdMaskData)
{
    // The helper reads and writes fields only through these two callbacks, so it needs no
    // knowledge of the mask class.
    const auto leggi = [this](int Id) { return GetMaskObjAsString(Id); };
    const auto scrivi = [this](int Id, const QString &Testo) { SetMaskObjAsString(Id, Testo); };
    ::CompilaDatiNascitaDaCodFisc(leggi, scrivi, IdMaskCF, IdMaskCognome, IdMaskNome, IdMaskProvincia, IdMaskComune, IdMaskSesso,
                                  IdMaskData);
}

void TCampiQuadro::VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, int NumeroCampo)
{
    const auto scrivi = [this](int Id, const QString &Testo) { SetMaskObjAsString(Id, Testo); };
    if (TabellaDefinita(NomeTabella))
        ::VediTabella(scrivi, NomeTabella, Titolo, IdMask, IdMask2, NumeroCampo);
}

// A negative id raises an exception that is caught right here, shown with the table's name and
// turned into false.
bool TCampiQuadro::TabellaDefinita(const QString &NomeTabella)
{
    try {
        if (GetIdResDaNomeTabella(NomeTabella) < 0)
            GeneraEccezione(QStringLiteral("Tabella non definita: ") + NomeTabella);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("VediTabella"), QStringLiteral("Nome tabella: ") + NomeTabella);
        return false;
    }
}
