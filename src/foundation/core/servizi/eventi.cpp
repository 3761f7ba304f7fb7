/*
 * Delivers framework events to the edition's callback and turns event and input-type codes into
 * their names. An event raised through RaiseHandleEventApp goes to whatever HandleEventApp holds;
 * once that is CallHandleEvent, it is recorded in UltimoEvento and passed to the callback stored
 * by ImpostaCallbackEdizione. Both slots start empty, and an empty slot answers 0, so events
 * raised before start-up has filled them count as accepted. The name lookups are separate from
 * this path: they read two constant tables and touch none of the shared state.
 */
#include "foundation/core/servizi/eventi.h"

#include <utility>

TUltimoEvento UltimoEvento;
THandleEventCallBack HandleEventApp;

namespace {

// Empty until ImpostaCallbackEdizione runs; a later call replaces the callback, and storing an
// empty one brings back the answer 0.
THandleEventCallBack callbackEdizione;

struct TCoppiaNome {
    int codice;
    const char *nome;
};

// Codes 6 and 200 of the header have no row here, so GetNomeMsgEvento gives "6" and "200" for
// them.
const TCoppiaNome nomiEventi[] = {
    {1, "MSG_INIT_APP"}, {2, "MSG_RUN_APP"}, {3, "MSG_DONE_APP"}, {4, "MSG_INIT_APP_BEFORE_BDE_START"},
    {5, "MSG_INIT_VIEW_LISTA_NOME_CAMPI"}, {10, "MSG_INIT_PRG"}, {11, "MSG_RUN_PRG"}, {12, "MSG_DONE_PRG"},
    {13, "MSG_BEFORE_RUN_PRG"}, {14, "MSG_ON_TIMER"}, {20, "MSG_INIT_PRG_DATABASE"}, {50, "MSG_INIT_SQ_FORM"},
    {51, "MSG_FREE_SQ_FORM"}, {52, "MSG_OPEN_SQ_FORM"}, {53, "MSG_CLOSE_SQ_FORM"}, {54, "MSG_INIT_MASK_FORM"},
    {55, "MSG_FREE_MASK_FORM"}, {56, "MSG_AFTER_INIT_MASK_FORM"}, {60, "MSG_ON_ENTER"}, {61, "MSG_ON_EXIT"},
    {62, "MSG_ON_KEY_DOWN"}, {63, "MSG_ON_CLICK_EDIT_BUTTON"}, {64, "MSG_ON_CLICK"},
    {65, "MSG_ON_EXIT_EDIT_EXTERNAL"}, {66, "MSG_ON_ENTER_EDIT_EXTERNAL"}, {67, "MSG_ON_KEY_PRESS"},
    {69, "MSG_ON_CLOSEUP"}, {70, "MSG_ON_NEW_DICH"}, {71, "MSG_ON_SAVE_DB_INIT_TRANSACTION"},
    {72, "MSG_ON_SAVE_DB"}, {73, "MSG_ON_DELETE_DB"}, {75, "MSG_ON_SAVE_DB_RICALCOLO"},
    {76, "MSG_ON_AFTER_SAVE_DB"}, {77, "MSG_ON_AFTER_SAVE_DB_RICALCOLO"}, {78, "MSG_ON_AFTER_DELETE_DB"},
    {79, "MSG_ON_QUADRO_VUOTO"}, {80, "MSG_ON_MENU"}, {90, "MSG_SETUP_CAMPI"}, {91, "MSG_DORIPRESA"},
    {92, "MSG_CALCOLO"}, {93, "MSG_REFRESH_SQ"}, {94, "MSG_OPEN_MASKFORM"}, {95, "MSG_MODIFICA_AU"},
    {96, "MSG_BEFORE_CONVALIDA_DICHIARANTE"}, {97, "MSG_AFTER_CONVALIDA_DICHIARANTE"},
    {98, "MSG_IF_ESEGUI_RICALCOLO"}, {99, "MSG_AFTER_FREE_MASKFORM"}, {100, "MSG_BEFORE_CONVALIDA_GRUPPO"},
    {101, "MSG_AFTER_CONVALIDA_GRUPPO"}, {130, "MSG_DICHIARAZIONE_VERIFICATA"},
    {150, "MSG_BEFORE_CREATE_FILE_DBF"}, {151, "MSG_AFTER_CREATE_FILE_DBF"},
    {152, "MSG_BEFORE_RESTRUCTURE_FILE_DBF"}, {153, "MSG_AFTER_RESTRUCTURE_FILE_DBF"},
    {154, "MSG_BEFORE_CHECK_FILE_DBF"}, {155, "MSG_AFTER_CHECK_FILE_DBF"}, {156, "MSG_BEFORE_DUPLICA_ELEMENTO"},
    {157, "MSG_AFTER_DUPLICA_ELEMENTO"}, {158, "MSG_STATO_QUADRI"}, {160, "MSG_COMANDO_NASCOSTO"},
    {170, "MSG_DISTURBA"}, {179, "MSG_INIZIO_IMPORTA_DA_TELEMATICO"}, {180, "MSG_IMPORTA_DA_TELEMATICO"},
    {181, "MSG_FINE_IMPORTA_DA_TELEMATICO"},
};
// The array takes its length from its rows, so adding or dropping one stops the build until this
// count is changed too. A wrong code or name in a row is not caught.
static_assert(std::size(nomiEventi) == 64);

// The numbering has gaps: 17 has no row, for example, and comes out as "17", while 0 has a name of
// its own.
const TCoppiaNome nomiTipiInput[] = {
    {0, "TIPO_INPUT_NONE"}, {1, "TIPO_INPUT_STRINGA"}, {2, "TIPO_INPUT_DOUBLE_0_MAX_NO_ARR"},
    {3, "TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR"}, {4, "TIPO_INPUT_DOUBLE_0_MAX_ARR"},
    {5, "TIPO_INPUT_DOUBLE_MIN_MAX_ARR"}, {6, "TIPO_INPUT_DECIMAL_0_100"}, {7, "TIPO_INPUT_DATA"},
    {8, "TIPO_INPUT_STRINGA_NUMERICA"}, {9, "TIPO_INPUT_INT_0_MAX"}, {10, "TIPO_INPUT_INT_MIN_MAX"},
    {11, "TIPO_INPUT_DATA_DAY"}, {12, "TIPO_INPUT_CHECKBOX"}, {13, "TIPO_INPUT_M_F"}, {14, "TIPO_INPUT_S_N"},
    {15, "TIPO_INPUT_MESI"}, {16, "TIPO_INPUT_N_DECIMALI"}, {19, "TIPO_INPUT_GG_MM"}, {20, "TIPO_INPUT_MM_AAAA"},
    {23, "TIPO_INPUT_COMBOBOX"}, {24, "TIPO_INPUT_DOUBLE_0_MAX_NO_ARR_NO_DEC"},
    {25, "TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR_NO_DEC"}, {26, "TIPO_INPUT_STRINGA_NUMERICA_DECIMAL"},
    {50, "TIPO_INPUT_DATA_AAAA_MM_GG"}, {60, "TIPO_INPUT_MEMO"}, {65, "TIPO_INPUT_DBLOOKUP"},
    {100, "TIPO_INPUT_CODICI_ANAGRAFICA_UNICA"}, {101, "TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA"},
    {102, "TIPO_INPUT_REGIONI"}, {103, "TIPO_INPUT_CODICEATTIVITA"}, {104, "TIPO_INPUT_ENTILOCALI"},
    {105, "TIPO_INPUT_PAESI"}, {106, "TIPO_INPUT_UFFICIOIVA"}, {107, "TIPO_INPUT_CODICETRIBUTO"},
    {108, "TIPO_INPUT_CAUSALIINPS"}, {109, "TIPO_INPUT_NATURAGIURIDICA"}, {110, "TIPO_INPUT_INAIL"},
    {111, "TIPO_INPUT_INPDAI"}, {112, "TIPO_INPUT_INPS"}, {113, "TIPO_INPUT_TABB"},
    {114, "TIPO_INPUT_TABCATASTALI"}, {115, "TIPO_INPUT_ENTIPREVIDENZIALI"}, {116, "TIPO_INPUT_PROVINCE"},
    {117, "TIPO_INPUT_CAP"}, {118, "TIPO_INPUT_CODICICARICA"}, {119, "TIPO_INPUT_UFFICILOCALI"},
    {120, "TIPO_INPUT_CODCATASTCOMUNE"}, {121, "TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA"},
    {122, "TIPO_INPUT_CODICEATTIVITA2025"},
};
static_assert(std::size(nomiTipiInput) == 49);

// The array is taken by reference so that N is deduced from it, and one routine serves both tables
// whatever their length.
template <std::size_t N>
QString cercaNome(const TCoppiaNome (&tabella)[N], int codice)
{
    // A linear search where the first row with the code wins; the rows need not be sorted.
    for (const auto &coppia : tabella)
        if (coppia.codice == codice)
            return QString::fromLatin1(coppia.nome);
    // An unlisted code gives its decimal digits, so the caller gets a non-empty text for every
    // code.
    return QString::number(codice);
}

} // namespace

void ImpostaCallbackEdizione(THandleEventCallBack callback)
{
    callbackEdizione = std::move(callback);
}

int CallHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)
{
    // Recorded before the callback is tested, so UltimoEvento names the event even when nobody
    // handles it. The code and arguments stay there after the call; only InCorso is reset.
    UltimoEvento.Msg = Msg;
    UltimoEvento.wParam = wParam;
    UltimoEvento.lParam = lParam;
    UltimoEvento.InCorso = true;
    // The destructor runs after the callback's result has been computed, on either return or on an
    // exception, so InCorso stays true while the handler works.
    struct TFineEvento {
        ~TFineEvento() { UltimoEvento.InCorso = false; }
    } fine;
    if (!callbackEdizione)
        return 0;
    return callbackEdizione(Msg, wParam, lParam, Params);
}

int RaiseHandleEventApp(quint32 Msg, int wParam, int lParam)
{
    // Calling an empty std::function would throw std::bad_function_call. UltimoEvento is not
    // written here, only by CallHandleEvent.
    if (!HandleEventApp)
        return 0;
    THandleEventParams params;
    return HandleEventApp(Msg, wParam, lParam, params);
}

void GetNomeMsgEvento(quint32 codice, QString &nome)
{
    // The table holds int codes, hence the cast; the header's codes, 200 at most, pass through it
    // unchanged.
    nome = cercaNome(nomiEventi, static_cast<int>(codice));
}

void GetNomeTipoInput(int tipo, QString &nome)
{
    nome = cercaNome(nomiTipiInput, tipo);
}
