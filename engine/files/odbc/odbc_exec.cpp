// odbc exec and odbc sqlfile: SQL written by the user run as it stands, one
// statement from the command line or every statement of a text file; a
// result set is shown one boxed block per row and never loaded.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/files/odbc/odbc.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int errline(const char* s, int rc) { return odbc_errline(s, rc); }
void txt(const std::string& s) { odbc_txt(s); }
void tml(const std::string& s) { odbc_tml(s); }

// One result column as shown: its fetched text and its name.
struct showcol {
    SQLCHAR buf[246] = {};
    SQLLEN ind = 0;
    std::string name;
};

std::string repeat(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// One row as a block: the row label, then a line per column with the value
// wrapped in pieces of V characters.
void list_row(int row, const std::vector<showcol>& cols, int n) {
    char lab[32];
    std::snprintf(lab, sizeof lab, " %4i. ", row);
    const int p = static_cast<int>(std::strlen(lab));
    const int L = outpage.talvo_linewidth;
    const int V = std::max(10, L - n - 2 * p - 4);
    const int W = V + 2;
    const std::string pad(static_cast<std::size_t>(p), ' ');
    tml("{txt}");
    txt(lab);
    tml("{c TLC}" + repeat("{c -}", n) + "{c TT}{hline " + std::to_string(W) + "}{c TRC}\n");
    for (const showcol& c : cols) {
        txt(pad);
        tml("{c |}{res}");
        txt(c.name + std::string(static_cast<std::size_t>(n) - c.name.size(), ' '));
        tml("{txt}{c |} ");
        std::string v = c.ind == SQL_NULL_DATA ? "" : reinterpret_cast<const char*>(c.buf);
        std::size_t at = 0;
        while (v.size() - at > static_cast<std::size_t>(V)) {
            tml("{res}");
            txt(v.substr(at, static_cast<std::size_t>(V)));
            tml("{txt} {c |}\n");
            txt(pad);
            tml("{c |}" + std::string(static_cast<std::size_t>(n), ' ') + "{c |} ");
            at += static_cast<std::size_t>(V);
        }
        const std::string last = v.substr(at);
        tml("{res}");
        txt(last + std::string(static_cast<std::size_t>(V) - last.size(), ' '));
        tml("{txt} {c |}\n");
    }
    txt(pad);
    tml("{c BLC}" + repeat("{c -}", n) + "{c BT}{hline " + std::to_string(W) + "}{c BRC}\n");
}

// Describes and binds the result columns, then shows every row. 0, or 683
// when a column cannot be described or bound.
int show_result(odbchandlesdf& h, SQLSMALLINT ncols, int* rows) {
    const odbcapidf& a = odbcapi();
    std::vector<showcol> cols(static_cast<std::size_t>(ncols));
    // The bindings outlive the cursor: they go with the buffers.
    struct unbind {
        odbchandlesdf& h;
        SQLSMALLINT n;
        ~unbind() {
            for (SQLSMALLINT i = 1; i <= n; ++i)
                odbcapi().pSQLBindCol(h.stmt, static_cast<SQLUSMALLINT>(i), SQL_C_CHAR, nullptr, 0, nullptr);
        }
    } guard{h, ncols};
    int n = 0;
    for (SQLSMALLINT i = 1; i <= ncols; ++i) {
        showcol& c = cols[static_cast<std::size_t>(i - 1)];
        SQLCHAR name[128] = {};
        SQLSMALLINT nl = 0, type = 0, dec = 0, nullable = 0;
        SQLULEN size = 0;
        odbcstate.sqlerr = a.pSQLDescribeCol(h.stmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nl, &type, &size, &dec,
                                   &nullable);
        if (odbcstate.sqlerr == SQL_SUCCESS) {
            const SQLLEN width = size == 0 || size > 244 ? 244 : static_cast<SQLLEN>(size);
            odbcstate.sqlerr = a.pSQLBindCol(h.stmt, static_cast<SQLUSMALLINT>(i), SQL_C_CHAR, c.buf, width + 1, &c.ind);
        }
        if (!sql_ok(odbcstate.sqlerr)) {
            const outlev_keeper k;
            outlevs.c_outlev = 3;
            get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, odbcstate.sqlerr);
            return 683;
        }
        c.name = reinterpret_cast<char*>(name);
        n = std::max(n, static_cast<int>(c.name.size()) + 1);
    }
    int r = 0;
    while (sql_ok(odbcstate.sqlerr = a.pSQLFetch(h.stmt))) {
        list_row(++r, cols, n);
        newline();
    }
    newline();
    *rows = r;
    return 0;
}

// "(" text ")" after the subcommand word into buf: false when absent.
bool getparen(char* buf) {
    if (std::strcmp(gettok(prsestd), "(") != 0) return false;
    gettoklong(buf, prsestdnp, 1);
    if (buf[0] == '\0' || std::strcmp(buf, ")") == 0) return false;
    if (buf[0] == '"') std::memmove(buf, buf + 1, std::strlen(buf));
    return std::strcmp(gettok(prsestd), ")") == 0;
}

// The options of exec and sqlfile after the statement: dsn() required.
int parse_tail(bool* loud) {
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_recordonly, .oable = perm_special,
                              .opable = perm_allowed});
        rc != 0)
        return rc;
    char dsn[129] = "";
    findargn("dsn", 3, dsn, sizeof dsn, 1);
    if (loud != nullptr) *loud = findopt("loud", 4, 0) == 1;
    if (dsn[0] == '\0') return errline("Dsn is required.\n", 198);
    std::strcpy(odbcstate.copt.dsn, dsn);
    if (const int rc = get_connectopt(); rc != 0) return rc;
    return chkopt();
}

// Runs one statement on the open statement handle.
SQLRETURN run(odbchandlesdf& h, const std::string& sql) {
    const odbcapidf& a = odbcapi();
    a.pSQLCloseCursor(h.stmt);
    std::string s = sql;
    odbcstate.sqlerr = a.pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS);
    return odbcstate.sqlerr;
}

// The statements of a file, split at semicolons outside quoted strings. A
// quote preceded by a backslash opens or closes nothing; a last statement
// without its semicolon is dropped.
class sqlreader {
public:
    explicit sqlreader(int fd) : fd_(fd) {}
    bool next(std::string& stmt) {
        stmt.clear();
        char open = 0;
        char prev = 0;
        for (;;) {
            if (at_ == len_) {
                len_ = talvo_read(fd_, carry_, 127);
                at_ = 0;
                if (len_ <= 0) {
                    len_ = 0;
                    return false;
                }
            }
            const char c = carry_[at_++];
            stmt += c;
            if ((c == '\'' || c == '"') && prev != '\\') {
                if (open == 0) open = c;
                else if (open == c) open = 0;
            } else if (c == ';' && open == 0) {
                return true;
            }
            prev = c;
        }
    }

private:
    int fd_;
    char carry_[128] = {};
    std::int32_t len_ = 0, at_ = 0;
};

}  // namespace

int odbc_exec(odbchandlesdf& h, char* buf) {
    if (!getparen(buf)) return errline("Sql command is required.\n", 198);
    const std::string sql = buf;
    if (const int rc = parse_tail(nullptr); rc != 0) return rc;
    killus();
    if (const int rc = odbc_open(h, conndebug::plain); rc != 0) return rc;
    if (outdiag.talvo_debug) odbc_show(sql);
    const SQLRETURN r = run(h, sql);
    if (r == SQL_NO_DATA) {
        odbc_release(h);
        return 0;
    }
    if (!sql_ok(r)) return odbc_stmt_failed(h);
    newline();
    SQLSMALLINT ncols = 0;
    odbcapi().pSQLNumResultCols(h.stmt, &ncols);
    int rows = 0;
    if (ncols > 0) {
        if (const int rc = show_result(h, ncols, &rows); rc != 0) {
            odbc_release(h);
            return rc;
        }
    }
    retval_set_scalar("c", ncols);
    retval_set_scalar("r", rows);
    macstate.usresult[3] = ncols;
    macstate.usresult[2] = rows;
    odbc_release(h);
    return 0;
}

int odbc_sqlfile(odbchandlesdf& h, char* buf) {
    if (!getparen(buf)) return errline("Path to SQL file is required.\n", 198);
    const std::string file = buf;
    bool loud = false;
    if (const int rc = parse_tail(&loud); rc != 0) return rc;
    killus();
    if (const int rc = odbc_open(h, conndebug::plain); rc != 0) return rc;
    const int fd = tv_open(file.c_str(), kOpenQuiet | kOpenSearch);
    if (fd < 0) {
        odbc_release(h);
        return fierr(603, file.c_str());
    }
    sqlreader rd(fd);
    std::string stmt;
    int rc = 0;
    while (rd.next(stmt)) {
        if (outdiag.talvo_debug) odbc_show(stmt);
        const SQLRETURN r = run(h, stmt);
        if (r == SQL_NO_DATA) continue;
        if (!sql_ok(r)) {
            if (!outdiag.talvo_debug) {
                const outlev_keeper k;
                outlevs.c_outlev = 3;
                spoutnotml((stmt + "\n").c_str());
            }
            tv_close(fd);
            return odbc_stmt_failed(h);
        }
        SQLSMALLINT ncols = 0;
        if (loud && sql_ok(odbcapi().pSQLNumResultCols(h.stmt, &ncols)) && ncols > 0) {
            int rows = 0;
            if ((rc = show_result(h, ncols, &rows)) != 0) break;
        }
    }
    tv_close(fd);
    odbc_release(h);
    return rc;
}

}  // namespace talvo
