#pragma once
/// @file
/// The input kinds of mask fields (the "TipoInput" of a definition) and what each one is: the
/// control class that shows it and the groups that the conversion, the typing rules and the exit
/// checks act on. Section modules name the kinds by these constants.

enum : int {
    TIPO_INPUT_NONE = 0,
    TIPO_INPUT_STRINGA = 1,
    TIPO_INPUT_DOUBLE_0_MAX_NO_ARR = 2,
    TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR = 3,
    TIPO_INPUT_DOUBLE_0_MAX_ARR = 4,
    TIPO_INPUT_DOUBLE_MIN_MAX_ARR = 5,
    TIPO_INPUT_DECIMAL_0_100 = 6,
    TIPO_INPUT_DATA = 7,
    TIPO_INPUT_STRINGA_NUMERICA = 8,
    TIPO_INPUT_INT_0_MAX = 9,
    TIPO_INPUT_INT_MIN_MAX = 10,
    TIPO_INPUT_DATA_DAY = 11,
    TIPO_INPUT_CHECKBOX = 12,
    TIPO_INPUT_M_F = 13,
    TIPO_INPUT_S_N = 14,
    TIPO_INPUT_MESI = 15,
    TIPO_INPUT_N_DECIMALI = 16,
    TIPO_INPUT_GG_MM = 19,
    TIPO_INPUT_MM_AAAA = 20,
    TIPO_INPUT_COMBOBOX = 23,
    TIPO_INPUT_DOUBLE_0_MAX_NO_ARR_NO_DEC = 24,
    TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR_NO_DEC = 25,
    TIPO_INPUT_STRINGA_NUMERICA_DECIMAL = 26,
    TIPO_INPUT_DATA_AAAA_MM_GG = 50,
    TIPO_INPUT_MEMO = 60,
    TIPO_INPUT_DBLOOKUP = 65,
    TIPO_INPUT_BUTTON = 66,
    TIPO_INPUT_CODICI_ANAGRAFICA_UNICA = 100,
    TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA = 101,
    TIPO_INPUT_REGIONI = 102,
    TIPO_INPUT_CODICEATTIVITA = 103,
    TIPO_INPUT_ENTILOCALI = 104,
    TIPO_INPUT_PAESI = 105,
    TIPO_INPUT_UFFICIOIVA = 106,
    TIPO_INPUT_CODICETRIBUTO = 107,
    TIPO_INPUT_CAUSALIINPS = 108,
    TIPO_INPUT_NATURAGIURIDICA = 109,
    TIPO_INPUT_INAIL = 110,
    TIPO_INPUT_INPDAI = 111,
    TIPO_INPUT_INPS = 112,
    TIPO_INPUT_TABB = 113,
    TIPO_INPUT_TABCATASTALI = 114,
    TIPO_INPUT_ENTIPREVIDENZIALI = 115,
    TIPO_INPUT_PROVINCE = 116,
    TIPO_INPUT_CAP = 117,
    TIPO_INPUT_CODICICARICA = 118,
    TIPO_INPUT_UFFICILOCALI = 119,
    TIPO_INPUT_CODCATASTCOMUNE = 120,
    TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA = 121,
    TIPO_INPUT_CODICEATTIVITA2025 = 122,
};

/// The control class that shows an input kind; Nessuno for kind 0 and for kinds without a control
/// ("Tipo input non trovato:").
enum class TClasseControllo { Nessuno, Testo, Numero, PopupData, PopupLista, CheckBox, Memo, Bottone };

TClasseControllo ClasseControllo(int TipoInput);
/// False for 0 and for every number outside the table of kinds (17, 18, 21, 22, ...).
bool EsisteControlloTipoInput(int TipoInput);

bool IsTipoNumero(int TipoInput);    ///< 2-6, 16, 24-26: decimal numbers
bool IsTipoIntero(int TipoInput);    ///< 9, 10
bool IsTipoData(int TipoInput);      ///< 7, 11, 50
bool IsTipoLista(int TipoInput);     ///< 13, 14, 15, 23: a value list in a drop-down
bool IsTipoLookup(int TipoInput);    ///< 100-122: a code of a table, with its description
bool IsTipoAnagrafica(int TipoInput);  ///< 100, 101, 121: codes of the central registry
/// Kinds whose maximum length does not come from LenCampo (13, 14, 15, 50) or that have none
/// (0, 12, 66).
bool IsLunghezzaFissataDalTipo(int TipoInput);

/// The message of a kind without a control class: "Tipo input non trovato: " and the kind.
[[noreturn]] void ErroreTipoInput(int TipoInput);
