// odbc: the command word and its dispatcher, and the catalogue subcommands
// list (the configured data sources), query (the tables of a data source)
// and describe (the columns of a table). Server names reach the markup only
// as plain text; a name is made a link only when it cannot end the link.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/files/odbc/odbc.h"
#include "engine/files/text_cmds.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

int errline(const char* s, int rc) { return odbc_errline(s, rc); }
void txt(const std::string& s) { odbc_txt(s); }
// Reads braces as markup, so text whose braces must appear as typed goes through txt instead.
void tml(const std::string& s) { odbc_tml(s); }

// A name in the result style, then the text style again.
void result(const std::string& s) {
    tml("{res}");
    // The name gets its own txt call between the two style changes, so braces inside it are
    // printed and not read as markup.
    txt(s);
    tml("{txt}");
}

// A clickable name: a link running cmd when the name is plain, else text.
void link(const std::string& cmd, const std::string& label) {
    // A brace could close the directive early and a quote could end the quoted name inside cmd.
    // Only label is tested, so a caller that puts a different name into cmd has to test that name
    // itself.
    if (label.find_first_of("{}\"") == std::string::npos) tml("{talvo " + cmd + ":" + label + "}");
    else txt(label);
}

void hline() { tml("{hline 79}\n"); }

std::string colstr(const SQLCHAR* b, SQLLEN ind) {
    // The indicator comes first: for a NULL the driver need not write the buffer, which may still
    // hold the text of the row before.
    if (ind == SQL_NULL_DATA) return "";
    return reinterpret_cast<const char*>(b);
}

std::string convert_spaces(std::string s) {
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

// Shared by query and describe, where only options may follow the name. It must run before
// findopt, findargn and get_connectopt, which look at the options it has parsed.
int parse_catalogue() {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed});
}

}  // namespace

// Needs only the environment handle: the names come from the driver manager, no connection is
// opened, and so no return path calls odbc_release.
int odbc_list(odbchandlesdf& h) {
    if (gettok(prsestd)[0] != '\0') return errline("invalid syntax\n", 198);
    newline();
    // The heading is 16 characters long and padded to 35, the same column that the names below are
    // padded to.
    txt("Data Source Name" + std::string(35 - 16, ' ') + "Driver\n");
    hline();
    // Slot 0 of the three lists is a placeholder, which keeps their indexes in step: the first
    // source is entry 1 in each, and two sources give lists of three.
    std::vector<std::string> ds{""}, desc{""}, label{"<ODBC data sources have not been configured>"};
    for (;;) {
        // Declared inside the loop so that each turn starts with zeroed buffers and no text is
        // carried over from the previous source.
        SQLCHAR name[33] = {};
        SQLCHAR d[256] = {};
        SQLSMALLINT nl = 0, dl = 0;
        // On a fresh environment SQL_FETCH_NEXT starts with the first source, so no separate
        // opening call is needed.
        odbcstate.sqlerr = odbcapi().pSQLDataSources(h.env, SQL_FETCH_NEXT, name, sizeof name, &nl, d, sizeof d, &dl);
        if (!sql_ok(odbcstate.sqlerr)) break;
        const std::string n = reinterpret_cast<char*>(name);
        const std::string dd = reinterpret_cast<char*>(d);
        // Reached only when a source was found; with none, the text saying that nothing is
        // configured stays in slot 0.
        label[0] = "<Select one>";
        link("odbc query \"" + n + "\"", n);
        // The sizes are unsigned, so without the test a name longer than 35 would wrap the
        // subtraction to a huge count.
        if (n.size() < 35) txt(std::string(35 - n.size(), ' '));
        // Only the screen copy is cut: 35 columns of name and 43 of description make 78, inside
        // the 79-column rule. DSDESC and DSLABEL get the full description.
        txt(dd.substr(0, 43) + "\n");
        ds.push_back(n);
        desc.push_back(dd);
        label.push_back(n + " -- " + dd);
    }
    hline();
    odbc_info_set("DS", ds);
    odbc_info_set("DSDESC", desc);
    odbc_info_set("DSLABEL", label);
    return 0;
}

int odbc_query(odbchandlesdf& h) {
    const char* t = gettok(prsestd);
    // The source name is optional. A comma means the options have begun, so it is put back for
    // parse, and the name already in odbcstate.copt is used.
    if (t[0] != '\0' && std::strcmp(t, ",") != 0) {
        // A quoted token still carries its opening quote, which is stepped over here.
        const char* name = t[0] == '"' ? t + 1 : t;
        if (std::strlen(name) > 128) return errline("DataSourceName too long\n", 198);
        std::strcpy(odbcstate.copt.dsn, name);
    } else if (t[0] != '\0') {
        ungettok();
    }
    if (odbcstate.copt.dsn[0] == '\0') return errline("no DataSourceName specified\n", 198);
    if (const int rc = parse_catalogue(); rc != 0) return rc;
    const bool verbose = findopt("verbose", 4, 0) == 1;
    const bool schema = findopt("schema", 4, 0) == 1;
    if (const int rc = get_connectopt(); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    const odbcapidf& a = odbcapi();
    // query lists the manager's records before the handle's own.
    auto queryfail = [&](SQLSMALLINT type, SQLHANDLE handle) {
        {
            const outlev_keeper k;
            outlevs.c_outlev = 3;
            ODBC_Errors(h.env, h.dbc);
            get_driver_errmsg(type, handle, odbcstate.sqlerr);
        }
        odbc_release(h);
        return 682;
    };
    const SQLRETURN crc = odbc_driver_connect(h, conndebug::plain);
    if (outdiag.talvo_debug) ODBC_Errors(h.env, h.dbc);
    if (!sql_ok(crc)) return queryfail(SQL_HANDLE_DBC, h.dbc);
    SQLCHAR path[256] = {};
    SQLSMALLINT pl = 0;
    // The length passed is one less than the buffer, so its last byte stays zero.
    odbcstate.sqlerr = a.pSQLGetInfo(h.dbc, SQL_DATABASE_NAME, path, 255, &pl);
    if (!sql_ok(odbcstate.sqlerr)) {
        get_driver_errmsg(SQL_HANDLE_DBC, h.dbc, odbcstate.sqlerr);
        odbc_release(h);
        return 682;
    }
    if (!sql_ok(odbc_alloc_stmt(h))) return queryfail(SQL_HANDLE_STMT, h.stmt);
    auto stmtfail = [&]() { return odbc_stmt_failed_only(h); };
    std::string types = "TABLE";
    if (verbose) types = "'ALIAS','NICKNAME','TABLE','TYPED TABLE','TYPED VIEW','VIEW'";
    // This server is asked for the table name pattern % with no type filter, so verbose changes
    // nothing for it. Others get the type list, which is TABLE alone unless verbose was given.
    if (odbc_servername(h.dbc) == "EXCEL")
        odbcstate.sqlerr = a.pSQLTables(h.stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(const_cast<char*>("%")),
                              SQL_NTS, nullptr, 0);
    else
        odbcstate.sqlerr = a.pSQLTables(h.stmt, nullptr, 0, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(types.data()),
                              SQL_NTS);
    if (!sql_ok(odbcstate.sqlerr)) return stmtfail();
    SQLCHAR tab[129] = {}, sch[129] = {};
    SQLLEN ti = 0, si = SQL_NULL_DATA;
    // In the result of SQLTables, column 3 is the table name and column 2 its schema. Both are
    // bound once, before the first fetch, and each fetch then overwrites tab and sch.
    odbcstate.sqlerr = a.pSQLBindCol(h.stmt, 3, SQL_C_CHAR, tab, sizeof tab, &ti);
    if (sql_ok(odbcstate.sqlerr) && schema) odbcstate.sqlerr = a.pSQLBindCol(h.stmt, 2, SQL_C_CHAR, sch, sizeof sch, &si);
    if (!sql_ok(odbcstate.sqlerr)) return stmtfail();
    newline();
    tml("{txt}DataSource: ");
    result(odbcstate.copt.dsn);
    txt("\n");
    tml("Path      : ");
    result(reinterpret_cast<char*>(path));
    txt("\n");
    hline();
    odbc_info_set("TABLE", {});
    while (sql_ok(odbcstate.sqlerr = a.pSQLFetch(h.stmt))) {
        const std::string tn = colstr(tab, ti), sn = schema ? colstr(sch, si) : "";
        // With schema dbo and table orders the link runs describe on dbo.orders, which
        // odbc_describe splits again at the dot.
        const std::string full = sn.empty() ? tn : sn + "." + tn;
        link("odbc desc \"" + full + "\"", full);
        txt("\n");
    }
    hline();
    odbc_release(h);
    return 0;
}

int odbc_describe(odbchandlesdf& h) {
    const char* t = gettok(prsestd);
    if (t[0] == '\0' || std::strcmp(t, ",") == 0) return errline("must specify a TableName\n", 198);
    const std::string whole = t[0] == '"' ? t + 1 : t;
    std::string schema, table = whole;
    // Splits at the first dot only: a.b.c gives schema a and table b.c. Without a dot the schema
    // stays empty and the search is not limited by schema.
    if (const auto dot = whole.find('.'); dot != std::string::npos) {
        schema = whole.substr(0, dot);
        table = whole.substr(dot + 1);
    }
    if (const int rc = parse_catalogue(); rc != 0) return rc;
    char dsn[129] = "";
    findargn("dsn", 3, dsn, sizeof dsn, 1);
    // dsn() replaces the stored name only when given. The links that odbc_query prints carry no
    // dsn(), so they depend on a name already being in odbcstate.copt.
    if (dsn[0] != '\0') std::strcpy(odbcstate.copt.dsn, dsn);
    if (odbcstate.copt.dsn[0] == '\0') return errline("dsn() required\n", 198);
    if (const int rc = get_connectopt(); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    const odbcapidf& a = odbcapi();
    if (!sql_ok(odbc_driver_connect(h, conndebug::plain))) {
        spouttmlat(3, "{err}{p}failure to connect to the datasource; check ODBC datasource name settings in "
                      "appropriate odbc.ini file, or ODBC configuration utility{p_end}\n");
        odbc_release(h);
        return 682;
    }
    auto stmtfail = [&]() { return odbc_stmt_failed_only(h); };
    if (!sql_ok(odbc_alloc_stmt(h))) return stmtfail();
    odbcstate.sqlerr = a.pSQLColumns(h.stmt, nullptr, 0,
                           schema.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(schema.data()),
                           schema.empty() ? 0 : SQL_NTS, reinterpret_cast<SQLCHAR*>(table.data()), SQL_NTS, nullptr,
                           0);
    if (!sql_ok(odbcstate.sqlerr)) return stmtfail();
    // Columns 4 and 6 of an SQLColumns result are the column's name and the name of its type in
    // the data source.
    SQLCHAR col[129] = {}, type[129] = {};
    SQLLEN ci = 0, ti = 0;
    a.pSQLBindCol(h.stmt, 4, SQL_C_CHAR, col, sizeof col, &ci);
    odbcstate.sqlerr = a.pSQLBindCol(h.stmt, 6, SQL_C_CHAR, type, sizeof type, &ti);
    if (!sql_ok(odbcstate.sqlerr)) return stmtfail();
    newline();
    tml("{txt}DataSource: ");
    result(odbcstate.copt.dsn);
    txt(" (");
    link(std::string("odbc query \"") + odbcstate.copt.dsn + "\", dialog(complete)", "query");
    txt(")\n");
    tml("Table:      ");
    result(whole);
    txt(" (");
    // The label is the fixed word load, so link's own test would not notice a brace or quote in
    // the table name; it is tested here.
    if (whole.find_first_of("{}\"") == std::string::npos) link("odbc load, table(\"" + whole + "\")", "load");
    else txt("load");
    txt(")\n");
    hline();
    txt("Variable Name" + std::string(44 - 13, ' ') + "Variable Type\n");
    hline();
    std::vector<std::string> vars, labels;
    int counter = 1;
    while (sql_ok(odbcstate.sqlerr = a.pSQLFetch(h.stmt))) {
        const std::string cn = colstr(col, ci), tn = colstr(type, ti);
        // A name of 40 characters is shown as its first 32 and two dots, 34 in all, then 10 spaces
        // up to column 44. VARIABLES keeps the full name.
        const std::string shown = cn.size() > 32 ? cn.substr(0, 32) + ".." : cn;
        result(shown);
        if (shown.size() < 44) txt(std::string(44 - shown.size(), ' '));
        txt(tn + "\n");
        vars.push_back(cn);
        std::string vn = convert_spaces(cn);
        // The counter moves only on a rejected name, so the first one becomes var1 wherever it
        // stands; fetch_all numbers by column position instead.
        if (chkname(vn.c_str(), 1) != 0) vn = "var" + std::to_string(counter++);
        // Column order date gives order_date="order date", the name = column form that
        // getextvarlist reads after load.
        labels.push_back(vn + "=\"" + cn + "\"");
    }
    hline();
    odbc_info_set("VARIABLES", vars);
    odbc_info_set("VARLABELS", labels);
    odbc_release(h);
    return 0;
}

int odbc_cmd() {
    // Comes before everything else, since sql_init and the handlers work through the ODBC
    // functions bound here.
    if (const int rc = odbc_bind(); rc != 0) return rc;
    odbc_info_touch();
    odbc_first_use();
    const std::string word = gettok(prsestd);
    if (word.empty()) return error(198);
    odbchandlesdf h;
    if (const int rc = sql_init(h); rc != 0) {
        // The cleanup object does not exist yet, so a failed start has to free its handles by
        // hand.
        sql_free(h);
        return rc;
    }
    using handler = int (*)(odbchandlesdf&, char*);
    // Each row sets exactly one of plain and withbuf; withbuf handlers also get a scratch buffer.
    // min is the shortest abbreviation cmdcmp accepts, as in the odbc desc links.
    struct subcmd {
        const char* full;
        int min;
        int (*plain)(odbchandlesdf&);
        handler withbuf;
    };
    // The first match wins, so the minimum lengths keep the words apart: list and load both need
    // two letters, and a lone l matches neither.
    static const subcmd table[] = {
        {"list", 2, odbc_list, nullptr},        {"query", 1, odbc_query, nullptr},
        {"describe", 3, odbc_describe, nullptr}, {"load", 2, nullptr, odbc_load},
        {"insert", 2, nullptr, odbc_insert},    {"update", 2, nullptr, odbc_update},
        {"exec", 3, nullptr, odbc_exec},        {"sqlfile", 3, nullptr, odbc_sqlfile},
    };
    // Whatever way the subcommand ends (memory running out included), the
    // scratch buffer, the statement, the connection and the secrets go.
    struct cleanup {
        odbchandlesdf& h;
        char* buf = nullptr;
        ~cleanup() {
            if (buf != nullptr) freechar(buf);
            // Only unwinding needs this release, as a handler such as odbc_query releases on its
            // own return paths. It comes before sql_free, which ends the handles.
            if (std::uncaught_exceptions() > 0) odbc_release(h);
            wipe_secrets();
            sql_free(h);
        }
    } done{h};
    // Marks that no row matched, so a handler must not return -1 as its own code.
    int rc = -1;
    for (const subcmd& s : table) {
        if (!cmdcmp(word.c_str(), s.full, s.min)) continue;
        if (s.plain != nullptr) {
            rc = s.plain(h);
        } else if ((done.buf = allocmacro()) == nullptr) {
            rc = 9710;
        } else {
            rc = s.withbuf(h, done.buf);
        }
        break;
    }
    if (rc == -1) return notalow(word.c_str());
    return rc;
}

void register_builtins_odbc(builtin_binder& b) { b.bind("odbc_cmd", odbc_cmd); }

}  // namespace talvo
