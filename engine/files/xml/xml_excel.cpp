// Workbook worksheets in the XML spreadsheet form: the writer (one sheet,
// names in a bold centred first row) and the reader's row callback, which
// picks the sheet and the rows, makes the variables from the first row
// taken, and loads every later row as one observation.
#include "engine/files/xml/xml_excel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/data/compress.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/files/xml/xml_dta.h"
#include "engine/files/xml/xml_parser.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// --- small conversions ---------------------------------------------------------

std::int64_t base26to10(const std::string& letters) {
    // Letters are digits from 1 to 26 with no zero: "Z" is 26, "AA" is 27 and "AB" is 1 * 26 + 2 =
    // 28. An empty text gives 0, which is never a column and so can mean failure.
    std::int64_t n = 0;
    for (const char ch : letters) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) return 0;
        n = n * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
        // Testing inside the loop ends a long run of letters while the 64-bit sum is still far
        // from overflowing.
        if (n > 2147483647) return 0;
    }
    return n;
}

namespace {

// The cast is required because isalpha is undefined for negative values, which a plain char may
// have for bytes above 127.
bool isletter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isdigitc(char c) { return c >= '0' && c <= '9'; }

// Returns the index of the first character from i on that is not in the class; a result equal to i
// means the run is empty, which is how the range parser detects a missing part.
std::size_t run(const std::string& s, std::size_t i, bool (*cls)(char)) {
    while (i < s.size() && cls(s[i])) ++i;
    return i;
}

// A row number of at most 10 digits below 2^31; 0 otherwise.
std::int64_t rownum(const std::string& digits) {
    // Ten digits always fit in 64 bits, so the comparison with the 32-bit limit sees the true
    // value.
    if (digits.size() > 10) return 0;
    const long long v = std::strtoll(digits.c_str(), nullptr, 10);
    return v > 2147483647LL ? 0 : v;
}

}  // namespace

// "B2:D10" gives columns 2 to 4 and rows 2 to 10. *out is written only on success.
bool excel_cell_range(const std::string& text, cellrange* out) {
    // The leftmost "letters digits : letters digits"; each run is maximal.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isletter(text[i])) continue;
        const std::size_t j = run(text, i, isletter), k = run(text, j, isdigitc);
        if (k == j || k >= text.size() || text[k] != ':') continue;
        const std::size_t l = run(text, k + 1, isletter), m = run(text, l, isdigitc);
        if (l == k + 1 || m == l) continue;
        cellrange r;
        r.col1 = base26to10(text.substr(i, j - i));
        r.row1 = rownum(text.substr(j, k - j));
        r.col2 = base26to10(text.substr(k + 1, l - k - 1));
        r.row2 = rownum(text.substr(l, m - l));
        // The corners must be in order, so "D10:B2" is refused while the single cell "A1:A1"
        // passes. The first text with the right shape decides; nothing further along is tried. A
        // zero from base26to10 or rownum also fails here.
        if (r.row1 < 1 || r.col1 < 1 || r.row2 < r.row1 || r.col2 < r.col1) return false;
        *out = r;
        return true;
    }
    return false;
}

bool convert_to_stdate(const std::string& t, double* out) {
    auto in = [&](std::size_t i, char lo, char hi) { return t[i] >= lo && t[i] <= hi; };
    // The length is tested first because the other tests index up to position 10. The time after
    // the T is not used: "2011-03-04T00:00:00.000" becomes the date of month 3, day 4, year 2011.
    if (t.size() < 12 || !in(0, '1', '2') || !in(1, '0', '9') || !in(2, '0', '9') || !in(3, '0', '9') ||
        t[4] != '-' || !in(5, '0', '1') || !in(6, '0', '9') || t[7] != '-' || !in(8, '0', '3') ||
        !in(9, '0', '9') || t[10] != 'T')
        return false;
    const auto num = [&](std::size_t at, std::size_t n) { return std::strtod(t.substr(at, n).c_str(), nullptr); };
    *out = stedate(num(5, 2), num(8, 2), num(0, 4));
    return true;
}

// Expects a modern storage type and a value that is not missing; the writer maps the type and
// handles missing values before the call.
std::string excel_number_text(unsigned char type, double z) {
    char buf[400];
    switch (type) {
    case kTypeByte: case kTypeInt: case kTypeLong:
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(z));
        return buf;
    case kTypeFloat:
        // Six decimals are kept when they read back to the same float, as 2.5 does in "2.500000".
        // 0.1234567 does not and gets nine significant digits, as do values from 1e15 up, which
        // would otherwise become long rows of digits.
        std::snprintf(buf, sizeof buf, "%f", z);
        if (std::fabs(z) >= 1e15 || static_cast<float>(std::strtod(buf, nullptr)) != static_cast<float>(z))
            std::snprintf(buf, sizeof buf, "%.9g", z);
        return buf;
    default:
        std::snprintf(buf, sizeof buf, "%f", z);
        // The same choice for doubles, with 17 digits as the exact form.
        if (std::fabs(z) >= 1e15 || std::strtod(buf, nullptr) != z) std::snprintf(buf, sizeof buf, "%.17g", z);
        return buf;
    }
}

// --- writing -------------------------------------------------------------------

namespace {

std::string trim_blanks(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    // Only the space character is trimmed. A text of nothing but blanks has to leave here, since
    // there is no first or last character to cut at.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// The worksheet has one name row and then one row per selected observation. As in the other
// writer, a break returns 1 and leaves the file unfinished.
int xml_save_excel(int fd) {
    xmlout w(fd);
    std::int64_t nsave = 0;
    const std::vector<std::int32_t> vars = xml_saved_vars(&nsave);

    static const struct {
        int level;
        const char* text;
    } kHead[] = {
        // Texts go out as UTF-8 (a byte that starts no UTF-8 character as
        // the reference of its Latin-1 character), so the file is UTF-8.
        {0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"},
        {0, "<?mso-application progid=\"Excel.Sheet\"?>\n"},
        {0, "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"},
        {0, " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"},
        {0, " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"},
        {0, " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"},
        {1, " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"},
        {1, "<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n"},
        {2, "<Author></Author>\n"}, {2, "<LastAuthor></LastAuthor>\n"}, {2, "<Created></Created>\n"},
        {2, "<LastSaved></LastSaved>\n"}, {2, "<Company></Company>\n"}, {2, "<Version></Version>\n"},
        {1, "</DocumentProperties>\n"},
        {1, "<ExcelWorkbook  xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"},
        {2, "<ProtectStructure>False</ProtectStructure>\n"}, {2, "<ProtectWindows>False</ProtectWindows>\n"},
        {1, "</ExcelWorkbook>\n"},
        {1, "<Styles>\n"}, {2, "<Style ss:ID=\"s1\">\n"},
        {3, "<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>\n"}, {3, "<Font ss:Bold=\"1\"/>\n"},
        {3, "<NumberFormat/>\n"}, {2, "</Style>\n"}, {1, "</Styles>\n"},
        {1, "<Names>\n"}, {1, "</Names>\n"},
        {1, "<Worksheet ss:Name=\"Sheet1\">\n"},
    };
    for (const auto& h : kHead) w.line(h.level, h.text);
    // The row count includes the name row, hence nsave + 1. On reading, gen_vars takes that row
    // off again when the first row holds names.
    w.line(2, "<Table ss:ExpandedColumnCount=\"" + std::to_string(vars.size()) + "\" ss:ExpandedRowCount=\"" +
                  std::to_string(nsave + 1) + "\"\n");
    w.line(2, " x:FullColumns=\"1\" x:FullRows=\"1\">\n");
    w.line(3, "<Row>\n");
    for (const auto v : vars)
        w.line(4, "<Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">" + xml_escape(dataset.varlist[v - 1]) +
                      "</Data></Cell>\n");
    w.line(3, "</Row>\n");
    // Cell and Data share one output line, so line() can indent only the Cell; these tabs go
    // between the two tags.
    const std::string inner = xmlsettings.legible ? std::string(4, '\t') : std::string();
    char sbuf[kStrMax + 1];
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return 1;
        if (!selobs(j)) continue;
        w.line(3, "<Row>\n");
        for (const auto v : vars) {
            const unsigned char t = dataset.typlist[v - 1];
            if (isstrtype(t)) {
                w.line(4, "<Cell>" + inner + "<Data ss:Type=\"String\">" +
                              xml_escape(trim_blanks(stalvo_data(v, j, sbuf))) + "</Data></Cell>\n");
                continue;
            }
            const double z = talvo_data(v, j);
            // A missing value becomes a cell without a Data element. The cell still holds its
            // place, so later columns do not shift, and load_row leaves such a cell missing.
            if (z >= misval_code(0)) {
                w.line(4, "<Cell></Cell>\n");
                continue;
            }
            w.line(4, "<Cell>" + inner + "<Data ss:Type=\"Number\">" + excel_number_text(modernvartype(t), z) +
                          "</Data></Cell>\n");
        }
        w.line(3, "</Row>\n");
        // After a write error the remaining rows would only be dropped, so the loop stops and
        // finish reports the failure.
        if (w.failed()) break;
    }
    w.line(2, "</Table>\n");
    w.line(2, "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n");
    w.line(3, "<ProtectedObjects>False</ProtectedObjects>\n");
    w.line(3, "<ProtectedScenarios>False</ProtectedScenarios>\n");
    w.line(2, "</WorksheetOptions>\n");
    w.line(1, "</Worksheet>\n");
    w.line(0, "</Workbook>\n");
    return w.finish();
}

// --- reading -------------------------------------------------------------------

namespace {

// gen_vars passes the text and number codes to addvar as storage types, so these values are tied
// to the type codes and are not free labels.
constexpr int kCellText = 244;    // a cell read as text
constexpr int kCellNumber = 255;  // a cell read as a number
constexpr int kCellUnknown = 0;   // a cell type not recognised, while loading

// What cb_row has to remember between rows, since the parser delivers them one at a time: which
// sheet counts, how far down it the reading is, and how sheet rows translate to observations.
struct excelreader {
    std::string sheet;          // the requested sheet; the first one met when none was named
    bool found = false;         // a row of the requested sheet was met
    // The range field has a meaning only when this is true.
    bool ranged = false;
    cellrange range;
    std::int64_t sheetrow = 0;  // sheet row number of the last row of the sheet
    // Points to the row node with the names, and is null until that row is met; without the
    // first-row option it stays null and the names come from the column numbers.
    xmlnodedf* namerow = nullptr;
    std::int64_t origin = 0;    // the sheet row before the first observation
    bool created = false;       // the variables exist
    std::int32_t base = 0;      // variables in the dataset before the read
    std::int64_t loaded = 0;    // the last observation loaded
};

bool iselem(const xmlnodedf* n) { return n->kind == kXmlElement || n->kind == kXmlEmpty; }

// A whole decimal integer attribute value (blanks around allowed), below 2^31.
bool int_attr(const xmlnodedf* n, const char* name, std::int64_t* out) {
    const xmlattrdf* a = xml_find_attribute(n, name);
    if (!a) return false;
    const char* s = a->value.c_str();
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    // No digits at all. strtoll has already skipped blanks in front, and the loop below skips
    // those behind, so anything left over makes the value invalid. Numbers too large for 64 bits
    // come back as the extreme value and fail the range test.
    if (end == s) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0' || v > 2147483647LL || v < -2147483647LL) return false;
    *out = v;
    return true;
}

// A cell with its sheet column, needed because a row may leave out empty cells and position in the
// list alone would not give the column.
struct colcell {
    std::int64_t col;
    xmlnodedf* cell;
};

// The row's cells with their columns: one past the previous cell, or the
// cell's ss:Index when that is further on.
std::vector<colcell> row_cells(xmlnodedf* row) {
    std::vector<colcell> out;
    // A plain cell, one with index 5 and another plain one get columns 1, 5 and 6. An index that
    // does not move forward is ignored, so the columns strictly increase; gen_vars and load_row
    // rely on that order.
    std::int64_t c = 0;
    // A null row gives an empty list, which is what gen_vars gets for the names when there is no
    // name row.
    for (xmlnodedf* x = row ? row->first_child : nullptr; x; x = x->next_sibling) {
        if (!iselem(x) || x->name != "Cell") continue;
        ++c;
        if (std::int64_t i = 0; int_attr(x, "ss:Index", &i) && i > c) c = i;
        out.push_back({c, x});
    }
    return out;
}

xmlnodedf* data_of(xmlnodedf* cell) {
    for (xmlnodedf* x = cell->first_child; x; x = x->next_sibling)
        if (iselem(x) && (x->name == "Data" || x->name == "ss:Data")) return x;
    return nullptr;
}

// The cell type code of a Data element; 102 in *rc when it has no type.
// creating: an unknown type is text (after a note) rather than kCellUnknown.
int cell_code(const xmlnodedf* data, bool creating, int* rc, bool* isdate) {
    *rc = 0;
    *isdate = false;
    const xmlattrdf* a = xml_find_attribute(data, "ss:Type");
    if (!a) {
        *rc = xml_error_msg(102, "ss:Type", "Data");
        return kCellUnknown;
    }
    // Comes after the attribute test, so a Data element without a type is an error even when
    // everything is read as text.
    if (xmlsettings.allstring) return kCellText;
    const std::string& t = a->value;
    if (t == "String" || t == "Error") return kCellText;
    if (t == "Number" || t == "Boolean") return kCellNumber;
    if (t == "DateTime") {
        // With the option the date stays the text from the file; otherwise it is a number and
        // isdate makes gen_vars give the variable a date format.
        if (xmlsettings.datestring) return kCellText;
        *isdate = true;
        return kCellNumber;
    }
    // While loading, an unknown type is not reported here: load_data stores it as text in a string
    // variable and treats it as a misfit in a numeric one.
    if (!creating) return kCellUnknown;
    // The note made while names come from a first row keeps its long-standing
    // spelling, which scripts may match.
    xml_noteline("(unknown Excel type: " + t + (xmlsettings.firstrow ? "; defualting" : "; defaulting") +
                 " to String type)");
    return kCellText;
}

std::string varc(std::int64_t c) { return "var" + std::to_string(c); }

// The variable name a name cell gives for column c; a code in *rc.
std::string cell_name(xmlnodedf* namecell, std::int64_t c, int* rc) {
    *rc = 0;
    xmlnodedf* d = namecell ? data_of(namecell) : nullptr;
    if (!d) return varc(c);
    std::string nm = trim_blanks(xml_tag_text(d, 200));
    // Cutting the name to the allowed length can leave a blank at its end, so it is trimmed again
    // before blanks inside it are turned into underscores.
    if (nm.size() > kVarNameSize - 1) nm = trim_blanks(nm.substr(0, kVarNameSize - 1));
    if (nm.empty()) return varc(c);
    if (nm.find(' ') != std::string::npos) {
        xml_noteline("(spaces converted to underscores for variable name: " + nm + ")");
        std::replace(nm.begin(), nm.end(), ' ', '_');
    }
    // A reserved name stops the import with its code, whereas a name that is merely malformed is
    // replaced by the column name below, for example var3 for column 3.
    if (const int r = chkreserved(nm.c_str()); r != 0) {
        *rc = r;
        return {};
    }
    if (chkname(nm.c_str(), 1) != 0) {
        xml_noteline("(" + nm + " is invalid variable name; renaming to " + varc(c) + ")");
        return varc(c);
    }
    return nm;
}

// Makes the variables from the first data row (and the kept name row) and
// sets the number of observations.
int gen_vars(excelreader& st, xmlnodedf* row) {
    xmlnodedf* table = row->parent;
    if (!table || table->name != "Table") return xml_error_msg(101, "couldn't find Table element");
    const int first = xmlsettings.firstrow ? 1 : 0;
    std::int64_t count = 0;
    if (st.ranged) {
        // Rows 3 to 10 are eight rows; when row 3 holds the names, seven observations remain.
        count = st.range.row2 - st.range.row1 + 1 - first;
    } else {
        if (!xml_find_attribute(table, "ss:ExpandedRowCount"))
            return xml_error_msg(102, "ss:ExpandedRowCount", "Table");
        // Without a range the count must come from this attribute, because the later rows have not
        // been parsed when the variables are made.
        if (!int_attr(table, "ss:ExpandedRowCount", &count) || count < 0) {
            xml_errline("bad ss:ExpandedRowCount value; must be positive integer");
            return 2000;
        }
        count -= first;
        if (!xml_find_attribute(table, "ss:ExpandedColumnCount"))
            return xml_error_msg(102, "ss:ExpandedColumnCount", "Table");
    }
    // Taking off the name row can lead to -1 for a table that declares no rows, so the count is
    // held at 0. It is set before the variables are added and filled.
    if (const int rc = xml_set_nobs(std::max<std::int64_t>(count, 0)); rc != 0) return rc;

    const std::vector<colcell> data = row_cells(row), names = row_cells(st.namerow);
    std::int64_t last = 0;
    if (!data.empty()) last = data.back().col;
    if (!names.empty()) last = std::max(last, names.back().col);
    // The columns reach as far as the last cell in either the names or the first data row; a range
    // beyond that is cut back to it. ss:ExpandedColumnCount has to be present but does not decide
    // the width.
    const std::int64_t lo = st.ranged ? st.range.col1 : 1, hi = st.ranged ? std::min(st.range.col2, last) : last;
    // Both cell lists increase by column, so two indexes that only move forward match them with c
    // in one pass. A column missing from a list gives a null cell.
    std::size_t di = 0, ni = 0;
    std::int64_t created = 0;
    for (std::int64_t c = lo; c <= hi; ++c) {
        while (di < data.size() && data[di].col < c) ++di;
        while (ni < names.size() && names[ni].col < c) ++ni;
        xmlnodedf* dcell = di < data.size() && data[di].col == c ? data[di].cell : nullptr;
        xmlnodedf* ncell = ni < names.size() && names[ni].col == c ? names[ni].cell : nullptr;
        int rc = 0;
        // Default names use the sheet column and not the position in the range: a range from C to
        // E gives var3, var4 and var5.
        const std::string name = st.namerow ? cell_name(ncell, c, &rc) : varc(c);
        if (rc != 0) return rc;
        // A column whose cell in the first data row is absent or has no Data becomes text, since
        // there is nothing to take a type from.
        int code = kCellText;
        bool isdate = false;
        if (xmlnodedf* d = dcell ? data_of(dcell) : nullptr) {
            code = cell_code(d, true, &rc, &isdate);
            if (rc != 0) return rc;
        }
        if (const int r = addvar(name.c_str(), static_cast<unsigned char>(code)); r != 0) return r;
        // The format is also what marks the variable as a date later: load_data looks at it to
        // decide how to read the text of a cell.
        if (code == kCellNumber && isdate) std::snprintf(dataset.fmtlist[dataset.nvar - 1], kFmtSize, "%%td");
        ++created;
    }
    st.created = true;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const bool s = isstrtype(dataset.typlist[v - 1]);
        // Rows the sheet leaves out and cells without data are never stored to, so they keep these
        // empty or missing values.
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            if (s) sstore(v, j, "");
            else store(v, j, misval_code(0));
        }
    }
    // Says that the range was wider than the data: B to F asks for five columns, and if three were
    // made the note is printed and the read goes on.
    if (st.ranged && st.range.col2 - st.range.col1 + 1 > created) xml_error_msg(116, "variables");
    return 0;
}

bool is_datefmt(const char* f) {
    // Accepts "%d" and "%td" with whatever follows, also with a "-" after the percent sign;
    // "%9.0g" is not a date.
    if (*f++ != '%') return false;
    if (*f == '-') ++f;
    return *f == 'd' || (f[0] == 't' && f[1] == 'd');
}

// A number cell's text; false for anything but one finite decimal number
// inside the range of values.
bool read_number(const std::string& t, double* z) {
    const char* s = t.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // strtod also reads "inf" and "nan", which the finite test refuses. Magnitudes from
    // misval_code(0) up are refused because stored as numbers they would be taken for missing
    // values.
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) >= misval_code(0)) return false;
    *z = v;
    return true;
}

// Stores one cell; 100's message and code for a cell that does not fit the
// variable, unless such cells become missing.
int load_data(std::int32_t v, std::int32_t j, int code, const std::string& text) {
    bool ok = false;
    if (isstrtype(dataset.typlist[v - 1])) {
        // A string variable accepts text and unknown cells. A number cell does not fit it and
        // falls through to the misfit handling at the end.
        if (code != kCellNumber) {
            sstore(v, j, text.c_str());
            return 0;
        }
    } else if (code == kCellNumber) {
        double z = misval_code(0);
        // A number cell with blank text is not a misfit; z still holds the missing value and is
        // stored as such.
        if (trim_blanks(text).empty()) ok = true;
        else if (is_datefmt(dataset.fmtlist[v - 1])) ok = convert_to_stdate(text, &z);
        else ok = read_number(text, &z);
        if (ok) {
            store(v, j, z);
            return 0;
        }
    }
    // Reached only by cells that do not fit: a number in a string variable, text in a numeric one,
    // or a number or date that cannot be read. The option decides between stopping the import and
    // storing an empty or missing value.
    if (!xmlsettings.missing) return xml_error_msg(100);
    if (isstrtype(dataset.typlist[v - 1])) sstore(v, j, "");
    else store(v, j, misval_code(0));
    return 0;
}

int load_row(const excelreader& st, xmlnodedf* row, std::int32_t j) {
    const std::int64_t lo = st.ranged ? st.range.col1 : 1;
    for (const colcell& cc : row_cells(row)) {
        if (st.ranged && (cc.col < st.range.col1 || cc.col > st.range.col2)) continue;
        // Maps the sheet column to a variable after those that existed before the read: with a
        // range from column C (lo = 3) and base 0, column C is variable 1 and column E is variable
        // 3.
        const std::int64_t v = st.base + cc.col - lo + 1;
        // Leaving the loop is enough because the columns only increase. It happens when a later
        // row is wider than the rows the variables were made from.
        if (v > dataset.nvar) break;  // past the variables made
        xmlnodedf* d = data_of(cc.cell);
        if (!d) continue;  // left missing
        int rc = 0;
        bool isdate = false;
        const int code = cell_code(d, false, &rc, &isdate);
        if (rc != 0) return rc;
        // Number texts may be longer than a string cell holds.
        const std::size_t limit = isstrtype(dataset.typlist[v - 1]) ? kStrMax : 400;
        if (const int r = load_data(static_cast<std::int32_t>(v), j, code, xml_tag_text(d, limit)); r != 0)
            return r;
    }
    return 0;
}

int cb_row(xmldocdf*, xmlnodedf* row, xmlcbdf* cb) {
    auto& st = *static_cast<excelreader*>(cb->user);
    if (breakpending()) return 1;
    // Climbs from the row to its sheet, because rows of all the sheets in the workbook arrive at
    // this one callback.
    const xmlnodedf* ws = row->parent;
    while (ws && ws->name != "Worksheet") ws = ws->parent;
    if (!ws) return xml_error_msg(101, "could not find Worksheet element");
    const xmlattrdf* name = xml_find_attribute(ws, "ss:Name");
    if (!name) return xml_error_msg(102, "ss:Name", "Table");
    // With no sheet requested, the first one met becomes the requested one, and rows of later
    // sheets are then ignored by the comparison below.
    if (st.sheet.empty()) st.sheet = name->value;
    if (name->value != st.sheet) return 0;
    st.found = true;
    // Empty rows may be left out of the file, with the next row giving its number in ss:Index. The
    // number is updated before the range test, so rows outside the range are counted too.
    if (std::int64_t i = 0; int_attr(row, "ss:Index", &i) && i > st.sheetrow) st.sheetrow = i;
    else ++st.sheetrow;
    if (st.ranged && (st.sheetrow < st.range.row1 || st.sheetrow > st.range.row2)) return 0;
    if (xmlsettings.firstrow && !st.namerow) {
        // gen_vars reads this node when the next row arrives, so it has to outlive this call; the
        // return is -1 here where the other exits give 0 or a code.
        st.namerow = row;
        st.origin = st.sheetrow;
        return -1;
    }
    // The variables take their types from this row, the first one with data, so it is both
    // inspected by gen_vars and then loaded like the others.
    if (!st.created) {
        // The origin makes the first row observation 1: a range from row 5 gives origin 4 and row
        // 5 becomes 1. With names in row 5 the origin is 5 and row 6 becomes 1.
        if (!xmlsettings.firstrow) st.origin = st.ranged ? st.range.row1 - 1 : 0;
        if (const int rc = gen_vars(st, row); rc != 0) return rc;
    }
    const std::int64_t j = st.sheetrow - st.origin;
    if (j < 1 || j > dataset.nobs) return 0;  // rows past the count are ignored
    if (const int rc = load_row(st, row, static_cast<std::int32_t>(j)); rc != 0) return rc;
    // Keeps the highest observation stored, which the final step uses to shorten a dataset sized
    // from a range that reaches past the data.
    st.loaded = std::max(st.loaded, j);
    return 0;
}

int cb_discard(xmldocdf*, xmlnodedf*, xmlcbdf*) { return 0; }

}  // namespace

int xml_read_excel_worksheet(const char* path) {
    excelreader st;
    st.sheet = xmlsettings.sheet;
    st.base = dataset.nvar;
    // Cleared before anything can fail, so a read that ends early does not leave the result of a
    // previous one.
    xmlsettings.sheetfound = false;
    if (!xmlsettings.cells.empty()) {
        // The range is checked before the file is parsed, so a malformed one is reported as 114
        // without touching the dataset.
        if (!excel_cell_range(xmlsettings.cells, &st.range)) return xml_error_msg(114);
        st.ranged = true;
    }
    xmldocdf doc;
    // Element and attribute names by namespace, whatever prefix the file
    // binds to it.
    doc.namespaces = {{kSpreadsheetNs, "", "ss:"}, {"urn:schemas-microsoft-com:office:office", "", "o:"}};
    if (const int rc = xml_add_callback(&doc, "LastSaved", cb_discard, &st); rc) return error(rc);
    if (const int rc = xml_add_callback(&doc, "Row", cb_row, &st); rc) return error(rc);
    if (const int rc = xml_parse_doc(path, &doc); rc) return rc;
    xmlsettings.sheetfound = st.found;
    // A range sizes the dataset before its rows are seen. If it asks for 100 observations and the
    // last one loaded is 40, the count drops to 40 and a note says so, instead of leaving 60
    // missing rows.
    if (st.ranged && st.created && st.loaded < dataset.nobs) {
        xml_error_msg(116, "observations");
        dataset.nobs = static_cast<std::int32_t>(st.loaded);
    }
    macresave("S_FN", path);
    if (auto f = frontend().update_datafile_name) f(path);
    dataset.i_nvar = dataset.nvar;
    // Message 112 is a note with result 0, so a sheet that is not found does not fail the command;
    // sheetfound carries the outcome to the caller.
    if (!st.found) return xml_error_msg(112, st.sheet);
    if (xmlsettings.nocompress) return 0;
    // The narrowest types, quietly.
    const unsigned char saved = outlevs.s_outlev;
    // The level is only ever raised: a higher one set by the caller stays.
    outlevs.s_outlev = std::max<unsigned char>(outlevs.s_outlev, 3);
    int rc = 0;
    // A failure ends the loop through its condition and not by returning, so the output level is
    // restored in either case before the code is passed on.
    for (std::int32_t v = st.base + 1; v <= dataset.nvar && rc == 0; ++v) {
        const std::string name = dataset.varlist[v - 1];
        rc = isstrtype(dataset.typlist[v - 1]) ? dostr(name.c_str()) : donum(name.c_str());
    }
    outlevs.s_outlev = saved;
    return rc;
}

}  // namespace talvo
