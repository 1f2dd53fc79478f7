// insheet: a tab-, comma- or otherwise delimited text file read into an
// empty dataset, with the separator, the names line and the column types
// found from the data.
#include "engine/data/insheet_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/data/text_reader.h"
#include "engine/data/labels/vallab.h"
#include "engine/data/sort.h"
#include "engine/core/base/breakflags.h"
#include "engine/files/preserve.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

struct insheetdf {
    chstreamdf st;
    char sep = '\t';
    bool tab = false, comma = false, keepcase = false, dbl = false;
    int names = 3;  // 1 yes, 0 no, 3 undecided
    char delim = 0;
    std::vector<std::string> given;   // names typed on the command line
    std::vector<std::string> header;  // cells of the first line
    std::vector<coltypedf> types;
    int ncols = 0;
    std::int64_t nlines = 0;
    bool stored = false;
    clippastedf* clip = nullptr;  // clipboard mode: fields go to the grid's hooks
};

// The open clipboard text and its read position.
struct cliptextdf {
    std::string text;
    std::int64_t pos = 0;
    bool open = false;
};
cliptextdf cliptext;

// Reads the cells of one line into cells; false when the input has ended.
// The strings of cells keep their room from line to line; ncells says how
// many hold this line.
int readline(insheetdf& d, std::vector<std::string>& cells, std::size_t& ncells, bool& more) {
    ncells = 0;
    celldf c;
    for (;;) {
        if (ncells < cells.size()) std::swap(c.text, cells[ncells]);
        if (const int rc = readcell(d.st, d.sep, c); rc != 0) return rc;
        if (c.none && ncells == 0 && c.eof) {
            more = false;
            return 0;
        }
        if (ncells < cells.size()) std::swap(c.text, cells[ncells]);
        else cells.push_back(c.text);
        ++ncells;
        if (c.eol) break;
    }
    more = true;
    return 0;
}

// Counts the columns and lines, infers the types with and without the first
// line and decides whether the first line holds names.
int scan(insheetdf& d) {
    rewindchar(d.st);
    std::vector<coltypedf> rest;
    std::vector<std::string> cells;
    std::size_t nc = 0;
    bool more = true;
    const int maxcols = maxvar;
    for (;;) {
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
        if (!more) break;
        if (static_cast<int>(nc) > maxcols) {
            --d.st.line;
            return error(103);
        }
        if (static_cast<int>(nc) > d.ncols) {
            d.ncols = static_cast<int>(nc);
            rest.resize(static_cast<std::size_t>(d.ncols));
        }
        if (d.nlines == 0) d.header.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(nc));
        else
            for (std::size_t i = 0; i < nc; ++i) checktype(rest[i], cells[i], d.dbl);
        ++d.nlines;
    }
    if (!d.given.empty() && static_cast<int>(d.given.size()) != d.ncols)
        return error(static_cast<int>(d.given.size()) < d.ncols ? 102 : 103);
    std::vector<coltypedf> all = rest;
    for (std::size_t i = 0; i < d.header.size(); ++i) checktype(all[i], d.header[i], d.dbl);
    if (d.names == 3) {
        bool names = false;
        for (int i = 0; i < d.ncols; ++i)
            if (rest[static_cast<std::size_t>(i)].cls < 6 && all[static_cast<std::size_t>(i)].cls >= 6) names = true;
        d.names = names ? 1 : 0;
        if (names && !d.given.empty()) {
            const outlev_keeper k;
            c_outlev = 1;
            spout21("(note: variable names in file ignored)\n");
        }
    }
    d.types = d.names == 1 ? rest : all;
    if (d.names == 1) --d.nlines;
    return 0;
}

int setvarnames(insheetdf& d) {
    for (int i = 1; i <= d.ncols; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        std::string cand = "v" + std::to_string(i);
        if (k < d.given.size()) cand = d.given[k];
        else if (d.names == 1 && k < d.header.size()) cand = d.header[k].substr(0, 80);
        if (vernum < 700 && cand.size() > 8) cand.resize(8);
        int rc = 0;
        const std::string name = fixname(cand, i, d.keepcase, &rc);
        if (rc != 0) return error(rc);
        if (const int arc = addvar(name.c_str(), convtype(d.types[k])); arc != 0) return arc;
        if (name != cand) putvarlab(dataset.nvar, cand.c_str());
        if (breakpending()) return static_cast<int>(breakflags.stopflag.load());
    }
    return 0;
}

int readfile(insheetdf& d) {
    rewindchar(d.st);
    std::vector<std::string> cells;
    std::size_t nc = 0;
    bool more = true;
    if (d.names == 1)
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
    if (const int rc = setvarnames(d); rc != 0) return rc;
    if (d.nlines > dataset.maxobs)
        if (const int rc = repartobs(d.nlines - dataset.maxobs); rc != 0) return error(rc);
    const double dot = misval_code(0);
    for (;;) {
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
        if (!more) break;
        if (nobs >= dataset.maxobs)
            if (const int rc = repartobs(1); rc != 0) return error(rc);
        const std::int32_t j = nobs + 1;
        for (int i = 0; i < d.ncols; ++i) {
            const int v = i + 1;
            const std::string empty;
            const std::string& t = static_cast<std::size_t>(i) < nc ? cells[static_cast<std::size_t>(i)] : empty;
            if (isstrtype(dataset.typlist[v - 1])) {
                sstore(v, j, t.c_str());
            } else {
                double z = dot;
                if (t.empty() || cnvstoz(t.c_str(), &z, 1) != 0) z = dot;
                store(v, j, z);
            }
        }
        nobs = j;
        d.stored = true;
    }
    return 0;
}

// Clipboard mode: each data field handed to the grid at its cell; the names
// line, when there is one, names the pasted columns afterwards.
int clipfile(insheetdf& d) {
    clippastedf& c = *d.clip;
    rewindchar(d.st);
    std::vector<std::string> cells, names;
    std::size_t nc = 0;
    bool more = true;
    if (d.names == 1) {
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
        names.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(nc));
    }
    c.nvars = d.ncols;
    for (std::int32_t i = 1;; ++i) {
        if (const int rc = readline(d, cells, nc, more); rc != 0) return rc;
        if (!more) break;
        const std::int32_t obs = c.obs_of_row(c.startrow + i - 1);
        for (int k = 0; k < d.ncols; ++k) {
            std::string field = static_cast<std::size_t>(k) < nc ? cells[static_cast<std::size_t>(k)] : std::string();
            if (field.size() > kStrMax) field.resize(kStrMax);
            const std::string old = c.contents(c.var_of_col(c.startcol + k), obs);
            int kind = 0;
            const int flags = c.paste_field(c.startcol + k, obs, &kind, old.c_str(), field);
            if (kind == 1) {
                c.pasteabort = true;
                return 0;
            }
            if (kind == 2) c.str_to_num = true;
            c.post_edit(flags);
        }
        c.nobs = i;
        d.stored = true;
        if (breakpending()) return static_cast<int>(breakflags.stopflag.load());
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::int32_t v = c.var_of_col(c.startcol + static_cast<int>(k));
        if (v < 1 || v > dataset.nvar || names[k].empty() || names[k] == varlist[v - 1]) continue;
        int rc = 0;
        const std::string cand = names[k].substr(0, 80);
        const std::string name = fixname(cand, c.startcol + static_cast<int>(k), d.keepcase, &rc);
        if (rc != 0 || sysrenam(v, name.c_str()) != 0) continue;
        if (name != cand) putvarlab(v, cand.c_str());
    }
    return 0;
}

int doinsheet(insheetdf& d) {
    if (const int rc = rewindfile(d.st); rc != 0) return error(rc);
    if (d.tab) d.sep = '\t';
    else if (d.comma) d.sep = ',';
    else if (d.delim != 0) d.sep = d.delim;
    else {
        const int s = findsep(d.st);
        if (s == 0) return error(615);
        d.sep = static_cast<char>(s);
    }
    if (const int rc = scan(d); rc != 0) return rc;
    return d.clip ? clipfile(d) : readfile(d);
}

}  // namespace

int clipopen(const std::string& text) {
    cliptext.text = text;
    cliptext.pos = 0;
    cliptext.open = !text.empty();
    return cliptext.open ? 1 : 0;
}

std::int32_t clipread(char* buf, std::int32_t n) {
    if (n > 0) buf[0] = '\0';
    const std::int64_t left = static_cast<std::int64_t>(cliptext.text.size()) - cliptext.pos;
    const auto k = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, std::max(n, 0)));
    if (k > 0) std::memcpy(buf, cliptext.text.data() + cliptext.pos, static_cast<std::size_t>(k));
    cliptext.pos += k;
    return k;
}

std::int64_t clipseek(std::int64_t offset, int whence) {
    const auto len = static_cast<std::int64_t>(cliptext.text.size());
    std::int64_t to = cliptext.pos;
    if (whence == 0) to = offset;
    else if (whence == 1) to = cliptext.pos + offset;
    else if (whence == 2) to = len;
    if (to >= 0 && to <= len) cliptext.pos = to;
    return cliptext.pos;
}

int clipclose() {
    cliptext = cliptextdf{};
    return 0;
}

int clippaste(clippastedf& c) {
    if (!cliptext.open) return 0;
    clipseek(0, 0);
    insheetdf d;
    d.dbl = true;
    d.clip = &c;
    d.st.text = &cliptext.text;
    const int rc = doinsheet(d);
    c.line = d.st.line;
    return rc;
}

int insheet_u() {
    if (bystate.byvar != 0) return error(190);
    if (const int rc = optionallyclear(); rc != 0) return rc;
    if (dataset.nvar > 0 || nobs > 0) return error(18);
    if (const int rc = parse({.vable = perm_allowed, .vexists = 0, .ifable = perm_notallowed,
                              .oable = perm_notallowed, .uable = perm_required, .byable = perm_notallowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    insheetdf d;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (dataset.typlist[v - 1] != datastate.deftype) {
            drop_all(0);
            return errmsgline("may not specify variable types", 198);
        }
        d.given.emplace_back(varlist[v - 1]);
    }
    drop_all(0);
    d.tab = findopt("tab", 1, 0) == 1;
    d.comma = findopt("comma", 1, 0) == 1;
    d.keepcase = findopt("case", 1, 0) == 1;
    char dl[8] = "";
    findargasis("delimiter", 5, dl, sizeof dl);
    std::string delim = dl;
    if (delim.size() >= 2 && delim.front() == '"' && delim.back() == '"') delim = delim.substr(1, delim.size() - 2);
    d.names = findopt("names", 1, 3);
    d.dbl = findopt("double", 1, datastate.deftype == kTypeDouble ? 1 : 0) == 1;
    findopt("clear", 5, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (!delim.empty()) {
        if (delim.size() != 1) return invalid("delimiter()");
        d.delim = delim[0];
    }
    if (d.tab && d.comma) return errmsgline("both tab and comma not allowed", 198);
    if (d.tab && d.delim != 0) return errmsgline("both tab and delimiter() not allowed", 198);
    if (d.comma && d.delim != 0) return errmsgline("both comma and delimiter() not allowed", 198);
    if (d.names == 0 && d.keepcase) return errmsgline("both nonames and case not allowed", 198);

    dflttype("raw");
    const int fd = tv_open(filesp, 0);
    if (fd < 0) return -fd;
    d.st.fd = fd;
    int rc = doinsheet(d);
    tv_close(fd);
    if (rc != 0) {
        if (rc != 1) {
            const outlev_keeper k;
            c_outlev = 3;
            spout21(("error in line " + std::to_string(d.st.line) + " of file\n").c_str());
        }
        if (nobs == 0 || !d.stored) drop_all(0);
        else {
            datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
            i_nvar_eq(dataset.nvar);
        }
        return rc;
    }
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
    i_nvar_eq(dataset.nvar);
    const outlev_keeper k;
    c_outlev = 1;
    spout21(("(" + std::to_string(dataset.nvar) + " var" + (dataset.nvar >= 2 ? "s" : "") + ", " + std::to_string(nobs) + " obs)\n")
                .c_str());
    return 0;
}

int insheet() { return read_replacing(false, insheet_u); }

void register_builtins_insheet(builtin_binder& b) { b.bind("insheet", insheet); }

}  // namespace talvo
