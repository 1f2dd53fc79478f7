// odbc load: a table or a query's result set read into the dataset, one
// variable per column and one observation per row. Columns are bound once
// and rows fetched straight into the bound buffers; dates, times and
// timestamps become day numbers and clock values.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/version_state.h"
#include "engine/data/compress.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/generate.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/files/odbc/odbc.h"
#include "engine/files/preserve.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Kinds of a load record.
enum loadkind { k_int = 1, k_double = 2, k_char = 3, k_none = 4, k_timestamp = 5, k_time = 6, k_date = 7 };

// One bound column: where the driver writes each fetched value.
struct loadinfodf {
    // Set by the driver on each fetch: SQL_NULL_DATA for a NULL, otherwise the length of the
    // value.
    SQLLEN ind = 0;
    // Tells which one of the value fields below is bound and read; the others stay unused.
    int kind = k_none;
    SQLINTEGER ival = 0;
    double dval = 0;
    // Holds the widest string, 244 characters, with its terminator.
    char cval[246] = {};
    SQL_DATE_STRUCT date{};
    SQL_TIME_STRUCT time{};
    SQL_TIMESTAMP_STRUCT ts{};
};

// The storage of a column: the C type it is bound as, the kind of its
// record, the storage type and display format of its variable (type 0: not
// supported).
struct convdf {
    SQLSMALLINT ctype = SQL_C_CHAR;
    int kind = k_none;
    // For a string column this is the width itself, 1 to 244; for the others it is one of the
    // kType codes.
    unsigned char type = 0;
    const char* fmt = nullptr;
};

// allstring turns every column into text and datestring only dates, times and timestamps. Both are
// settled in convdata before its switch is reached.
struct loadopts {
    bool lower = false, noquote = false, sqlshow = false, allstring = false, datestring = false;
};

// One item of the list typed after load: a variable and its column.
struct extitem {
    // A bare word fills both members with the same name; a following = replaces column alone.
    std::string var, column;
};

// Decides whether times and timestamps become clock values. Older versions get a time as text and
// a timestamp as its day number, so convdata and store_row must ask the same question.
bool modern() { return verstate.vernum >= 1000; }

convdf asstring(SQLULEN size) {
    // A driver that reports size 0 gives no width to allocate, so the column counts as
    // unsupported. Otherwise size 20 gives width 20 and size 1000 is cut to 244.
    if (size == 0) return {};
    return {SQL_C_CHAR, k_char, static_cast<unsigned char>(std::min<SQLULEN>(size, 244)), nullptr};
}

convdf convdata(SQLSMALLINT sqltype, SQLULEN size, const loadopts& o) {
    // Lists both the older and the newer SQL codes for each date and time type, since a driver may
    // report either.
    const bool datetype = sqltype == SQL_DATE || sqltype == SQL_TYPE_DATE || sqltype == SQL_TIME ||
                          sqltype == SQL_TYPE_TIME || sqltype == SQL_TIMESTAMP || sqltype == SQL_TYPE_TIMESTAMP;
    if (o.allstring || (o.datestring && datetype)) return asstring(size);
    switch (sqltype) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    // Kept as text because a double holds whole numbers exactly only up to 2 to the 53rd power.
    case SQL_BIGINT: return asstring(size);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE: return {SQL_C_DOUBLE, k_double, kTypeDouble, nullptr};
    // The three integer cases are all fetched as SQL_C_LONG and differ only in the type the
    // variable starts with; store_row can widen it when a value does not fit.
    case SQL_INTEGER: return {SQL_C_LONG, k_int, kTypeLong, nullptr};
    case SQL_SMALLINT: return {SQL_C_LONG, k_int, kTypeInt, nullptr};
    case SQL_BIT:
    case SQL_TINYINT: return {SQL_C_LONG, k_int, kTypeByte, nullptr};
    case SQL_DATE:
    case SQL_TYPE_DATE: return {SQL_C_TYPE_DATE, k_date, kTypeDouble, "%td"};
    case SQL_TIME:
    case SQL_TYPE_TIME:
        if (!modern()) return asstring(size);
        return {SQL_C_TYPE_TIME, k_time, kTypeDouble, "%tcHH:MM:SS"};
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return {SQL_C_TYPE_TIMESTAMP, k_timestamp, kTypeDouble, modern() ? "%tc" : "%td"};
    // Type 0 leads to different results: fetch_all leaves the column out, while fetch_list creates
    // a variable that is missing throughout.
    default: return {};
    }
}

// The result columns bound into records, by variable: rec[k] feeds
// variable first + k.
struct loadtable {
    // The driver keeps raw addresses into each record. Held by pointer, the records stay in place
    // when the vector grows; held by value, they would move and the driver would write to freed
    // memory.
    std::vector<std::unique_ptr<loadinfodf>> rec;
    // Counted from 1, like the variable numbers passed to sstore and store.
    std::int32_t first = 0;
};

// Reads the code left in odbcstate.sqlerr, so call it before another ODBC call replaces that code.
// It reports and returns 683 but releases nothing.
int stmt_diag(odbchandlesdf& h) {
    const outlev_keeper k;
    outlevs.c_outlev = 3;
    get_driver_errmsg(SQL_HANDLE_STMT, h.stmt, odbcstate.sqlerr);
    return 683;
}

void note(const std::string& s) {
    odbc_txt("note: " + s);
}

// Binds column col to a new record, creates its variable and gives it its
// format and label: 0, or a return code (reported).
int add_var(odbchandlesdf& h, loadtable& t, SQLUSMALLINT col, const convdf& c, const std::string& name) {
    const odbcapidf& a = odbcapi();
    auto r = std::make_unique<loadinfodf>();
    r->kind = c.kind;
    switch (c.kind) {
    // The length is the width plus one for the terminator, at most 245, which fits cval.
    case k_char: odbcstate.sqlerr = a.pSQLBindCol(h.stmt, col, SQL_C_CHAR, r->cval, c.type + 1, &r->ind); break;
    case k_double: odbcstate.sqlerr = a.pSQLBindCol(h.stmt, col, SQL_C_DOUBLE, &r->dval, sizeof r->dval, &r->ind); break;
    case k_date: odbcstate.sqlerr = a.pSQLBindCol(h.stmt, col, SQL_C_TYPE_DATE, &r->date, sizeof r->date, &r->ind); break;
    case k_time: odbcstate.sqlerr = a.pSQLBindCol(h.stmt, col, SQL_C_TYPE_TIME, &r->time, sizeof r->time, &r->ind); break;
    case k_timestamp:
        odbcstate.sqlerr = a.pSQLBindCol(h.stmt, col, SQL_C_TYPE_TIMESTAMP, &r->ts, sizeof r->ts, &r->ind);
        break;
    case k_int: odbcstate.sqlerr = a.pSQLBindCol(h.stmt, col, SQL_C_LONG, &r->ival, sizeof r->ival, &r->ind); break;
    // An unsupported column is not bound at all. Its record only holds the place, and store_row
    // writes missing for it.
    default: odbcstate.sqlerr = SQL_SUCCESS; break;
    }
    if (!sql_ok(odbcstate.sqlerr)) return stmt_diag(h);
    // A type of 0 cannot be stored, so the all-missing variable is made a byte.
    const unsigned char type = c.type == 0 ? kTypeByte : c.type;
    if (const int rc = addvar(name.c_str(), type); rc != 0) return rc;
    t.rec.push_back(std::move(r));
    // addvar has just made this the last variable, so its number is dataset.nvar; fmtlist counts
    // from 0 and putvarlab below from 1.
    if (c.fmt != nullptr) std::strcpy(dataset.fmtlist[dataset.nvar - 1], c.fmt);
    if (c.kind == k_none) return 0;
    SQLCHAR label[246] = {};
    SQLSMALLINT len = 0;
    odbcstate.sqlerr = a.pSQLColAttribute(h.stmt, col, SQL_DESC_LABEL, label, sizeof label, &len, nullptr);
    if (!sql_ok(odbcstate.sqlerr)) return stmt_diag(h);
    std::string lab = reinterpret_cast<char*>(label);
    if (lab.size() > 80) lab.resize(80);
    // A label equal to the variable's name would add nothing and is left out. Column Order Date
    // loaded as order_date keeps the label Order Date. The cut to 80 comes before the comparison.
    if (lab != name) putvarlab(dataset.nvar, lab.c_str());
    return 0;
}

struct coldesc {
    std::string name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
};

// Describes column i; a type of 0 is asked again as the column's type.
SQLRETURN describe(odbchandlesdf& h, SQLUSMALLINT i, std::size_t namebuf, coldesc& d) {
    const odbcapidf& a = odbcapi();
    SQLCHAR name[128] = {};
    SQLSMALLINT nl = 0, dec = 0, nullable = 0;
    odbcstate.sqlerr = a.pSQLDescribeCol(h.stmt, i, name, static_cast<SQLSMALLINT>(namebuf), &nl, &d.type, &d.size, &dec,
                               &nullable);
    if (!sql_ok(odbcstate.sqlerr)) return odbcstate.sqlerr;
    d.name = reinterpret_cast<char*>(name);
    if (d.type == 0) {
        SQLLEN t = 0;
        odbcstate.sqlerr = a.pSQLColAttribute(h.stmt, i, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &t);
        if (!sql_ok(odbcstate.sqlerr)) return odbcstate.sqlerr;
        d.type = static_cast<SQLSMALLINT>(t);
    }
    return odbcstate.sqlerr;
}

std::string lowered(const std::string& s, bool lower) {
    if (!lower) return s;
    // Four bytes for each input byte and one for the terminator, since a letter's lower-case form
    // can take more bytes than the letter itself.
    std::vector<char> out(s.size() * 4 + 1);
    stlower(out.data(), s.c_str());
    return out.data();
}

std::string spaces_to_underscores(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

// Makes a variable of each supported column, in result order. It stops at the first failure and
// leaves the variables made so far to the caller.
int fetch_all(odbchandlesdf& h, loadtable& t, const loadopts& o) {
    SQLSMALLINT n = 0;
    odbcstate.sqlerr = odbcapi().pSQLNumResultCols(h.stmt, &n);
    if (!sql_ok(odbcstate.sqlerr)) return stmt_diag(h);
    for (SQLSMALLINT i = 1; i <= n; ++i) {
        coldesc d;
        if (!sql_ok(describe(h, static_cast<SQLUSMALLINT>(i), 116, d))) return stmt_diag(h);
        std::string name = spaces_to_underscores(lowered(d.name, o.lower));
        // A name that is still not valid is replaced by var and the column's position, so a bad
        // name in column 3 becomes var3. The message is only a notice, and loading goes on.
        if (chkname(name.c_str(), 1) != 0) {
            const std::string conv = "var" + std::to_string(i);
            odbc_errline((" - converted " + name + " to " + conv + "\n").c_str(), 0);
            name = conv;
        }
        const convdf c = convdata(d.type, d.size, o);
        if (c.type == 0) {
            note(name + " is of a type not supported in Talvo; skipped\n");
            // No record is added for a skipped column, so records and variables stay in step even
            // though column numbers no longer match them.
            continue;
        }
        if (const int rc = add_var(h, t, static_cast<SQLUSMALLINT>(i), c, name); rc != 0) return rc;
    }
    return 0;
}

// Describes every result column first, because the typed list may name them in any order and may
// leave some out.
int fetch_list(odbchandlesdf& h, loadtable& t, const std::vector<extitem>& items, const loadopts& o) {
    SQLSMALLINT n = 0;
    odbcstate.sqlerr = odbcapi().pSQLNumResultCols(h.stmt, &n);
    if (!sql_ok(odbcstate.sqlerr)) return stmt_diag(h);
    std::vector<coldesc> cols(static_cast<std::size_t>(n));
    for (SQLSMALLINT i = 1; i <= n; ++i)
        if (!sql_ok(describe(h, static_cast<SQLUSMALLINT>(i), 128, cols[static_cast<std::size_t>(i - 1)])))
            return stmt_diag(h);
    for (const extitem& it : items) {
        // Compares with the name exactly as the driver gave it, case and spaces included;
        // lowercase and underscores apply only to the variable's name.
        const auto at = std::find_if(cols.begin(), cols.end(), [&](const coldesc& d) { return d.name == it.column; });
        if (at == cols.end()) return odbc_errline(("variable " + it.column + " not found\n").c_str(), 683);
        const std::string name = spaces_to_underscores(lowered(it.var, o.lower));
        // A name typed by the user is refused when invalid, not replaced as in fetch_all.
        if (const int rc = chkname(name.c_str(), 1); rc != 0) return rc;
        const convdf c = convdata(at->type, at->size, o);
        if (c.type == 0) note(name + " is of a type not supported in Talvo; stored as missing\n");
        // The offset in cols starts at 0 and ODBC columns at 1, hence the added one.
        if (const int rc = add_var(h, t, static_cast<SQLUSMALLINT>(at - cols.begin() + 1), c, name); rc != 0)
            return rc;
    }
    return 0;
}

// Stores the fetched values of the row into observation j.
void store_row(const loadtable& t, std::int32_t j) {
    const double dot = misval_code(0);
    for (std::size_t k = 0; k < t.rec.size(); ++k) {
        const loadinfodf& r = *t.rec[k];
        const std::int32_t v = t.first + static_cast<std::int32_t>(k);
        // A k_none record was never bound, so its indicator says nothing and the kind has to be
        // tested too.
        const bool null = r.ind == SQL_NULL_DATA || r.kind == k_none;
        // Strings leave the loop early: they go through sstore, and a NULL becomes empty text
        // instead of the numeric missing value.
        if (r.kind == k_char) {
            sstore(v, j, null ? "" : r.cval);
            continue;
        }
        if (null) {
            store(v, j, dot);
            continue;
        }
        double x = dot;
        switch (r.kind) {
        case k_date: x = stedate(r.date.month, r.date.day, r.date.year); break;
        // A time has no date, so day 0 is passed and the result is the clock value within that
        // day.
        case k_time: x = stclock_dhms(0, r.time.hour, r.time.minute, r.time.second); break;
        case k_timestamp: {
            const double day = stedate(r.ts.month, r.ts.day, r.ts.year);
            // Only whole seconds are passed on; the fraction member of the timestamp is not used.
            x = modern() ? stclock_dhms(day, r.ts.hour, r.ts.minute, r.ts.second) : day;
            break;
        }
        case k_double: x = r.dval; break;
        case k_int: {
            x = r.ival;
            unsigned char type = dataset.typlist[v - 1];
            const unsigned char old = type;
            const std::int32_t saved = dataset.nobs;
            // Row j is not counted in nobs yet, so nobs is raised to j while doupnum checks and if
            // need be widens the variable, then put back. fetch_rows alone decides whether the row
            // counts.
            dataset.nobs = j;
            const int rc = doupnum(v, type, x);
            dataset.nobs = saved;
            // Tells the user only when the storage type really changed.
            if (rc == 0 && type != old) tmsg(dataset.varlist[v - 1], old, type);
            break;
        }
        default: break;
        }
        store(v, j, x);
    }
}

// The rows of the result into observations: 0 or a return code (reported).
int fetch_rows(odbchandlesdf& h, const loadtable& t, bool selection) {
    // Without an in range these bounds let every row through.
    std::int64_t f = 1, l = INT64_MAX;
    if (selection && ifin.orange) {
        f = ifin.nobs1;
        l = ifin.nobs2;
    }
    std::int64_t row = 0;
    std::int32_t i = 1;
    while (sql_ok(odbcstate.sqlerr = odbcapi().pSQLFetch(h.stmt))) {
        ++row;
        // The range counts result rows, not kept ones. For 3 to 5, rows 1 and 2 are passed over, 3
        // to 5 are stored, and fetching row 6 ends the loop.
        if (row < f) continue;
        if (row > l) break;
        const std::int32_t most = reparmaxobs();
        // The last usable observation is most - 1. Beyond it the load is given up: nobs goes to 0
        // after chkrange has used it for the message, so no partial data remain.
        if (i >= most) {
            const outlev_keeper k;
            chkrange("obs", i, dataset.nobs, most - 1);
            odbc_errline("As a possible solution, try increasing memory using -set memory-\n", 0);
            dataset.nobs = 0;
            return 198;
        }
        // Space is added only when observation i lies past what is allocated, and before store_row
        // writes there.
        if (i > dataset.maxobs)
            if (const int rc = repartobs(i - dataset.maxobs); rc != 0) return error(rc);
        store_row(t, i);
        // The condition reads variables, so the row is stored first and judged afterwards. A
        // rejected row stays beyond nobs and is overwritten by the next. If row 2 of 3 fails,
        // observations 1 and 2 hold rows 1 and 3.
        if (!selection || !ifin.ifclause || selobs(i)) {
            dataset.nobs = i;
            ++i;
        }
    }
    return 0;
}

int sql_fetch(odbchandlesdf& h, const std::vector<extitem>& items, const loadopts& o, bool selection,
              const tokposdf& tail) {
    loadtable t;
    // Taken before any variable is added, so record 0 belongs to the first new variable.
    t.first = dataset.nvar + 1;
    int rc = items.empty() ? fetch_all(h, t, o) : fetch_list(h, t, items, o);
    if (rc == 0 && selection) {
        // The if expression may name variables that exist only now. The text after the list is
        // therefore parsed a second time, from the position load_u saved. If that fails, the new
        // variables are dropped.
        resettok(&tail);
        i_nvar_eq(dataset.nvar);
        rc = parse({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_special, .opable = perm_allowed});
        if (rc != 0) drop_all(0);
    }
    if (rc == 0) rc = fetch_rows(h, t, selection);
    // The buffers go with the table: no binding may outlive them.
    for (SQLSMALLINT c = 1; c <= static_cast<SQLSMALLINT>(t.rec.size()) + 1; ++c)
        odbcapi().pSQLBindCol(h.stmt, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, nullptr, 0, nullptr);
    if (dataset.nvar > 0) {
        // Wraps to 1 and not to 0, because load_u takes 0 to mean unchanged data: 32765 becomes
        // 32766, and 32766 becomes 1. The mark is set whenever variables exist, even after a
        // failed fetch.
        datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
        datastate.newdata = 1;
    }
    i_nvar_eq(dataset.nvar);
    return rc;
}

// The list typed between load and the first keyword: names, and
// name = column pairs (the column may be a quoted string).
int getextvarlist(std::vector<extitem>& items) {
    for (;;) {
        const std::string w = gettok(prsestd);
        if (w.empty() || w == "," || w == "if" || w == "in" || w == "using" || w == "with" || w == "%") {
            // The keyword is put back, so the position load_u saves next starts with it.
            ungettok();
            return 0;
        }
        if (w == "=") {
            // An = needs a name before it. Typing price total = "Grand Total" gives price from
            // column price and total from column Grand Total.
            if (items.empty()) return error(198);
            std::string col = gettok(prsestd);
            if (col.empty() || col == ",") return error(198);
            if (col[0] == '"') col.erase(0, 1);
            if (col.size() > 128) return error(198);
            items.back().column = col;
            continue;
        }
        items.push_back({w, w});
    }
}

// The text of name(...) with one layer of double or compound quotes
// removed; empty when absent.
std::string quotedarg(const char* name, int min, char* buf, std::size_t size) {
    // Emptied first, so an absent option gives empty text and not what the buffer held before.
    buf[0] = '\0';
    findargasis(name, min, buf, size);
    std::string s = buf;
    // The compound form takes two characters at each end, so at least four are needed. Quotes
    // further inside stay as they are.
    if (s.size() >= 4 && s.compare(0, 2, "`\"") == 0 && s.compare(s.size() - 2, 2, "\"'") == 0)
        return s.substr(2, s.size() - 4);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

namespace {

// Settles everything that can fail without a server before connecting: an empty dataset, the list,
// the options and the names. Once odbc_open has succeeded, each way out goes through
// odbc_stmt_failed or odbc_release.
int load_u(odbchandlesdf& h, char* buf) {
    if (const int rc = optionallyclear(); rc != 0) return rc;
    if (dataset.nvar > 0 || dataset.nobs > 0) return error(18);
    std::vector<extitem> items;
    if (const int rc = getextvarlist(items); rc != 0) return rc;
    tokposdf tail{};
    // Marks the start of the if, in and options text for the second parse in sql_fetch.
    stattok(&tail);
    // The variables do not exist yet, so if and in are only recorded here and applied after the
    // columns are known.
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_recordonly, .oable = perm_special,
                              .opable = perm_allowed});
        rc != 0)
        return rc;
    const bool selection = ifin.ifclause || ifin.orange;
    const bool cleared = findopt("clear", 5, 0) == 1;
    const bool replaced = findopt("replace", 7, 0) == 1;
    if (!cleared && !replaced && datastate.updata != 0) return error(4);
    char tb[600];
    const std::string table = quotedarg("table", 1, tb, sizeof tb);
    // A query can be long, so it is read into the macro-sized buffer that odbc_cmd lends, while a
    // table name has the small local one.
    const std::string exec = quotedarg("exec", 1, buf, static_cast<std::size_t>(curcmd.macrolen));
    if (!table.empty() && !exec.empty()) return odbc_errline("table() and exec() are mutually exclusive\n", 198);
    if (table.empty() && exec.empty()) return odbc_errline("table() or exec() is required\n", 198);
    // With exec() the table is empty and still passes through this test, so odbc_name_allowed has
    // to accept an empty name.
    if (table.size() > 128 || !odbc_name_allowed(table)) return odbc_errline("table() invalid\n", 198);
    char dsn[129] = "";
    findargn("dsn", 3, dsn, sizeof dsn, 1);
    if (dsn[0] != '\0') std::strcpy(odbcstate.copt.dsn, dsn);
    if (odbcstate.copt.dsn[0] == '\0') return odbc_errline("dsn() required\n", 198);
    loadopts o;
    o.lower = findopt("lowercase", 3, 0) == 1;
    o.noquote = findopt("noquote", 3, 0) == 1;
    o.sqlshow = findopt("sqlshow", 3, 0) == 1;
    o.allstring = findopt("allstring", 6, 0) == 1;
    o.datestring = findopt("datestring", 7, 0) == 1;
    if (const int rc = get_connectopt(); rc != 0) return rc;
    // Comes after every option has been asked for, and before the connection is opened.
    if (const int rc = chkopt(); rc != 0) return rc;
    if (const int rc = odbc_open(h, conndebug::inout); rc != 0) return rc;
    std::string sql = exec;
    if (exec.empty()) {
        if (o.noquote) {
            // Sent as typed, so in sales.orders the server sees a schema and a table; the quoted
            // form below makes it one identifier.
            sql = "SELECT * FROM " + table;
        } else {
            // The name as one identifier in the driver's quote, the quote
            // doubled inside.
            const std::string q = odbc_idquote(h.dbc);
            // A driver that reports no quote character gets the double quote, so order lines is
            // sent as "order lines".
            sql = "SELECT * FROM " + odbc_quotename(table, q.empty() ? "\"" : q, false);
        }
    }
    if (o.sqlshow) odbc_show(sql);
    odbcstate.sqlerr = odbcapi().pSQLExecDirect(h.stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    if (!sql_ok(odbcstate.sqlerr)) return odbc_stmt_failed(h);
    // The rows are read through the open statement, so the release has to wait until the fetch is
    // done.
    const int rc = sql_fetch(h, items, o, selection, tail);
    odbc_release(h);
    return rc;
}

}  // namespace

// The work runs inside read_replacing, which gets load_u's return code. buf belongs to odbc_cmd
// and is freed there.
int odbc_load(odbchandlesdf& h, char* buf) {
    return read_replacing(false, [&] { return load_u(h, buf); });
}

}  // namespace talvo
