#include "exchange/core/porting/recordporting.h"

#include "foundation/core/configurazione/prgconf.h"

namespace {

bool SoloCifre(const QString &t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return !t.isEmpty();
}

bool SoloLettereCifreAscii(const QString &t)
{
    for (QChar c : t)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

} // namespace

const QList<TColonnaPorting> &ColonneRecordPorting()
{
    static const QList<TColonnaPorting> colonne = [] {
        const char *const nomi[] = {
            "Filler1:3", "CodiceFiscale:16", "Subcodice:1", "CodiceDitta:12", "PartitaIva:11", "TipoSoggetto:1",
            "Statistico1:3", "Statistico2:3", "Statistico3:3", "PosizioneArchivio:10", "RagioneSociale:60",
            "DenominaSociale:60", "StatoEstero:25", "CodiceStato:3", "IdentificativoEstero:20", "Email:50",
            "Cognome:20", "Nome:20", "Sesso:1", "DataNascita:8", "CodComNascita:4", "ComuneNascita:28",
            "ProvNascita:2", "DataVarResidenza:8", "Cittadinanza:3", "CodComResidenza:4", "ComuneResidenza:28",
            "CapResidenza:5", "ProvResidenza:2", "IndirizzoResidenza:30", "PrefTelefono1:4", "Telefono1:11",
            "PrefTelefono2:4", "Telefono2:11", "PrefFax:4", "Fax:11", "Telex:22", "CategoriaIVS:1",
            "PosizioneSSN:20", "CodiceAziendaINPS:13", "Qualifica:2", "StatoCivile:1", "CodiceFiscaleConiuge:16",
            "CognomeNomeConiuge:30", "DataLimCap:8", "StatoMinore:1", "CodiceSedeINPS:4", "DescriSedeINPS:40",
            "SL_CodCom:4", "SL_Comune:28", "SL_Provincia:2", "SL_Indirizzo:30", "SL_Cap:5", "SL_PrefTelefono1:4",
            "SL_Telefono1:11", "SL_PrefTelefono2:4", "SL_Telefono2:11", "SL_PrefFax:4", "SL_Fax:11",
            "SL_Telex:22", "DF_CodCom:4", "DF_Comune:28", "DF_Provincia:2", "DF_Indirizzo:30", "DF_Cap:5",
            "DF_PrefTelefono1:4", "DF_Telefono1:11", "DF_PrefTelefono2:4", "DF_Telefono2:11", "DF_PrefFax:4",
            "DF_Fax:11", "DF_Telex:22", "IC_CodCom:4", "IC_Comune:28", "IC_Provincia:2", "IC_Indirizzo:30",
            "IC_Cap:5", "IC_PrefTelefono1:4", "IC_Telefono1:11", "IC_PrefTelefono2:4", "IC_Telefono2:11",
            "IC_PrefFax:4", "IC_Fax:11", "IC_Chiedere:30", "Note1:76", "Note2:76", "Note3:76", "Note4:76",
            "TipoDitta:1", "CodiceRegione:2", "DataVarDatiAnagra:8", "CessataAttivita:1", "CodiceISO:2",
            "PI_Estero:12"};
        QList<TColonnaPorting> l;
        for (const char *n : nomi) {
            const QString t = QString::fromLatin1(n);
            const auto sep = t.indexOf(u':');
            l.append({t.left(sep), t.mid(sep + 1).toInt()});
        }
        return l;
    }();
    return colonne;
}

TListaCampiDef CampiRecordPorting()
{
    TListaCampiDef campi;
    for (const auto &c : ColonneRecordPorting())
        campi.append({c.Nome, tcText, c.Larghezza});
    return campi;
}

const QStringList &TabelleLavoroPorting()
{
    static const QStringList tabelle{
        QStringLiteral("#OMN_ANA"), QStringLiteral("#OMN_DATI"), QStringLiteral("#OMN_SEDE"), QStringLiteral("#OMN_ATTI"),
        QStringLiteral("#OMN_SOCI"), QStringLiteral("#OMN_PART"), QStringLiteral("#OMN_DASO"), QStringLiteral("#VER_ANA"),
        QStringLiteral("#VER_CRE"), QStringLiteral("#TER"), QStringLiteral("#POSTER"), QStringLiteral("#FAB"),
        QStringLiteral("#POSFAB")};
    return tabelle;
}

QString NomeFileLavoroPorting(const QString &NomeTabella, bool Xls)
{
    // Only the file's own name is lowered: the porting folder is a path of this file system,
    // where letter case matters.
    QString nome = NomeTabella.mid(1);
    nome.replace(u'_', u'-');
    nome = nome.toLower();
    return PrgConf.Dirs.Porting + nome + (Xls ? QStringLiteral(".xls") : QString());
}

TCodiciSoggetto NormalizzaCodiciSoggetto(TTabellaGestionale Tabella, const QString &CodiceFiscale,
                                         const QString &PartitaIva)
{
    TCodiciSoggetto r{CodiceFiscale.trimmed(), PartitaIva.trimmed(), false};
    if (r.CodiceFiscale.isEmpty())
        r.CodiceFiscale = r.PartitaIva;
    if (r.PartitaIva.isEmpty()) {
        if (Tabella == TTabellaGestionale::AnagraficaSocieta ||
            (r.CodiceFiscale.size() == 11 && SoloCifre(r.CodiceFiscale)))
            r.PartitaIva = r.CodiceFiscale;
    }
    r.Valido = (r.CodiceFiscale.size() == 16 || r.CodiceFiscale.size() == 11) && SoloLettereCifreAscii(r.CodiceFiscale);
    return r;
}
