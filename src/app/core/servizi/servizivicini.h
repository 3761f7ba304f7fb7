#pragma once
// What the main window calls in subsystems built elsewhere: the porting tool and the table
// maintenance of the data exchange, the property list of the land and buildings. Each subsystem
// installs its routines when it exists; until then every entry does nothing and answers false (no
// list stored, nothing added), so the main window's commands end quietly.

#include <QString>

#include <QStringList>

#include <functional>

struct TServiziVicini {
    std::function<void(bool)> ViewTrascoForm;
    std::function<void()> ViewModificaTabelle;
    // The paid cadastral search of a code; true when a list was stored.
    std::function<bool(const QString &CodiceFiscale)> AggiornaElencoImmobili;
    // Adds the stored land (Terreni) or buildings of the code to the section IdRes; Aggiunti tells
    // whether rows were added.
    std::function<bool(const QString &CodiceFiscale, bool Terreni, int IdRes, bool &Aggiunti)> AggiungiDaElencoImmobili;
    // Shows the stored land (Terreni) or buildings of the code in the picker.
    std::function<void(const QString &CodiceFiscale, bool Terreni)> MostraElencoImmobili;
    // The land (Terreni) or building element Key2 of the section IdRes filled from a row the user
    // picks in the stored list; true when the element was changed.
    std::function<bool(const QString &Key1, int Key2, int IdRes, bool Terreni)> AggiornaDaRintraccioImmobili;
    // The elements that continue a land or building identifier; true with the one the user chose.
    std::function<bool(const QString &Key1, const QString &Identificativo, const QString &NomeTabella, int &Elemento,
                       int IdRes)> OpenElencoVariazioniImmobiliForm;
    // The window of the online services' settings (addresses, accounts, keys).
    std::function<void()> ApriImpostazioniServizi;
};

void ImpostaServiziVicini(TServiziVicini Servizi);
// The installed entries, for callers that tell the user when one is missing (ChiamaServizio).
const TServiziVicini &ServiziVicini();

void ViewTrascoForm(bool Flag);
void ViewModificaTabelle();
bool AggiornaElencoImmobili(const QString &CodiceFiscale);
bool AggiungiTerreniDaElencoImmobili(const QString &CodiceFiscale, int IdRes, bool &Aggiunti);
bool AggiungiFabbricatiDaElencoImmobili(const QString &CodiceFiscale, int IdRes, bool &Aggiunti);
void MostraElencoImmobili(const QString &CodiceFiscale, bool Terreni);

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziVicini &Servizi);
