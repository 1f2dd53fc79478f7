// The odbc command's driver-manager binding, connection options, handles,
// connecting and diagnostics, and the catalogue object __ODBC_INFO.
//
// The driver manager is looked up only through the loader's own search (the
// bare sonames) or at the path the user set with `set odbc_libpath`; the
// working directory is never searched, so a library lying beside a dataset
// is never run. Values in the connection string are braced when they could
// add keys, the password is masked in every debug line, and user name and
// password are wiped after each command.
#include "engine/files/odbc/odbc.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/lang/options.h"
#include "engine/output/output.h"

namespace talvo {

// Loads the system's ODBC driver manager at run time and wraps its calls, so that callers work
// with messages and the return codes 680, 682 and 198. odbc_bind has to succeed first, because the
// other steps call through pointers in odbcstate that are null until then. After it, sql_init
// makes the environment and connection handles, and odbc_open connects and adds a statement;
// odbc_release and then sql_free undo this in reverse order. The bound functions, the connection
// options and the last return code are process-wide and unlocked, so the code is for one thread at
// a time. The last part serves browsing front ends and fills the arrays of __ODBC_INFO.
odbcstatedf odbcstate;

namespace {

void errline(const std::string& s) {
    spoutat(3, s.c_str());
}

int runtime_testdll(void* h) {
    // The result is 0 for a usable handle and 1 after reporting, the reverse of a truth value;
    // callers compare it with 0.
    if (h != nullptr) return 0;
    errline(std::string("The ODBC file ") + kOdbcLib + " could not be found on this system.\n");
    errline("Setting the unix LD_LIBRARY_PATH environment variable may correct this error.\n");
    return 1;
}

int runtime_testfunc(void* p, const char* name) {
    if (p != nullptr) return 0;
    errline(std::string("The function ") + name + " could not be found in " + kOdbcLib + ", \n");
    errline("therefore, some ODBC services may be unavailable.\n");
    return 1;
}

// Looks up one entry point into its pointer: true when found.
template <class F>
bool bindone(F& slot, const char* name) {
    // dlsym needs the handle in hMod, so odbc_bind stores the opened library there before the
    // first lookup.
    void* p = dlsym(odbcstate.odbcbind.hMod, name);
    if (runtime_testfunc(p, name) != 0) return false;
    // The pointer is taken on trust: F comes from the slot's type, and nothing checks that the
    // name string belongs to that slot. A mismatched pair would compile and then call a function
    // with the wrong signature. The slot is written only when the symbol was found.
    slot = reinterpret_cast<F>(p);
    return true;
}

// The diagnostic records of a failure shown at most.
constexpr SQLSMALLINT kDiagRecs = 8;

// True until odbc_first_use has run once in the process.
bool firstcon = true;
// True while the next odbc_fetch of tables or columns still has to open its result set;
// odbc_connection_close sets it again.
bool first_fetch = true;

void* open_manager(bool uselibpath) {
    void* h = nullptr;
    // A path that cannot be opened is no error by itself: h stays null and the sonames below are
    // tried. RTLD_NOW resolves the library's undefined functions at load time, so a library with
    // missing dependencies fails here, where another can still be tried, and not in the middle of
    // a later call.
    if (uselibpath && extset.odbc_libpath[0] != '\0') h = dlopen(extset.odbc_libpath, RTLD_NOW);
    if (h == nullptr) h = dlopen("libodbc.so.2", RTLD_NOW);
    if (h == nullptr) h = dlopen("libiodbc.so.2", RTLD_NOW);
    if (h != nullptr && outdiag.talvo_debug) {
        // The loader's own record tells which file was really opened, which a bare soname does not
        // show.
        link_map* lm = nullptr;
        if (dlinfo(h, RTLD_DI_LINKMAP, &lm) == 0 && lm != nullptr && lm->l_name != nullptr) {
            spoutat(1, (std::string("ODBC Library: ") + lm->l_name + "\n").c_str());
        }
    }
    return h;
}

// Only a is raised to upper case, so b must be given in capitals: "pwd" matches "PWD", but nothing
// would match "pwd" as b.
bool iequal(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// Strips blanks only; tabs and other white space stay. The early return matters because an
// all-blank string has no first position to cut from.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Appends key=value; to buf (room bytes left) from what copt holds.
void putkey(std::string& out, const char* key, const char* value) {
    // The key is written as it stands and only the value goes through odbc_connvalue, so keys must
    // be plain literals.
    out += key;
    out += '=';
    out += odbc_connvalue(value);
    out += ';';
}

// The bytes are overwritten before clear, which only sets the length to zero and leaves the
// characters in memory. explicit_bzero is used because the compiler may not drop it as a dead
// store.
void wipe(std::string& s) {
    if (!s.empty()) explicit_bzero(s.data(), s.size());
    s.clear();
}

void debugline(const char* label, const std::string& conn) {
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    // Printed without markup, since braces are ordinary characters in a connection string but
    // introduce directives in markup output.
    spoutnotml((std::string(label) + odbc_maskpwd(conn) + "\n").c_str());
}

}  // namespace

void odbc_first_use() {
    if (!firstcon) return;
    firstcon = false;
    // Clearing happens once only, because the data source name has to survive from one command to
    // the next. Code that fills copt must call this first, or the first later call would erase
    // what it stored.
    odbcstate.copt = connoptdf{};
}

int odbc_bind(bool uselibpath) {
    if (odbcstate.odbcbind.foundAllFuncs) return 0;
    // A library that opened but lacked an entry point leaves hMod set and foundAllFuncs false, so
    // later calls end here with 680 and no second message. When no library opened, hMod is still
    // null and the next call searches again.
    if (odbcstate.odbcbind.hMod != nullptr) return 680;
    odbcstate.odbcbind.hMod = open_manager(uselibpath);
    if (runtime_testdll(odbcstate.odbcbind.hMod) != 0) return 680;
    odbcapidf& a = odbcstate.odbcbind.api;
    // The chain stops at the first missing name, so one function is reported and the slots after
    // it stay null. The api table may therefore be partly filled, and foundAllFuncs is the only
    // sign that it is complete. A new entry point needs both a slot in odbcapidf and a lookup
    // here.
    const bool ok = bindone(a.pSQLDataSources, "SQLDataSources") && bindone(a.pSQLDisconnect, "SQLDisconnect") &&
                    bindone(a.pSQLAllocHandle, "SQLAllocHandle") && bindone(a.pSQLFreeHandle, "SQLFreeHandle") &&
                    bindone(a.pSQLBindCol, "SQLBindCol") && bindone(a.pSQLColumns, "SQLColumns") &&
                    bindone(a.pSQLTables, "SQLTables") && bindone(a.pSQLFetch, "SQLFetch") &&
                    bindone(a.pSQLDriverConnect, "SQLDriverConnect") &&
                    bindone(a.pSQLExecDirect, "SQLExecDirect") && bindone(a.pSQLGetInfo, "SQLGetInfo") &&
                    bindone(a.pSQLSetEnvAttr, "SQLSetEnvAttr") &&
                    bindone(a.pSQLNumResultCols, "SQLNumResultCols") &&
                    bindone(a.pSQLDescribeCol, "SQLDescribeCol") &&
                    bindone(a.pSQLColAttribute, "SQLColAttribute") &&
                    bindone(a.pSQLGetDiagRec, "SQLGetDiagRec") && bindone(a.pSQLError, "SQLError") &&
                    bindone(a.pSQLCloseCursor, "SQLCloseCursor") &&
                    bindone(a.pSQLBrowseConnect, "SQLBrowseConnect") && bindone(a.pSQLPrepare, "SQLPrepare") &&
                    bindone(a.pSQLBindParameter, "SQLBindParameter") && bindone(a.pSQLExecute, "SQLExecute") &&
                    bindone(a.pSQLSetConnectAttr, "SQLSetConnectAttr") && bindone(a.pSQLEndTran, "SQLEndTran");
    if (!ok) return 680;
    odbcstate.odbcbind.foundAllFuncs = true;
    return 0;
}

int sql_init(odbchandlesdf& h) {
    const odbcapidf& a = odbcapi();
    odbcstate.sqlerr = a.pSQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env);
    if (!sql_ok(odbcstate.sqlerr)) {
        // Set back to null so that sql_free does not pass on a handle that was never allocated;
        // the connection handle below is treated the same way.
        h.env = SQL_NULL_HENV;
        errline("failed to allocate environment handle\n");
        return 682;
    }
    // The version must be declared before a connection handle is allocated, as ODBC refuses that
    // allocation on an environment without one. The value travels in the pointer argument itself,
    // not in memory it points to. When this step fails the environment handle already exists, and
    // the caller has to call sql_free.
    odbcstate.sqlerr = a.pSQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), SQL_IS_INTEGER);
    if (!sql_ok(odbcstate.sqlerr)) {
        errline("failed to set the odbc application version to 3.x\n");
        return 682;
    }
    odbcstate.sqlerr = a.pSQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc);
    if (!sql_ok(odbcstate.sqlerr)) {
        h.dbc = SQL_NULL_HDBC;
        errline("failed to allocate connection handle\n");
        return 682;
    }
    return 0;
}

void sql_free(odbchandlesdf& h) {
    const odbcapidf& a = odbcapi();
    // The connection goes before the environment, which cannot be freed while a connection handle
    // on it exists. Disconnecting is left to odbc_release, which has to come earlier. Both fields
    // end up null, so a second call does nothing.
    if (h.dbc != SQL_NULL_HDBC) a.pSQLFreeHandle(SQL_HANDLE_DBC, h.dbc);
    if (h.env != SQL_NULL_HENV) a.pSQLFreeHandle(SQL_HANDLE_ENV, h.env);
    h.dbc = SQL_NULL_HDBC;
    h.env = SQL_NULL_HENV;
}

void wipe_secrets() {
    // The zeroed buffers also read as empty strings, and for those odbc_driver_connect leaves out
    // UID and PWD.
    explicit_bzero(odbcstate.copt.user, sizeof odbcstate.copt.user);
    explicit_bzero(odbcstate.copt.password, sizeof odbcstate.copt.password);
}

int get_connectopt() {
    // Wiping first keeps a user name or password of an earlier command from being used when the
    // option is not given now. The data source name is not touched.
    wipe_secrets();
    odbcstate.copt.mode = SQL_DRIVER_NOPROMPT;
    findargn("user", 1, odbcstate.copt.user, sizeof odbcstate.copt.user, 1);
    findargn("password", 1, odbcstate.copt.password, sizeof odbcstate.copt.password, 1);
    char d[246] = "";
    findargn("dialog", 1, d, sizeof d, 1);
    if (d[0] == '\0') return 0;
    // The two tables run in parallel, so words[i] belongs to modes[i] and an entry added to one
    // needs its partner and a new loop bound. The comparison is exact: "prompt" is accepted, while
    // "Prompt" and the abbreviation "comp" give 198.
    static const char* const words[] = {"noprompt", "complete", "prompt", "required"};
    static const SQLUSMALLINT modes[] = {SQL_DRIVER_NOPROMPT, SQL_DRIVER_COMPLETE, SQL_DRIVER_PROMPT,
                                         SQL_DRIVER_COMPLETE_REQUIRED};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(d, words[i]) == 0) {
            odbcstate.copt.mode = modes[i];
            return 0;
        }
    const outlev_keeper k;
    outlevs.c_outlev = 3;
    spoutnotml((std::string("dialog(") + d + ") invalid, please choose from\n").c_str());
    spout21("noprompt, prompt, required, complete\n");
    return 198;
}

std::string odbc_connvalue(const std::string& v) {
    // Blanks at either end need braces because they could otherwise be trimmed from the value.
    const bool edge = !v.empty() && (v.front() == ' ' || v.back() == ' ');
    if (!edge && v.find_first_of(";{}=") == std::string::npos) return v;
    std::string out = "{";
    for (const char c : v) {
        out += c;
        // A closing brace inside the value is doubled so that it does not end the value early:
        // a;b}c becomes {a;b}}c}. An opening brace needs no doubling.
        if (c == '}') out += '}';
    }
    out += '}';
    return out;
}

std::string odbc_maskpwd(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t eq = s.find('=', i);
        const std::size_t semi = s.find(';', i);
        // A piece with no '=' before its semicolon is no key and value pair and is copied
        // unchanged. This also takes up the semicolon left over after each value, since i stops on
        // it and not behind it.
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            const std::size_t end = semi == std::string::npos ? s.size() : semi + 1;
            out.append(s, i, end - i);
            i = end;
            continue;
        }
        const std::string key = trim(s.substr(i, eq - i));
        std::size_t v = eq + 1, end = v;
        // A braced value may hold semicolons, so its real end is found by walking to a single
        // closing brace and stepping over doubled ones. In PWD={a;b}};c};X=1 the walk passes the
        // first semicolon and the doubled brace and stops after the brace that follows c. Cutting
        // at the first semicolon would have left the rest of the password readable.
        if (v < s.size() && s[v] == '{') {
            end = v + 1;
            while (end < s.size()) {
                if (s[end] == '}') {
                    if (end + 1 < s.size() && s[end + 1] == '}') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
        }
        // Anything between the closing brace and the next semicolon still counts as part of the
        // value. Without a semicolon the value runs to the end of the string.
        end = s.find(';', end);
        if (end == std::string::npos) end = s.size();
        out.append(s, i, v - i);
        // One asterisk is written for each character, braces included, so the nine characters of
        // {a;b}};c} give nine asterisks.
        if (iequal(key, "PWD") || iequal(key, "PASSWORD")) out.append(end - v, '*');
        else out.append(s, v, end - v);
        i = end;
    }
    return out;
}

SQLRETURN odbc_driver_connect(odbchandlesdf& h, conndebug dbg) {
    std::string in;
    // Room for the longest possible string, so that appending never reallocates and leaves a copy
    // of the password in freed memory. With every character doubled and braced, the name takes at
    // most 258 characters and user and password 492 each; keys, equal signs and semicolons add 15,
    // which makes 1257.
    in.reserve(2048);
    putkey(in, "DSN", odbcstate.copt.dsn);
    // An empty user or password is left out altogether, so the driver sees no UID or PWD key and
    // not one with an empty value.
    if (odbcstate.copt.user[0] != '\0') putkey(in, "UID", odbcstate.copt.user);
    if (odbcstate.copt.password[0] != '\0') putkey(in, "PWD", odbcstate.copt.password);
    SQLCHAR out[1024] = {};
    SQLSMALLINT outlen = 0;
    // The connection string is passed as SQL_NTS, which relies on the terminating null that
    // std::string keeps behind its data.
    odbcstate.sqlerr = odbcapi().pSQLDriverConnect(h.dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out,
                                         sizeof out, &outlen, odbcstate.copt.mode);
    if (outdiag.talvo_debug) {
        const std::string o(reinterpret_cast<char*>(out));
        if (dbg == conndebug::inout) {
            debugline("Connection Parameters (IN): ", in);
            debugline("Connection Parameters (OUT): ", o);
        } else {
            debugline("Connection Parameters: ", o);
        }
        std::string w = o;
        wipe(w);
    }
    // Done after the debug lines, which still need the string. The buffer out is cleared as well,
    // because the completed string a driver returns can repeat the password.
    wipe(in);
    explicit_bzero(out, sizeof out);
    return odbcstate.sqlerr;
}

SQLRETURN odbc_alloc_stmt(odbchandlesdf& h) {
    odbcstate.sqlerr = odbcapi().pSQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &h.stmt);
    // A null handle tells odbc_release that there is nothing to free and get_driver_errmsg that
    // there are no records to read.
    if (!sql_ok(odbcstate.sqlerr)) h.stmt = SQL_NULL_HSTMT;
    return odbcstate.sqlerr;
}

void odbc_release(odbchandlesdf& h) {
    const odbcapidf& a = odbcapi();
    // The statement is freed before the connection it belongs to is closed. The connection handle
    // itself stays in h for sql_free. Diagnostics wanted from the statement must be read before
    // this call, as they go with the handle.
    if (h.stmt != SQL_NULL_HSTMT) a.pSQLFreeHandle(SQL_HANDLE_STMT, h.stmt);
    h.stmt = SQL_NULL_HSTMT;
    a.pSQLDisconnect(h.dbc);
}

namespace {

// The diagnostics of one handle at error level (and the environment's
// records with envrecs), the statement freed, disconnect, 682.
int failed(odbchandlesdf& h, SQLSMALLINT type, bool envrecs) {
    {
        // The block reports everything before odbc_release runs, because freeing the statement and
        // disconnecting discard the records being printed. SQLGetDiagRec does not remove records,
        // so ODBC_Errors can still go through those of the connection afterwards.
        const outlev_keeper k;
        outlevs.c_outlev = 3;
        get_driver_errmsg(type, type == SQL_HANDLE_DBC ? SQLHANDLE{h.dbc} : SQLHANDLE{h.stmt}, odbcstate.sqlerr);
        if (envrecs) ODBC_Errors(h.env, h.dbc);
    }
    odbc_release(h);
    return 682;
}

}  // namespace

int odbc_connect_failed(odbchandlesdf& h) { return failed(h, SQL_HANDLE_DBC, true); }
int odbc_stmt_failed(odbchandlesdf& h) { return failed(h, SQL_HANDLE_STMT, true); }
int odbc_stmt_failed_only(odbchandlesdf& h) { return failed(h, SQL_HANDLE_STMT, false); }

int odbc_open(odbchandlesdf& h, conndebug dbg) {
    if (!sql_ok(odbc_driver_connect(h, dbg))) return odbc_connect_failed(h);
    // After a failed allocation the statement handle is null, so no statement record is printed.
    // The error is recorded on the connection, which ODBC_Errors reads in the same call.
    if (!sql_ok(odbc_alloc_stmt(h))) return odbc_stmt_failed(h);
    return 0;
}

void ODBC_Errors(SQLHENV env, SQLHDBC dbc) {
    const outlev_keeper k;
    outlevs.c_outlev = 3;
    bool any = false;
    // The first pass reads the records of the connection, the second those of the environment
    // alone. SQLError hands over one record per call and removes it, which is what moves the inner
    // loop forward.
    for (int pass = 0; pass < 2; ++pass) {
        for (;;) {
            SQLCHAR state[6] = {};
            SQLCHAR msg[250] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT len = 0;
            if (odbcapi().pSQLError(env, pass == 0 ? dbc : SQL_NULL_HDBC, SQL_NULL_HSTMT, state, &native, msg,
                                    sizeof msg, &len) != SQL_SUCCESS)
                break;
            // Records are read off even when the debug setting is off; then only the fact that
            // there was one is kept, for the single note below.
            any = true;
            if (outdiag.talvo_debug)
                spoutnotml((std::string(reinterpret_cast<char*>(msg)) + ", SQLSTATE=" +
                            reinterpret_cast<char*>(state) + "\n")
                               .c_str());
        }
    }
    if (any && !outdiag.talvo_debug)
        spouttml("{err}{p}ODBC error; type -{cmd:set debug on}- and re-run command to see extended error "
                 "information{p_end}\n");
}

void get_driver_errmsg(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc) {
    killus();
    // The return code is posted before the handle is looked at, so r(sqlerror) is set even when
    // there is no handle to ask for details.
    retval_set_scalar("sqlerror", rc);
    macstate.usresult[1] = rc;
    if (handle == SQL_NULL_HANDLE) return;
    // The driver's own words, at the error level: each diagnostic record's
    // message and SQLSTATE, a password in them masked.
    const outlev_keeper k;
    outlevs.c_outlev = 3;
    // Diagnostic records are numbered from 1. The loop ends at the first number without a record,
    // or after kDiagRecs. A message cut to the 511 characters that fit comes back as
    // SQL_SUCCESS_WITH_INFO, which sql_ok accepts, so it is still shown.
    for (SQLSMALLINT rec = 1; rec <= kDiagRecs; ++rec) {
        SQLCHAR state[6] = {};
        SQLCHAR msg[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!sql_ok(odbcapi().pSQLGetDiagRec(type, handle, rec, state, &native, msg, sizeof msg, &len))) break;
        const std::string text = odbc_maskpwd(reinterpret_cast<char*>(msg));
        spoutnotml((text + ", SQLSTATE=" + reinterpret_cast<char*>(state) + "\n").c_str());
    }
}

void odbc_txt(const std::string& s) {
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    spoutnotml(s.c_str());
}

void odbc_tml(const std::string& s) {
    spouttmlat(1, s.c_str());
}

int odbc_errline(const char* s, int rc) {
    errline(s);
    return rc;
}

std::string odbc_servername(SQLHDBC dbc) {
    SQLCHAR buf[256] = {};
    SQLSMALLINT len = 0;
    if (!sql_ok(odbcapi().pSQLGetInfo(dbc, SQL_SERVER_NAME, buf, sizeof buf, &len))) return "";
    return reinterpret_cast<char*>(buf);
}

std::string odbc_idquote(SQLHDBC dbc) {
    SQLCHAR buf[8] = {};
    SQLSMALLINT len = 0;
    if (!sql_ok(odbcapi().pSQLGetInfo(dbc, SQL_IDENTIFIER_QUOTE_CHAR, buf, sizeof buf, &len))) return "";
    std::string q = reinterpret_cast<char*>(buf);
    // A blank is the ODBC answer for "no quoting". Turned into an empty string, it sends
    // odbc_quotename to its branch for bare names, where a blank taken literally would be put
    // around each name.
    return q == " " ? std::string() : q;
}

bool odbc_name_allowed(const std::string& name) {
    for (const char c : name) {
        // Compared as unsigned so that bytes from 128 up, as in UTF-8 names, pass; as negative
        // signed values they would fall under 32 and be refused. An empty name passes here and is
        // refused by odbc_quotename.
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || u < 32 || u == 127) return false;
    }
    return true;
}

std::string odbc_quotename(const std::string& name, const std::string& q, bool qualified) {
    if (name.empty() || !odbc_name_allowed(name)) return "";
    std::string out;
    std::size_t b = 0;
    for (;;) {
        // Without qualified the whole name is one part, and a dot in it is an ordinary character:
        // it is kept inside quotes, but refused when there is no quote. With qualified and the
        // quote ", s.a"b becomes "s"."a""b".
        const std::size_t e = qualified ? name.find('.', b) : std::string::npos;
        const std::string part = name.substr(b, e == std::string::npos ? std::string::npos : e - b);
        // Catches a leading, trailing or doubled dot: "a." has an empty second part, so the whole
        // name is refused and no half-built identifier is returned.
        if (part.empty()) return "";
        if (q.empty()) {
            if (std::isdigit(static_cast<unsigned char>(part[0]))) return "";
            for (const char c : part)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "";
            out += part;
        } else {
            out += q;
            for (std::size_t k = 0; k < part.size();) {
                // The quote is compared as a string because a driver may report one longer than a
                // character; k then moves past the whole of it.
                if (part.compare(k, q.size(), q) == 0) {
                    out += q + q;
                    k += q.size();
                } else {
                    out += part[k++];
                }
            }
            out += q;
        }
        if (e == std::string::npos) return out;
        out += '.';
        b = e + 1;
    }
}

void odbc_show(const std::string& s) {
    const outlev_keeper k;
    outlevs.c_outlev = 1;
    spoutnotml((s + "\n").c_str());
}

int odbc_connection_open(odbchandlesdf& h, const char* dsn, const char* user, const char* password, bool initonly) {
    // Called with false, so the path of odbc_libpath is not tried here; a binding made earlier in
    // the process is used as it is.
    if (const int rc = odbc_bind(false); rc != 0) return rc;
    // Must come before copt is filled below, as the first call clears all of it.
    odbc_first_use();
    if (const int rc = sql_init(h); rc != 0) {
        sql_free(h);
        return rc;
    }
    if (initonly) return 0;
    auto copy = [](char* dest, const char* src, std::size_t n) {
        // strncpy writes no terminator when the source has n or more characters, so the last byte
        // is set separately. The limits 128 and 245 are each one less than the size of the array,
        // and a null source counts as empty.
        std::strncpy(dest, src != nullptr ? src : "", n);
        dest[n] = '\0';
    };
    copy(odbcstate.copt.dsn, dsn, 128);
    copy(odbcstate.copt.user, user, 245);
    copy(odbcstate.copt.password, password, 245);
    // Lets the driver ask for whatever the string lacks. The data source name stored above stays
    // in copt for later commands, while user and password are wiped right after the attempt.
    odbcstate.copt.mode = SQL_DRIVER_COMPLETE;
    const bool ok = sql_ok(odbc_driver_connect(h, conndebug::plain)) && sql_ok(odbc_alloc_stmt(h));
    wipe_secrets();
    if (ok) return 0;
    odbc_release(h);
    ODBC_Errors(h.env, h.dbc);
    return 682;
}

int odbc_fetch(odbchandlesdf& h, char* out, const char* table, int kind) {
    const odbcapidf& a = odbcapi();
    // Static because SQLBindCol keeps these addresses and each SQLFetch writes to them, long after
    // the call that bound them has returned. All callers share them, so only one listing can run
    // at a time.
    static SQLCHAR name[129];
    static SQLLEN ind = 0;
    out[0] = '\0';
    if (kind == 1 || kind == 2) {
        // Only the first call opens the result set; later ones just fetch from it, so table is not
        // looked at again until odbc_connection_close resets the flag.
        if (first_fetch) {
            first_fetch = false;
            // Closes a cursor that may still be open on the statement. With none open the call
            // merely returns an error, which is ignored.
            a.pSQLCloseCursor(h.stmt);
            std::string t = table != nullptr ? table : "";
            if (kind == 1) {
                std::string types = "TABLE", all = "%";
                // For a server named EXCEL every table type is asked for with the name pattern %,
                // elsewhere only the type TABLE. The strings are local variables because the API
                // takes non-const pointers.
                odbcstate.sqlerr = odbc_servername(h.dbc) == "EXCEL"
                             ? a.pSQLTables(h.stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(all.data()),
                                            SQL_NTS, nullptr, 0)
                             : a.pSQLTables(h.stmt, nullptr, 0, nullptr, 0, nullptr, 0,
                                            reinterpret_cast<SQLCHAR*>(types.data()), SQL_NTS);
                // The name of the table is column 3 of what SQLTables returns; in the result of
                // SQLColumns the column name is number 4.
                if (sql_ok(odbcstate.sqlerr)) odbcstate.sqlerr = a.pSQLBindCol(h.stmt, 3, SQL_C_CHAR, name, sizeof name, &ind);
            } else {
                odbcstate.sqlerr = a.pSQLBindCol(h.stmt, 4, SQL_C_CHAR, name, sizeof name, &ind);
                if (sql_ok(odbcstate.sqlerr))
                    odbcstate.sqlerr = a.pSQLColumns(h.stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(t.data()),
                                           SQL_NTS, nullptr, 0);
            }
            if (!sql_ok(odbcstate.sqlerr)) {
                ODBC_Errors(h.env, h.dbc);
                return 0;
            }
        }
        odbcstate.sqlerr = a.pSQLFetch(h.stmt);
        if (!sql_ok(odbcstate.sqlerr)) {
            if (odbcstate.sqlerr != SQL_NO_DATA) ODBC_Errors(h.env, h.dbc);
            return 0;
        }
        // A null name leaves out empty and still returns 1, so a caller must judge the end of the
        // list by the return value and not by an empty string.
        if (ind != SQL_NULL_DATA) std::snprintf(out, 129, "%s", reinterpret_cast<char*>(name));
        return 1;
    }
    SQLCHAR d[256] = {};
    SQLSMALLINT nl = 0, dl = 0;
    // Needs only the environment handle, so it also works after an initonly open. The driver
    // manager keeps the position between calls, and after the end the next call starts over with
    // the first source.
    odbcstate.sqlerr = a.pSQLDataSources(h.env, SQL_FETCH_NEXT, name, sizeof name, &nl, d, sizeof d, &dl);
    if (!sql_ok(odbcstate.sqlerr)) {
        if (odbcstate.sqlerr != SQL_NO_DATA) ODBC_Errors(h.env, h.dbc);
        return 0;
    }
    std::snprintf(out, 129, "%s", reinterpret_cast<char*>(name));
    return 1;
}

void odbc_connection_close(odbchandlesdf& h, bool keep) {
    // The pointers are tested because this may be called when binding failed and the table is
    // empty or only partly filled. The connection handle is tested because odbc_release
    // disconnects without looking at it.
    if (!keep && odbcstate.odbcbind.api.pSQLFreeHandle != nullptr && odbcstate.odbcbind.api.pSQLDisconnect != nullptr &&
        h.dbc != SQL_NULL_HDBC)
        odbc_release(h);
    if (odbcstate.odbcbind.api.pSQLFreeHandle != nullptr) sql_free(h);
    first_fetch = true;
}

void odbc_info_touch() {
    // An existing object is left alone, so arrays set earlier keep their contents.
    if (cls_find_top("__ODBC_INFO") != nullkey) return;
    const unsigned char saved = outlevs.s_outlev;
    // Changed only around the one command and put back at once, so output of later commands is not
    // affected.
    outlevs.s_outlev = 5;
    cls_clscmd_line(".__ODBC_INFO = .odbc__info.new");
    outlevs.s_outlev = saved;
}

void odbc_info_set(const char* member, const std::vector<std::string>& items) {
    clskey obj = cls_find_top("__ODBC_INFO");
    if (obj == nullkey) return;
    clslookup lk;
    // A non-empty rest means that only part of the name was resolved, which is treated like a
    // missing member.
    cls_find_below(member, obj, &lk);
    // A class of the object without the member (the program with windows
    // builds odbc__info with TABLE and VARIABLES only) gets the array.
    if (lk.key == nullkey || !lk.rest.empty()) {
        if (cls_declare_array(obj, member) != 0) return;
        lk = clslookup{};
        cls_find_below(member, obj, &lk);
        if (lk.key == nullkey || !lk.rest.empty()) return;
    }
    // cls_drill gets the address of a copy and may change it, so the code below goes on with key
    // and not with lk.key.
    clskey key = lk.key;
    clsnode* n = cls_drill(&key);
    if (n == nullptr || n->type != cls_array) return;
    // The old elements are moved aside and the array emptied before they are unlinked, so it never
    // refers to an element that is already gone. With maxdex at -1 the first new item gets index
    // 0.
    const auto old = std::move(n->elems);
    n->elems.clear();
    n->maxdex = -1;
    for (const auto& [i, e] : old) cls_unlink(e);
    for (const std::string& s : items) {
        // The node is looked up by its key for every item, so no pointer is carried over from an
        // earlier addition. If an addition fails the function stops, and the array keeps the items
        // added so far.
        n = cls_node(key);
        if (n == nullptr) return;
        if (cls_add_to_array(n, static_cast<std::int64_t>(n->maxdex) + 1, cls_newstring(nullptr, s)) != 0) return;
    }
}

}  // namespace talvo
