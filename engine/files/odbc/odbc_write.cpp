// odbc insert and odbc update: observations of the dataset written as rows
// of a table. Each command prepares one INSERT or UPDATE whose values are
// parameters, binds every variable (and the key) once and executes the
// statement per observation (in transactions of many rows), so no value of the dataset ever becomes SQL
// text and doubles keep every digit. Only names (variables, as() words, the
// table) are written into the statement, each as an identifier in the
// driver's quote; a name with a statement separator or a control byte is
// refused. sqlshow prints each statement in its literal form, for reading
// only.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/odbc/odbc.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// One bound parameter: a variable's value of the current observation.
struct param {
    std::int32_t var = 0;
    bool text = false;  // bound as characters (strings, and numbers with quoted)
    SQLLEN ind = 0;
    SQLINTEGER ival = 0;
    double dval = 0;
    std::vector<char> cval;
};

bool isint(unsigned char t) { return t == kTypeByte || t == kTypeInt || t == kTypeLong; }

std::string fmt(const char* f, double x) {
    char b[400];
    std::snprintf(b, sizeof b, f, x);
    return b;
}

std::string fmtl(const char* f, long x) {
    char b[64];
    std::snprintf(b, sizeof b, f, x);
    return b;
}

std::string sqlquote(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string strvalue(std::int32_t v, std::int32_t j) {
    std::vector<char> b(static_cast<std::size_t>(dataset.typlist[v - 1]) + 1);
    return stalvo_data(v, j, b.data());
}

// The literal text of variable v at observation j as sqlshow prints it.
// key: the WHERE value of update ("%f" for non-integers).
std::string literal(std::int32_t v, std::int32_t j, bool quoted, bool key) {
    const unsigned char t = dataset.typlist[v - 1];
    if (isstrtype(t)) return sqlquote(strvalue(v, j));
    const double x = talvo_data(v, j);
    if (ismissing(x)) return "NULL";
    if (isint(t)) return fmtl(quoted ? "'%li'" : "%li", static_cast<long>(x));
    if (key) return fmt("%f", x);
    return fmt(quoted ? "'%20.20f'" : "%20.20f", x);
}

// Binds parameter number n to p, for variable v.
SQLRETURN bindparam(odbchandlesdf& h, SQLUSMALLINT n, param& p, std::int32_t v, bool quoted) {
    const unsigned char t = dataset.typlist[v - 1];
    p.var = v;
    p.text = isstrtype(t) || quoted;
    const odbcapidf& a = odbcapi();
    if (p.text) {
        const SQLULEN width = isstrtype(t) ? std::max<SQLULEN>(t, 1) : 32;
        p.cval.assign(width + 1, '\0');
        return a.pSQLBindParameter(h.stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, width, 0, p.cval.data(),
                                   static_cast<SQLLEN>(p.cval.size()), &p.ind);
    }
    if (isint(t))
        return a.pSQLBindParameter(h.stmt, n, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &p.ival, 0, &p.ind);
    return a.pSQLBindParameter(h.stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p.dval, 0, &p.ind);
}

// Puts observation j's value of the parameter's variable into its buffer.
void setparam(param& p, std::int32_t j) {
    const unsigned char t = dataset.typlist[p.var - 1];
    if (isstrtype(t)) {
        stalvo_data(p.var, j, p.cval.data());
        p.ind = SQL_NTS;
        return;
    }
    const double x = talvo_data(p.var, j);
    if (ismissing(x)) {
        p.ind = SQL_NULL_DATA;
        return;
    }
    if (p.text) {
        std::snprintf(p.cval.data(), p.cval.size(), isint(t) ? "%.0f" : "%.17g", x);
        p.ind = SQL_NTS;
    } else if (isint(t)) {
        p.ival = static_cast<SQLINTEGER>(x);
        p.ind = 0;
    } else {
        p.dval = x;
        p.ind = 0;
    }
}

std::string commas(const std::vector<std::string>& w) {
    std::string s;
    for (std::size_t i = 0; i < w.size(); ++i) s += (i ? ", " : "") + w[i];
    return s;
}

// The variables of the command, in list order.
std::vector<std::int32_t> listvars() {
    std::vector<std::int32_t> v;
    for (int i = 0; i < vlist.lnvar; ++i) v.push_back(vlist.varlist_vr[static_cast<std::size_t>(i)]);
    return v;
}

// The words of as(), split at the standard delimiters.
std::vector<std::string> aswords() {
    std::vector<char> buf(static_cast<std::size_t>(curcmd.macrolen));
    findargasis("as", 2, buf.data(), buf.size());
    std::vector<std::string> w;
    std::string cur;
    static const char* const delims = " \\\"'`@~:;,<>/?!|#$%^&*()-+=[]{}";
    for (const char* p = buf.data(); *p != '\0'; ++p) {
        if (std::strchr(delims, *p) != nullptr) {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) w.push_back(cur);
    if (w.size() > 500) w.resize(500);
    return w;
}

// The common start of insert and update: the observation check, the parse
// and the in range cut to the data. 0 to go on; rc otherwise (2000 gives 0).
int start(std::int32_t& first, std::int32_t& last, int& rc) {
    if (dataset.nobs == 0) {
        error(2000);
        rc = 0;
        return 1;
    }
    if (dataset.nvar == 0) {
        rc = error(111);
        return 1;
    }
    rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_special, .opable = perm_allowed});
    if (rc != 0) return 1;
    first = ifin.orange ? ifin.nobs1 : 1;
    last = ifin.orange ? std::min<std::int32_t>(ifin.nobs2, dataset.nobs) : dataset.nobs;
    return 0;
}

// table() and dsn() of this command: false after the message.
bool table_and_dsn(std::string& table) {
    std::vector<char> tb(600);
    findargn("table", 1, tb.data(), tb.size(), 1);
    char dsn[129] = "";
    findargn("dsn", 3, dsn, sizeof dsn, 1);
    table = tb.data();
    if (dsn[0] != '\0') std::strcpy(odbcstate.copt.dsn, dsn);
    if (table.empty() || dsn[0] == '\0' || table.size() > 128) {
        odbc_errline("Both a table and dsn are required.\n", 198);
        return false;
    }
    if (!odbc_name_allowed(table)) {
        odbc_errline("table() invalid\n", 198);
        return false;
    }
    return true;
}

// The names of a statement as identifiers of the connection: the table
// (schema.table allowed) and the columns. False, after the message and
// with the connection released, when one cannot be written safely.
bool quotenames(odbchandlesdf& h, std::string& table, std::vector<std::string>& cols) {
    const std::string q = odbc_idquote(h.dbc);
    const std::string t = odbc_quotename(table, q, true);
    bool ok = !t.empty();
    if (!ok) odbc_errline("table() invalid\n", 198);
    for (std::size_t k = 0; ok && k < cols.size(); ++k) {
        const std::string c = odbc_quotename(cols[k], q, false);
        if (c.empty()) {
            odbc_errline(("column name " + cols[k] + " invalid\n").c_str(), 198);
            ok = false;
        }
        cols[k] = c;
    }
    if (!ok) {
        odbc_release(h);
        return false;
    }
    table = t;
    return true;
}

// Runs one statement given as text (CREATE TABLE, DELETE FROM): success
// and SQL_NO_DATA go on.
bool direct(odbchandlesdf& h, std::string sql, bool show) {
    if (show) odbc_show(sql);
    odbcapi().pSQLCloseCursor(h.stmt);
    odbcstate.sqlerr = odbcapi().pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    return sql_ok(odbcstate.sqlerr) || odbcstate.sqlerr == SQL_NO_DATA;
}

// Prepares sql and binds one parameter per variable of vars (then the
// key): false on failure.
bool prepare(odbchandlesdf& h, std::string sql, const std::vector<std::int32_t>& vars,
             std::vector<std::unique_ptr<param>>& ps, bool quoted) {
    odbcstate.sqlerr = odbcapi().pSQLPrepare(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    if (!sql_ok(odbcstate.sqlerr)) return false;
    SQLUSMALLINT n = 0;
    for (const std::int32_t v : vars) {
        ps.push_back(std::make_unique<param>());
        odbcstate.sqlerr = bindparam(h, ++n, *ps.back(), v, quoted);
        if (!sql_ok(odbcstate.sqlerr)) return false;
    }
    return true;
}

// Rows go to the database in transactions of this many statements.
constexpr std::size_t kBatch = 10000;

bool endtran(odbchandlesdf& h, SQLSMALLINT how) {
    return sql_ok(odbcapi().pSQLEndTran(SQL_HANDLE_DBC, h.dbc, how));
}

void autocommit(odbchandlesdf& h, bool on) {
    odbcapi().pSQLSetConnectAttr(h.dbc, SQL_ATTR_AUTOCOMMIT,
                                 reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                 SQL_IS_UINTEGER);
}

// Executes the prepared statement sql for every selected observation of
// first..last; show prints each statement's literal form. The statements run
// in transactions of kBatch, so a row costs no commit of its own; when one
// fails, what the statements before it did is kept, as if each had been
// committed alone: the open transaction (which some servers abort at the
// first error) is rolled back, its earlier statements are run again and
// committed, and the failure is reported. 0 or 682.
template <class Show>
int each_obs(odbchandlesdf& h, const std::string& sql, std::vector<std::unique_ptr<param>>& ps, std::int32_t first,
             std::int32_t last, bool nodata_ok, Show show) {
    const odbcapidf& a = odbcapi();
    auto ok = [&](SQLRETURN r) { return sql_ok(r) || (nodata_ok && r == SQL_NO_DATA); };
    auto run = [&](std::int32_t j) {
        for (auto& p : ps) setparam(*p, j);
        odbcstate.sqlerr = a.pSQLExecute(h.stmt);
        return ok(odbcstate.sqlerr);
    };
    const bool tx = sql_ok(a.pSQLSetConnectAttr(h.dbc, SQL_ATTR_AUTOCOMMIT,
                                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER));
    std::vector<std::int32_t> pending;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!selobs(j)) continue;
        show(j);
        if (run(j)) {
            if (tx && (pending.push_back(j), pending.size() >= kBatch)) {
                if (!endtran(h, SQL_COMMIT)) break;
                pending.clear();
            }
            continue;
        }
        {
            const outlev_keeper k;
            outlevs.c_outlev = 3;
            get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, odbcstate.sqlerr);
            ODBC_Errors(h.env, h.dbc);
        }
        if (tx) {
            const SQLRETURN failed = odbcstate.sqlerr;
            endtran(h, SQL_ROLLBACK);
            std::string text = sql;
            a.pSQLPrepare(h.stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
            for (const std::int32_t p : pending) run(p);
            endtran(h, SQL_COMMIT);
            autocommit(h, true);
            odbcstate.sqlerr = failed;
        }
        odbc_release(h);
        return 682;
    }
    if (tx) {
        const bool committed = endtran(h, SQL_COMMIT);
        if (!committed) {
            endtran(h, SQL_ROLLBACK);
            autocommit(h, true);
            return odbc_connect_failed(h);
        }
        autocommit(h, true);
    }
    return 0;
}

}  // namespace

int odbc_insert(odbchandlesdf& h, char*) {
    std::int32_t first = 1, last = 0;
    int rc = 0;
    if (start(first, last, rc) != 0) return rc;
    const int create = findopt("create", 2, 0) == 1;
    const int overwrite = findopt("overwrite", 4, 0) == 1;
    const int insert = findopt("insert", 3, 0) == 1;
    const bool quoted = findopt("quoted", 1, 0) == 1;
    const bool sqlshow = findopt("sqlshow", 3, 0) == 1;
    const std::vector<std::string> as = aswords();
    if (create + overwrite + insert > 1)
        return odbc_errline("create, overwrite, and insert are mutually exclusive options\n", 198);
    std::string table;
    if (!table_and_dsn(table)) return 198;
    if (const int crc = get_connectopt(); crc != 0) return crc;
    if (const int crc = chkopt(); crc != 0) return crc;
    if (const int orc = odbc_open(h, conndebug::plain); orc != 0) return orc;
    const std::string server = odbc_servername(h.dbc);
    const char* dbl = server == "EXCEL" ? " REAL" : server == "ACCESS" ? " DOUBLE" : " FLOAT(53)";
    const std::vector<std::int32_t> vars = listvars();
    // The INSERT's columns (the as() words, else the variables), then the
    // CREATE's (the as() words in order, then the variables' own names).
    std::vector<std::string> names = as;
    if (as.empty())
        for (const std::int32_t v : vars) names.emplace_back(dataset.varlist[v - 1]);
    const std::size_t ncols = names.size();
    for (std::size_t k = 0; k < vars.size(); ++k)
        names.push_back(k < as.size() ? as[k] : std::string(dataset.varlist[vars[k] - 1]));
    if (!quotenames(h, table, names)) return 198;
    const std::vector<std::string> cols(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(ncols));
    if (create || overwrite) {
        newline();
        std::string sql = "DELETE FROM " + table;
        if (create) {
            std::vector<std::string> defs;
            for (std::size_t k = 0; k < vars.size(); ++k) {
                const std::int32_t v = vars[k];
                const unsigned char t = dataset.typlist[v - 1];
                std::string d = names[ncols + k];
                if (isstrtype(t)) d += " CHAR(" + std::to_string(t) + ")";
                else if (t == kTypeByte) d += " SMALLINT";
                else if (t == kTypeInt || t == kTypeLong) d += " INTEGER";
                else if (t == kTypeFloat) d += " FLOAT";
                else d += dbl;
                defs.push_back(d);
            }
            sql = "CREATE TABLE " + table + " (" + commas(defs) + ")";
        }
        if (!direct(h, sql, sqlshow)) return odbc_stmt_failed(h);
    }
    std::vector<std::string> marks(vars.size(), "?");
    const std::string head = "INSERT INTO " + table + " (" + commas(cols) + ") VALUES (";
    std::vector<std::unique_ptr<param>> ps;
    odbcapi().pSQLCloseCursor(h.stmt);
    const std::string sql = head + commas(marks) + ")";
    if (!prepare(h, sql, vars, ps, quoted)) return odbc_stmt_failed(h);
    rc = each_obs(h, sql, ps, first, last, true, [&](std::int32_t j) {
        if (!sqlshow) return;
        std::vector<std::string> vals;
        for (const std::int32_t v : vars) vals.push_back(literal(v, j, quoted, false));
        odbc_show(head + commas(vals) + ")");
    });
    if (rc == 0) odbc_release(h);
    return rc;
}

int odbc_update(odbchandlesdf& h, char*) {
    std::int32_t first = 1, last = 0;
    int rc = 0;
    if (start(first, last, rc) != 0) return rc;
    findopt("quoted", 1, 0);
    const bool sqlshow = findopt("sqlshow", 3, 0) == 1;
    std::string table;
    if (!table_and_dsn(table)) return 198;
    int key[2] = {0, 0};
    if (findvlist("where", 3, key, 2) != 1) return odbc_errline("where(varname) is required\n", 198);
    if (const int crc = get_connectopt(); crc != 0) return crc;
    if (const int crc = chkopt(); crc != 0) return crc;
    if (const int orc = odbc_open(h, conndebug::plain); orc != 0) return orc;
    std::vector<std::int32_t> vars = listvars();
    std::vector<std::string> names;
    for (const std::int32_t v : vars) names.emplace_back(dataset.varlist[v - 1]);
    names.emplace_back(dataset.varlist[key[0] - 1]);
    if (!quotenames(h, table, names)) return 198;
    const std::string keyname = names.back();
    names.pop_back();
    std::vector<std::string> sets;
    for (const std::string& n : names) sets.push_back(n + " = ?");
    vars.push_back(key[0]);
    std::vector<std::unique_ptr<param>> ps;
    odbcapi().pSQLCloseCursor(h.stmt);
    const std::string sql = "UPDATE " + table + " SET " + commas(sets) + " WHERE " + keyname + " = ?";
    if (!prepare(h, sql, vars, ps, false)) return odbc_stmt_failed(h);
    vars.pop_back();
    rc = each_obs(h, sql, ps, first, last, false, [&](std::int32_t j) {
        if (!sqlshow) return;
        std::vector<std::string> s;
        for (std::size_t k = 0; k < vars.size(); ++k) s.push_back(names[k] + " = " + literal(vars[k], j, false, false));
        odbc_show("UPDATE " + table + " SET " + commas(s) + " WHERE " + keyname + " = " + literal(key[0], j, false, true));
    });
    if (rc == 0) odbc_release(h);
    return rc;
}

}  // namespace talvo
