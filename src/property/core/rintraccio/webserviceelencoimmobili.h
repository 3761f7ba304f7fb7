#pragma once
/// @file
/// The paid cadastral property search: the client of the provider's SOAP service (1.2, or 1.1 by
/// setting; the action is the namespace, "/" and the operation) and the workflow that checks the
/// connection, the version and the customer's credit, asks the search and stores the cadastral
/// document of a tax code in tbl_elencoimm. Endpoint, namespace, the provider's keys, the credit
/// list's address and the customer identity are installation settings; the identity must be set
/// (an empty one would match any credit entry without "piva"). The request is written by the XML
/// writer; the cadastral document, which holds personal data, leaves the temporary folder once
/// stored.

#include "property/core/servizi/clientsoap.h"

#include <QString>

class TWaitForm;

class TWebServiceElencoImmobili {
public:
    explicit TWebServiceElencoImmobili(TWaitForm *WaitForm);
    bool Configurato() const { return m_configurato; }
    TClientSoap &Client() { return m_client; }

    /// MD5 in lower-case hexadecimal of Key, TimeStamp, CodPrg, CodCliente and CodFisc joined.
    static QString GetAuthentication(const QString &Key, const QString &TimeStamp, const QString &CodPrg,
                                     const QString &CodCliente, const QString &CodFisc);
    /// The text of a service error code; the code as received when it is not in the table.
    static QString GetMsgCodiceErrore(const QString &CodiceErrore);
    /// The program code sent to the service.
    static QString CodicePrograma();
    /// The request of the search of CodFisc, as the service reads it.
    static QString RichiestaRintraccio(const QString &CodFisc);

    bool CheckConnection();
    bool CheckVersion(const QString &Version);
    QString GetTimeStamp();
    /// Searches the properties of CodFisc for the customer; the cadastral document in NomeFileXml.
    /// Telvio asks the operation that names the customer by a client code.
    bool RintraccioImmobiliTrevano(const QString &CodCliente, const QString &CodFisc, const QString &NomeFileXml,
                                   bool Telvio = false);
    bool RintraccioImmobiliTelvio(const QString &CodCliente, const QString &CodFisc, const QString &NomeFileXml)
    {
        return RintraccioImmobiliTrevano(CodCliente, CodFisc, NomeFileXml, true);
    }
    /// The searches the customer has already used.
    bool ConteggioRintraccioImmobiliTrevano(const QString &CodCliente, int &CountRintraccio);

private:
    QString chiave(const QString &Nome) const;
    TClientSoap m_client;
    TWaitForm *FWaitForm = nullptr;
    bool m_configurato = false;
};

/// The customer's entry in the provider's credit list: the searches bought (-1 when not a number)
/// and whether the customer is listed. True when the list was read.
bool GetConteggioCodiceCliente(const QString &CodiceCliente, int &NumeroAcquistati, bool &Trovato);
/// The service dialog with the credit; true when the user may and wants to go on.
bool MostraServizioRintraccioImmobili(int Usati, int Acquistati, bool Trovato);
namespace rintraccio {
/// The search workflow for a tax code (asked when empty); true when a list was stored. (In a
/// namespace: the main window's entry of the same name calls it through TServiziVicini.)
bool AggiornaElencoImmobili(const QString &CodiceFiscale);
} // namespace rintraccio
