// outfile: observations written as text (blank- or comma-separated lines of
// at most 78 characters, one line each with wide, strings run together), or
// as an infile dictionary followed by the data.
#include "engine/files/text_cmds.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/replace_file.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/talvo_write.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Turns the selected observations into text lines that collect in a linewriter and go out through
// a replacefile. outfile_u reads the options, opens the output, lets dohdr write the dictionary
// header if one is asked for, then builds one outvar per variable and loops over the observations.
// The header pass fills a vector of break flags, and the data loop breaks its lines at the same
// variables, so header and data agree. Display formats are decoded only after the outvar vector is
// complete, because each plan points into its own record. The linewriter must be flushed before
// the output is committed.
struct outopts {
    bool comma = false, wide = false, dictionary = false, quote = true, rjs = false, fjs = false,
         missing = false;
};

// The width written right after the "%" of a format (after a justification
// mark); 0 without digits there.
int fmtlen(const char* fmt) {
    // Skips the "%" and at most one justification mark, then reads digits up to the first other
    // character: "%-12s" gives 12, "%9.2f" gives 9.
    const char* p = fmt + 1;
    if (*p == '-' || *p == '~') ++p;
    int w = 0;
    while (*p >= '0' && *p <= '9') w = w * 10 + (*p++ - '0');
    return w;
}

// What a variable's fields need: its portable display format, the width
// written after the "%", and the justification.
struct outvar {
    int v = 0;
    char pfmt[kFmtSize + 8] = {};
    int width = 0;
    bool isstr = false;
    bool right = false;
    numfmtplan plan;  // pfmt decoded once; points into this record
};

// Leaves plan undecoded: the record is still copied or moved into the caller's vector, and a plan
// made here would point at the old pfmt. With fjs the format decides the side, so "%-10s" pads on
// the right and "%10s" on the left; rjs puts the blanks on the left whatever the format says.
outvar makeoutvar(int v, const outopts& o) {
    outvar ov;
    ov.v = v;
    portablefmt(ov.pfmt, dataset.fmtlist[v - 1]);
    ov.width = fmtlen(ov.pfmt);
    ov.isstr = isstrtype(dataset.typlist[v - 1]);
    ov.right = o.rjs || (o.fjs && ov.pfmt[1] != '-');
    return ov;
}

// Counts as missing: "." always, .a to .z under version 8.10 and later.
bool ismissval(double z) { return z == misval_code(0) || (verstate.vernum >= 810 && z >= misval_code(0)); }

// One value as its field (into text); *ismissing when it is a missing value
// written without the missing option.
void lreforml(const outvar& ov, std::int32_t obs, const vallabdf* vl, const outopts& o, bool* ismissing,
              std::string& text) {
    *ismissing = false;
    // Width added for the quotes of a string, so quoting does not eat into the display width. A
    // quoted "ab" under %5s is 4 characters, and 5 + 2 - 4 = 3 blanks are added.
    int extra = 0;
    if (ov.isstr) {
        char buf[kStrMax + 1];
        stalvo_data(ov.v, obs, buf);
        text.clear();
        if (o.quote) text += '"';
        text += buf;
        if (o.quote) text += '"';
        extra = o.quote ? 2 : 0;
    } else {
        const double z = talvo_data(ov.v, obs);
        const bool miss = ismissval(z);
        bool labelled = false;
        // Only the flag is set here; the formatted missing value still goes into text below.
        // Blank-separated output therefore prints it, while the comma branch of the caller clears
        // the field. Such a value is not looked up among the value labels.
        if (miss && !o.missing) {
            *ismissing = true;
        } else if (vl != nullptr) {
            std::string lab(kVlMaxText + 1, '\0');
            if (vlfindzval(vl, lab.data(), lab.size(), z) != 0) {
                lab.resize(std::strlen(lab.c_str()));
                text = o.quote ? "\"" + lab + "\"" : lab;
                labelled = true;
            }
        }
        // Reached by unlabelled variables, by values that have no label text, and by flagged
        // missing values.
        if (!labelled) text.assign(sreforms_plan(ov.plan, z));
    }
    // Text wider than the format gives a pad of zero or less and is written whole, never cut.
    const int pad = ov.width + extra - static_cast<int>(text.size());
    if (pad > 0) {
        if (ov.right) text.insert(0, static_cast<std::size_t>(pad), ' ');
        else text.append(static_cast<std::size_t>(pad), ' ');
    }
}

struct linewriter {
    int fd = -1;
    std::string pending;
    bool failed = false;
    std::string eol = std::string(eolchar, static_cast<std::size_t>(szeolchar));

    void raw(const std::string& s) {
        pending += s;
        // Writes are gathered until 65536 bytes are pending, so most lines cost no system call;
        // the rest waits for an explicit flush, as there is no destructor to do it.
        if (pending.size() >= (1u << 16)) flush();
    }
    // A line: trailing blanks removed, the end-of-line string appended; an
    // empty line writes nothing.
    void wrout(std::string& line) {
        // Every path leaves line empty, which callers rely on when they go on filling the same
        // string.
        const auto e = line.find_last_not_of(' ');
        if (e == std::string::npos) {
            line.clear();
            return;
        }
        line.resize(e + 1);
        line += eol;
        raw(line);
        line.clear();
    }
    void flush() {
        if (failed || pending.empty()) return;
        // A short write counts as a failure too. Once failed is set, later flushes do nothing, so
        // no text can follow a gap in the file.
        if (talvo_write(fd, pending.data(), static_cast<long>(pending.size())) != static_cast<long>(pending.size()))
            failed = true;
        pending.clear();
    }
};

std::string padto(const std::string& s, std::size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

// The dictionary header; sets the line-break flags.
void dohdr(linewriter& w, const std::vector<int>& vars, std::vector<char>& brk) {
    std::string line = "dictionary {";
    w.wrout(line);
    int running = 0;
    for (std::size_t k = 0; k < vars.size(); ++k) {
        const int v = vars[k];
        char pfmt[kFmtSize + 8];
        portablefmt(pfmt, dataset.fmtlist[v - 1]);
        // Must match what the data loop writes per field: the format width plus two separating
        // blanks, and two more for the quotes of a string. Quotes are on in dictionary mode
        // because the quote option is not read there.
        const int width = fmtlen(pfmt) + (isstrtype(dataset.typlist[v - 1]) ? 4 : 2);
        if (k == 0) {
            running = width;
        } else if (running + width > 78) {
            line = "_newline";
            w.wrout(line);
            // Makes the data loop start a new line before the same variable. With %9.0g numbers
            // each field counts 11: seven make 77 and stay together, the eighth would make 88 and
            // is moved. The first variable never gets a flag.
            brk[k] = 1;
            running = width;
        } else {
            running += width;
        }
        line = std::string(8, ' ') + padto(exvtype(dataset.typlist[v - 1]), 7) + padto(dataset.varlist[v - 1], 8);
        if (dataset.lbllist[v - 1][0] != '\0') line += ":" + padto(dataset.lbllist[v - 1], 10);
        else line += std::string(10, ' ');
        if (const char* lab = ptrvarlab(dataset.varlist[v - 1]); lab != nullptr && lab[0] != '\0')
            line += std::string("`\"") + lab + "\"'";
        w.wrout(line);
    }
    line = "}";
    w.wrout(line);
}

int outfile_u() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .uable = perm_required, .byable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    std::vector<int> vars;
    for (int i = 0; i < vlist.lnvar; ++i) {
        const int v = vlist.varlist_vr[static_cast<std::size_t>(i)];
        if (v > 0 && (vlist.vrange || !is_hidden_marker(dataset.varlist[v - 1]))) vars.push_back(v);
    }
    const bool runtogether = findopt("runtogether", 11, 0) == 1;
    outopts o;
    bool label = true, replace = false;
    if (runtogether) {
        replace = findopt("replace", 7, 0) == 1;
        if (const int rc = chkopt(); rc != 0) return rc;
        for (const int v : vars)
            if (!isstrtype(dataset.typlist[v - 1])) return error(109);
    } else {
        label = findopt("label", 1, 1) != 0;
        o.dictionary = findopt("dictionary", 1, 0) == 1;
        // With dictionary these options are not looked up and keep their defaults: no comma, not
        // wide, quotes on.
        if (!o.dictionary) {
            o.comma = findopt("comma", 1, 0) == 1;
            o.wide = findopt("wide", 1, 0) == 1;
            o.quote = findopt("quote", 1, 1) != 0;
        }
        o.fjs = findopt("fjs", 3, 0) == 1;
        o.rjs = findopt("rjs", 3, verstate.vernum < 800 ? 1 : 0) == 1;
        if (o.comma) o.missing = findopt("missing", 1, 0) == 1;
        replace = findopt("replace", 7, 0) == 1;
        if (const int rc = chkopt(); rc != 0) return rc;
        if (o.rjs && o.fjs) return errmsgline("options -rjs- and -fjs- may not be combined", 198);
    }
    std::vector<vallabdf*> labels;
    if (!runtogether && label)
        if (const int rc = deflaba(1, labels); rc != 0) return rc;
    // Without labels the vector is empty, so it is filled with null pointers to let the loop index
    // labels[k] for each variable.
    labels.resize(vars.size(), nullptr);
    std::vector<char> brk(vars.size(), 0);

    dflttype(o.dictionary ? "dct" : "raw");
    const std::string fname = usingfile.filesp;
    std::string clean;
    cleanfn(fname.c_str(), clean);
    // Tested before the output is opened, so without replace an existing file is refused
    // untouched. The cleaned name is used for the test, the name as given for the message.
    if (!replace && access(clean.c_str(), F_OK) == 0) return fierr(602, fname.c_str());
    replacefile out;
    if (const int fd = out.open(fname, 0u); fd < 0) return -fd;
    // Must live until the function returns: with a decimal comma, 1.5 would be written as 1,5 and
    // read as two fields in comma-separated output.
    const dpc_off keep_dpc;
    linewriter w;
    w.fd = out.fd();
    if (o.dictionary) dohdr(w, vars, brk);
    std::vector<outvar> ovs;
    for (const int v : vars) ovs.push_back(makeoutvar(v, o));
    // Each format is decoded once, now that the records stay where they are
    // (and with the decimal comma already off).
    for (outvar& ov : ovs) makefmtplan(ov.pfmt, &ov.plan);
    std::string line, field;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return breakcode();
        if (!selobs(j)) continue;
        if (runtogether) {
            line.clear();
            char buf[kStrMax + 1];
            for (const int v : vars) line += stalvo_data(v, j, buf);
            // Uses raw rather than wrout so that trailing blanks of the strings survive and an
            // observation of empty strings still gives a line.
            w.raw(line + w.eol);
        } else {
            line.clear();
            bool first = true;
            for (std::size_t k = 0; k < vars.size(); ++k) {
                const outvar& ov = ovs[k];
                if (o.comma && !ov.isstr && labels[k] == nullptr) {
                    // A number without value labels, comma-separated: the
                    // formatted text without its blanks (padding adds only
                    // blanks), or nothing for a missing value.
                    const double z = talvo_data(ov.v, j);
                    field.clear();
                    if (o.missing || !ismissval(z)) {
                        const char* t = sreforms_plan(ov.plan, z);
                        while (*t == ' ') ++t;
                        std::size_t n = std::strlen(t);
                        while (n > 0 && t[n - 1] == ' ') --n;
                        field.assign(t, n);
                    }
                } else {
                    bool miss = false;
                    lreforml(ov, j, labels[k], o, &miss, field);
                    if (o.comma) {
                        if (miss) field.clear();
                        const auto e = field.find_last_not_of(' ');
                        field.resize(e == std::string::npos ? 0 : e + 1);
                        // For an emptied field find_first_not_of returns npos; the min turns that
                        // into 0 characters to erase.
                        field.erase(0, std::min(field.size(), field.find_first_not_of(' ')));
                    } else {
                        field += "  ";
                    }
                }
                if (!o.wide) {
                    if (o.dictionary) {
                        if (brk[k]) {
                            w.wrout(line);
                            first = true;
                        }
                    } else if (!line.empty() && line.size() + field.size() >= 79) {
                        w.wrout(line);
                        first = true;
                    }
                }
                // The flag, not an empty line, tells whether a comma is due, since a missing first
                // value leaves the line empty: missing then 3 gives ",3". After a line break it is
                // set again, so no line starts with a separator.
                if (o.comma && !first) line += ',';
                line += field;
                first = false;
            }
            if (o.wide) {
                line += w.eol;
                // Bypasses wrout, so with wide each selected observation keeps its own line even
                // when all its fields are empty.
                w.raw(line);
            }
            else w.wrout(line);
        }
        if (w.failed) break;
    }
    // Sends what is still below the buffer limit; it has to come before the test of failed, as a
    // small file is written only here.
    w.flush();
    // A failed write: a full disk, or a pipe whose reader went away.
    if (w.failed) out.setfailed();
    return out.commit(false, 699);
}

}  // namespace

int outfile() { return outfile_u(); }

void register_builtins_outfile(builtin_binder& b) { b.bind("outfile", outfile); }

}  // namespace talvo
