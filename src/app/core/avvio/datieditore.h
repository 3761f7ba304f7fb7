#pragma once
// The publisher's data and web addresses (start-up, before the edition's identity). They are
// settings of the installation, group "Editore" of Marendil/Fiscali (the user's file, else the
// machine-wide one); a missing key takes the publisher's own value, a key present and empty leaves
// the item unconfigured (its button is hidden). A ".cfg" next to the program may still change
// them afterwards.

// PrgConf.Copyright: "CompanyName", "Azienda", "Indirizzo", "Citta", "Telefono", "Email", "Sito".
void LeggiDatiEditore();
// PrgConf.Support.URLTicket ("Assistenza"), PrgConf.Web.UrlNews ("News") and
// PrgConf.UpgradeInfo.UrlFileTab ("TabelleRiferimento").
void LeggiIndirizziWeb();
