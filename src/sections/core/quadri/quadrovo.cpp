/*
 * Fills the drop-down of a section VO field when the user enters it and tells the caller, with
 * true, when the field is read-only. The field id alone picks the codes, through codiciAmmessi;
 * the three fields that exclude each other are dealt with first and never reach that table.
 */
#include "sections/core/quadri/quadrovo.h"

namespace {

const TRegistrazioneModulo<TQuadroVO> registrazioneVO;

enum class TCodiciVO { Nessuno, Opzione, OpzioneRevoca, Rinuncia };

TCodiciVO codiciAmmessi(int Id)
{
    switch (Id) {
    case 1400:
    case 11410:
    case 22056:
    case 61440: return TCodiciVO::Opzione;
    case 1402: return TCodiciVO::Rinuncia;
    case 1401:
    case 1440:
    case 1441:
    case 11403:
    case 11442:
    case 14311:
    case 41435:
    case 51436:
    case 61437:
    case 61438: return TCodiciVO::OpzioneRevoca;
    default: break;
    }
    if ((Id >= 1403 && Id <= 1407) || (Id >= 1409 && Id <= 1427) || (Id >= 1431 && Id <= 1438) || (Id >= 11426 && Id <= 11440))
        return TCodiciVO::OpzioneRevoca;
    // Only even ids take this path: 22010 is accepted, 22011 is not, and 22012 and 22022 fall
    // through to Nessuno.
    if (Id >= 22000 && Id <= 22054 && Id % 2 == 0 && Id != 22012 && Id != 22022)
        return TCodiciVO::OpzioneRevoca;
    return TCodiciVO::Nessuno;
}

} // namespace

bool TQuadroVO::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::vo;
    if (Modo != TModoCampo::Entrata)
        return false;
    auto c = Campi();
    const TIdCampo<Quadro> campo{IdMask};
    const std::array<TCampoQuadro<Quadro, QString>, 3> esclusivi = {Opzione1428, Opzione1429, Opzione1430};
    if (IdMask == Opzione1428.Id || IdMask == Opzione1429.Id || IdMask == Opzione1430.Id) {
        // Emptied before the check, so a field found blocked offers no codes from an earlier
        // entry.
        c.SvuotaLista(campo);
        // The field's own value is skipped: the one field that holds a code can still be changed.
        for (const auto &altro : esclusivi)
            if (altro.Id != IdMask && !c.Vuoto(altro))
                return true;
        if (IdMask == Opzione1429.Id)
            c.Lista(campo, {{"O", "Opzione"}, {"R", "Revoca"}});
        else
            c.Lista(campo, {{"O", "Opzione"}});
        return false;
    }
    switch (codiciAmmessi(IdMask)) {
    case TCodiciVO::Opzione: c.Lista(campo, {{"O", "Opzione"}}); break;
    case TCodiciVO::OpzioneRevoca: c.Lista(campo, {{"O", "Opzione"}, {"R", "Revoca"}}); break;
    case TCodiciVO::Rinuncia: c.Lista(campo, {{"I", "rInuncia"}, {"E", "rEvoca"}}); break;
    // a field with no box in the form takes nothing: read-only, but a value left in it can be cleared
    case TCodiciVO::Nessuno: return c.Vuoto(campo);
    }
    return false;
}
