// The odbc command's shared pieces: the driver-manager binding (entry points
// looked up at run time in the system's ODBC driver manager), the remembered
// connection options, the handles of one command, connecting, the two
// diagnostic reporters and the catalogue object that dialogs read. The
// subcommands live in odbc_cmd.cpp (dispatch, list, query, describe),
// odbc_load.cpp, odbc_write.cpp (insert, update) and odbc_exec.cpp (exec,
// sqlfile).
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace talvo {

// One entry point per call the command makes, bound by name with dlsym.
struct odbcapidf {
    decltype(&SQLDataSources) pSQLDataSources = nullptr;
    decltype(&SQLDisconnect) pSQLDisconnect = nullptr;
    decltype(&SQLAllocHandle) pSQLAllocHandle = nullptr;
    decltype(&SQLFreeHandle) pSQLFreeHandle = nullptr;
    decltype(&SQLBindCol) pSQLBindCol = nullptr;
    decltype(&SQLColumns) pSQLColumns = nullptr;
    decltype(&SQLTables) pSQLTables = nullptr;
    decltype(&SQLFetch) pSQLFetch = nullptr;
    decltype(&SQLDriverConnect) pSQLDriverConnect = nullptr;
    decltype(&SQLExecDirect) pSQLExecDirect = nullptr;
    decltype(&SQLGetInfo) pSQLGetInfo = nullptr;
    decltype(&SQLSetEnvAttr) pSQLSetEnvAttr = nullptr;
    decltype(&SQLNumResultCols) pSQLNumResultCols = nullptr;
    decltype(&SQLDescribeCol) pSQLDescribeCol = nullptr;
    decltype(&SQLColAttribute) pSQLColAttribute = nullptr;
    decltype(&SQLGetDiagRec) pSQLGetDiagRec = nullptr;
    decltype(&SQLError) pSQLError = nullptr;
    decltype(&SQLCloseCursor) pSQLCloseCursor = nullptr;
    decltype(&SQLBrowseConnect) pSQLBrowseConnect = nullptr;
    decltype(&SQLPrepare) pSQLPrepare = nullptr;
    decltype(&SQLBindParameter) pSQLBindParameter = nullptr;
    decltype(&SQLExecute) pSQLExecute = nullptr;
    decltype(&SQLSetConnectAttr) pSQLSetConnectAttr = nullptr;
    decltype(&SQLEndTran) pSQLEndTran = nullptr;
};

// The process-wide binding: the library handle (never unloaded), whether
// every entry point was found, and the entry points.
struct odbcbindingdf {
    void* hMod = nullptr;
    bool foundAllFuncs = false;
    odbcapidf api;
};

// The name every message about the driver manager gives.
inline constexpr const char* kOdbcLib = "libodbc.so.2";

// The connection options remembered from command to command: the data
// source name persists; user, password and mode last one command.
struct connoptdf {
    char dsn[129] = "";
    char user[246] = "";
    char password[246] = "";
    SQLUSMALLINT mode = SQL_DRIVER_NOPROMPT;
};

// The handles of one command: environment and connection from odbc_cmd, the
// statement from the subcommand.
struct odbchandlesdf {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
};

// The process-wide state of the ODBC layer.
struct odbcstatedf {
    odbcbindingdf odbcbind;          // the binding to the driver manager
    connoptdf copt;                  // the connection options remembered
    SQLRETURN sqlerr = SQL_SUCCESS;  // the return code of the last ODBC call
};
extern odbcstatedf odbcstate;
inline const odbcapidf& odbcapi() { return odbcstate.odbcbind.api; }

inline bool sql_ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// Binds the driver manager when not bound yet: 0, or 680 (reported the
// first time; a failed binding is not retried). uselibpath: try the file of
// `set odbc_libpath` first.
int odbc_bind(bool uselibpath = true);
// Clears the connection options the first time it is called.
void odbc_first_use();
// Environment then connection handle: 0 or 682 (reported).
int sql_init(odbchandlesdf& h);
void sql_free(odbchandlesdf& h);

// Reads user(), password() and dialog() of the current command into copt:
// 0 or 198 (reported).
int get_connectopt();
// Wipes the user name and password of copt.
void wipe_secrets();

// How the debug lines of a connection are labelled.
enum class conndebug { plain, inout };
// Builds the connection string from copt and calls SQLDriverConnect: the
// call's return code (also in sqlerr). With the debug setting on, prints the
// completed string (or the input and output strings) with passwords masked.
SQLRETURN odbc_driver_connect(odbchandlesdf& h, conndebug dbg);
// Allocates the statement handle of h; the call's return code.
SQLRETURN odbc_alloc_stmt(odbchandlesdf& h);
// Frees the statement handle (if any) and disconnects.
void odbc_release(odbchandlesdf& h);

// The connection failure of load, insert, update, exec and sqlfile: the
// diagnostics of the connection at error level, disconnect, 682.
int odbc_connect_failed(odbchandlesdf& h);
// A statement failure reported without the environment's records (query,
// describe): the statement's diagnostics at error level, the statement
// freed, disconnect, 682.
int odbc_stmt_failed_only(odbchandlesdf& h);
// Connects and allocates the statement handle with the reporting of load,
// insert, update, exec and sqlfile: 0 or 682.
int odbc_open(odbchandlesdf& h, conndebug dbg);
// A statement failure: its diagnostics at error level, the statement freed,
// disconnect, 682.
int odbc_stmt_failed(odbchandlesdf& h);

// Lists every diagnostic record of the environment and connection (with
// the debug setting on) and prints the one-line note when there was one.
void ODBC_Errors(SQLHENV env, SQLHDBC dbc);
// Posts r(sqlerror) and prints the handle's diagnostic records at the error
// level, each as "<message>, SQLSTATE=<state>" with a password masked.
void get_driver_errmsg(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc);

// The value of a connection-string key as the driver reads it: braced when
// it holds ; { } = or edge blanks ("}" doubled inside), else as it is.
std::string odbc_connvalue(const std::string& v);
// The connection string with the values of PWD and PASSWORD (any case)
// replaced by asterisks.
std::string odbc_maskpwd(const std::string& s);

// Output of the subcommands: plain text at text level, markup at text
// level, and a plain message at error level that gives rc back.
void odbc_txt(const std::string& s);
void odbc_tml(const std::string& s);
int odbc_errline(const char* s, int rc);

// Server name of the connection (SQLGetInfo item 13), empty on failure.
std::string odbc_servername(SQLHDBC dbc);
// The connection's identifier quote (SQLGetInfo item 29): empty when the
// driver quotes no identifiers (it answers a blank) or cannot say.
std::string odbc_idquote(SQLHDBC dbc);
// Whether a name the user gives may stand in a statement at all: no
// statement separator (';') and no control byte.
bool odbc_name_allowed(const std::string& name);
// name written as an identifier in the quote q, the quote doubled inside;
// qualified, each part between dots (schema.table) on its own. Without a
// quote only plain identifiers (letters, digits and '_', not beginning
// with a digit) are written, bare. Empty when the name is refused (also
// an empty part, or what odbc_name_allowed refuses).
std::string odbc_quotename(const std::string& name, const std::string& q, bool qualified);
// The statement text of the command, printed at text level.
void odbc_show(const std::string& s);

// The catalogue object __ODBC_INFO: sets its array member name to items.
void odbc_info_set(const char* member, const std::vector<std::string>& items);
// Fetches or creates the object (failures are ignored).
void odbc_info_touch();

// Entry points for a front end that browses data sources, tables and
// columns (no command uses them). odbc_connection_open binds the manager,
// allocates the handles and, unless initonly, connects with driver
// completion: 0, or 680/682 (reported). odbc_fetch gives one name per call
// into out (129 bytes): kind 1 tables, 2 columns of table, other the data
// sources; 1 while there is one, 0 at the end or on failure.
// odbc_connection_close disconnects (unless keep) and frees the handles.
int odbc_connection_open(odbchandlesdf& h, const char* dsn, const char* user, const char* password, bool initonly);
int odbc_fetch(odbchandlesdf& h, char* out, const char* table, int kind);
void odbc_connection_close(odbchandlesdf& h, bool keep);

// The subcommands. The handles come with environment and connection set.
int odbc_list(odbchandlesdf& h);
int odbc_query(odbchandlesdf& h);
int odbc_describe(odbchandlesdf& h);
int odbc_load(odbchandlesdf& h, char* buf);
int odbc_insert(odbchandlesdf& h, char* buf);
int odbc_update(odbchandlesdf& h, char* buf);
int odbc_exec(odbchandlesdf& h, char* buf);
int odbc_sqlfile(odbchandlesdf& h, char* buf);

}  // namespace talvo
