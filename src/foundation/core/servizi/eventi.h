#pragma once
// The event protocol between the framework, the edition and the section modules: a code with two
// integer arguments sent to a callback that answers 0 (go on) or -1 (refuse). It sits in the
// foundation because the database layer raises table events too.

#include <QString>
#include <functional>

struct THandleEventParams {};  // declares no fields; every raiser clears its own before a call

using THandleEventCallBack = std::function<int(quint32 Msg, int wParam, int lParam, THandleEventParams &Params)>;

enum : quint32 {
    MSG_INIT_APP = 1,
    MSG_RUN_APP = 2,
    MSG_DONE_APP = 3,
    MSG_INIT_APP_BEFORE_BDE_START = 4,
    MSG_INIT_VIEW_LISTA_NOME_CAMPI = 5,
    MSG_PRIMA_DEFINIZIONI = 6,  // raised before the table definitions; it has no name in the table
    MSG_INIT_PRG = 10,
    MSG_RUN_PRG = 11,
    MSG_DONE_PRG = 12,
    MSG_BEFORE_RUN_PRG = 13,
    MSG_ON_TIMER = 14,
    MSG_INIT_PRG_DATABASE = 20,
    MSG_INIT_SQ_FORM = 50,
    MSG_FREE_SQ_FORM = 51,
    MSG_OPEN_SQ_FORM = 52,
    MSG_CLOSE_SQ_FORM = 53,
    MSG_INIT_MASK_FORM = 54,
    MSG_FREE_MASK_FORM = 55,
    MSG_AFTER_INIT_MASK_FORM = 56,
    MSG_ON_ENTER = 60,
    MSG_ON_EXIT = 61,
    MSG_ON_KEY_DOWN = 62,
    MSG_ON_CLICK_EDIT_BUTTON = 63,
    MSG_ON_CLICK = 64,
    MSG_ON_EXIT_EDIT_EXTERNAL = 65,
    MSG_ON_ENTER_EDIT_EXTERNAL = 66,
    MSG_ON_KEY_PRESS = 67,
    MSG_ON_CLOSEUP = 69,
    MSG_ON_NEW_DICH = 70,
    MSG_ON_SAVE_DB_INIT_TRANSACTION = 71,
    MSG_ON_SAVE_DB = 72,
    MSG_ON_DELETE_DB = 73,
    MSG_ON_SAVE_DB_RICALCOLO = 75,
    MSG_ON_AFTER_SAVE_DB = 76,
    MSG_ON_AFTER_SAVE_DB_RICALCOLO = 77,
    MSG_ON_AFTER_DELETE_DB = 78,
    MSG_ON_QUADRO_VUOTO = 79,
    MSG_ON_MENU = 80,
    MSG_SETUP_CAMPI = 90,
    MSG_DORIPRESA = 91,
    MSG_CALCOLO = 92,
    MSG_REFRESH_SQ = 93,
    MSG_OPEN_MASKFORM = 94,
    MSG_MODIFICA_AU = 95,
    MSG_BEFORE_CONVALIDA_DICHIARANTE = 96,
    MSG_AFTER_CONVALIDA_DICHIARANTE = 97,
    MSG_IF_ESEGUI_RICALCOLO = 98,
    MSG_AFTER_FREE_MASKFORM = 99,
    MSG_BEFORE_CONVALIDA_GRUPPO = 100,
    MSG_AFTER_CONVALIDA_GRUPPO = 101,
    MSG_DICHIARAZIONE_VERIFICATA = 130,
    MSG_BEFORE_CREATE_FILE_DBF = 150,
    MSG_AFTER_CREATE_FILE_DBF = 151,
    MSG_BEFORE_RESTRUCTURE_FILE_DBF = 152,
    MSG_AFTER_RESTRUCTURE_FILE_DBF = 153,
    MSG_BEFORE_CHECK_FILE_DBF = 154,
    MSG_AFTER_CHECK_FILE_DBF = 155,
    MSG_BEFORE_DUPLICA_ELEMENTO = 156,
    MSG_AFTER_DUPLICA_ELEMENTO = 157,
    MSG_STATO_QUADRI = 158,
    MSG_COMANDO_NASCOSTO = 160,
    MSG_DISTURBA = 170,
    MSG_INIZIO_IMPORTA_DA_TELEMATICO = 179,
    MSG_IMPORTA_DA_TELEMATICO = 180,
    MSG_FINE_IMPORTA_DA_TELEMATICO = 181,
    MSG_BATCH_ESPORTAZIONE = 200,  // export batch instead of the main loop; no name in the table
};

struct TUltimoEvento {
    quint32 Msg = 0;
    int wParam = 0;
    int lParam = 0;
    bool InCorso = false;
};

extern TUltimoEvento UltimoEvento;
// The framework's entry towards the edition (CallHandleEvent once the framework has started).
extern THandleEventCallBack HandleEventApp;

// Stores the edition's callback in the slot that CallHandleEvent calls.
void ImpostaCallbackEdizione(THandleEventCallBack callback);
// Records the event in UltimoEvento, calls the edition's callback, clears InCorso (also when the
// handler raises: the exception passes on) and answers the handler's result.
int CallHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params);
// Raises an event directly through HandleEventApp with a cleared parameter record; 0 when no entry.
int RaiseHandleEventApp(quint32 Msg, int wParam = 0, int lParam = 0);

void GetNomeMsgEvento(quint32 codice, QString &nome);
void GetNomeTipoInput(int tipo, QString &nome);
