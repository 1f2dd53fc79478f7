// infile: free-format text read into new variables (fields separated by
// blanks, tabs, line ends or commas, observation-wise or variable-wise);
// with using and no variable list the dictionary reader takes over.
#include "engine/files/text_cmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/data/mkfltno.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/dictionary.h"
#include "engine/files/preserve.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Reads free-format text into new variables, one field at a time. infile_u parses the command,
// opens the source and hands it to infile1 or, with byvariable(), to infile2; both pull fields
// from a freereader and pass them to storefield. Once the reader has met a separating comma it
// stays in comma mode, which changes what a line end means. Observations go straight into the
// global dataset, whose nobs the readers set as they go, and kept tells infile_u how many to
// leave.
constexpr int kFieldMax = 244;

struct fielddf {
    std::string text;  // contents (without quotes)
    bool quoted = false;
    bool truncated = false;
};

// Splits the source into fields. While comma is false, line ends are skipped like blanks; from the
// first separating comma on, a line end closes a field and two commas in a row enclose an empty
// one.
struct freereader {
    textsource& src;
    bool comma = false;

    int get() {
        int c;
        do c = src.get();
        while (c == '\r');
        return c;
    }

    // Ends the field at the character c that stopped it.
    void reset(int c) {
        while (c == ' ' || c == '\t') c = get();
        // Outside comma mode a line end is put back and later skipped as blank space. In comma
        // mode it is consumed as the separator, so that it does not count as one more empty field.
        if (!comma) {
            if (c == ',') comma = true;
            else src.unget(c);
        } else if (c != ',' && c != '\n') {
            src.unget(c);
        }
    }

    // One field: 0, or -1 at the end of the input.
    int field(fielddf& f) {
        f.text.clear();
        f.quoted = f.truncated = false;
        int c;
        for (;;) {
            c = get();
            if (c == ' ' || c == '\t') continue;
            // In comma mode a line end met before any text is an empty field, so a line holding 1
            // and a trailing comma yields two fields.
            if (c == '\n' && !comma) continue;
            break;
        }
        if (c == textsource::kEof) return -1;
        if (c == ',') {
            comma = true;
            return 0;
        }
        if (c == '\n') return 0;
        if (c == '"' || c == '\'') {
            const int q = c;
            f.quoted = true;
            for (;;) {
                c = get();
                if (c == q || c == '\n' || c == textsource::kEof) break;
                if (f.text.size() < kFieldMax) f.text += static_cast<char>(c);
                else f.truncated = true;
            }
            // The end mark is put back so that the next call returns -1, while this field still
            // counts.
            if (c == textsource::kEof) src.unget(c);
            // A blank is passed to make reset read on from the character after the closing quote.
            reset(' ');
        } else {
            f.text += static_cast<char>(c);
            for (;;) {
                c = get();
                if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == textsource::kEof) break;
                if (f.text.size() < kFieldMax + 1) f.text += static_cast<char>(c);
                else f.truncated = true;
            }
            reset(c);
        }
        if (f.truncated) {
            const outlev_keeper k;
            outlevs.c_outlev = 1;
            char note[64];
            std::snprintf(note, sizeof note, "{bf:Data over %d characters truncated}\n", kFieldMax);
            spouttml(note);
        }
        return 0;
    }
};

// Counts up and wraps from 32766 to 1, so zero does not arise here; infile_u stores zero itself
// when nothing was kept.
void bump_updata() { datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1; }

struct infilectx {
    std::vector<vallabdf*> labels;
    bool automatic = false;
};

// Stores the field into variable v of observation obs; listidx is the
// element of the variable list (for value labels).
void storefield(infilectx& cx, const fielddf& f, int v, int listidx, std::int32_t obs) {
    if (isstrtype(dataset.typlist[v - 1])) {
        sstore(v, obs, f.text.c_str());
        return;
    }
    double z = misval_code(0);
    if (!f.quoted) {
        // An unquoted field is tried as a number first and only then goes to mkfltno with the
        // labels; an empty one stores the missing value whatever z holds.
        if (fastnumber(f.text, &z) || f.text.empty() || cnvstoz(f.text.c_str(), &z, 1) == 0) {
            store(v, obs, f.text.empty() ? misval_code(0) : z);
            return;
        }
        mkfltno(f.text.c_str(), &z, cx.labels, listidx, cx.automatic, obs);
    } else {
        mkfltno(("\"" + f.text).c_str(), &z, cx.labels, listidx, cx.automatic, obs);
    }
    store(v, obs, z);
}

void setmissing(int v, std::int32_t obs) {
    if (isstrtype(dataset.typlist[v - 1])) sstore(v, obs, "");
    else store(v, obs, misval_code(0));
}

int noteeof() {
    return spoutat(1, "(eof not at end of obs)\n");
}

// Observation-wise reading. Returns 0, the break flag or a growth code.
int infile1(infilectx& cx, freereader& r, std::int32_t& kept) {
    const int nel = vlist.lnvar;
    fielddf f;
    std::int32_t i = 1;
    // j counts records in the file, i the observation being filled. They part when an in range
    // skips records or an if clause rejects them: with in 3/5, record 3 goes to observation 1.
    for (std::int64_t j = 1;; ++j) {
        if (ifin.orange) {
            if (j > ifin.nobs2) break;
            if (j < ifin.nobs1) {
                bool end = false;
                // Records before the range still have to be read field by field, since a record is
                // nel fields and not a line.
                for (int e = 0; e < nel && !end; ++e) end = r.field(f) != 0 || breakpending();
                if (end) break;
                continue;
            }
        }
        if (i >= dataset.maxobs - 1)
            if (const int rc = repartobs(1); rc != 0) {
                kept = i - 1;
                return error(rc);
            }
        int v = 0, e = 0;
        bool end = false;
        for (; e < nel; ++e) {
            if (breakpending() || r.field(f) != 0) {
                end = true;
                break;
            }
            const int lv = vlist.varlist_vr[static_cast<std::size_t>(e)];
            // A skipped list element uses up its field, but v does not advance: v is the
            // variable's number in the dataset, e the position in the list.
            if (lv < 0) continue;
            ++v;
            storefield(cx, f, v, e, i);
        }
        if (end) {
            // With e at zero the input ended between observations and nothing is partial.
            // Otherwise the variables after v are set to missing, because the slot may still hold
            // values of a rejected observation.
            if (e > 0) {
                noteeof();
                for (int w = v + 1; w <= dataset.nvar; ++w) setmissing(w, i);
                dataset.nobs = i;
                if (selobs(i)) ++i;
            }
            break;
        }
        // nobs takes in observation i before selobs tests it. A rejected one leaves i where it is,
        // so the next record overwrites it.
        dataset.nobs = i;
        if (selobs(i)) ++i;
        else dataset.nobs = i - 1;
    }
    kept = i - 1;
    dataset.nobs = kept;
    return breakpending() ? breakcode() : 0;
}

// Variable-wise reading of n observations.
int infile2(infilectx& cx, freereader& r, std::int32_t n, std::int32_t& kept) {
    dataset.nobs = n;
    for (std::int32_t j = 1; j <= n; ++j)
        for (int v = 1; v <= dataset.nvar; ++v) setmissing(v, j);
    const std::int32_t first = ifin.orange ? ifin.nobs1 : 1;
    const std::int32_t last = ifin.orange ? ifin.nobs2 : n;
    std::int32_t most = 0;
    fielddf f;
    int v = 0;
    for (int e = 0; e < vlist.lnvar; ++e) {
        const bool skip = vlist.varlist_vr[static_cast<std::size_t>(e)] < 0;
        if (!skip) ++v;
        std::int32_t obs = 0;
        for (std::int32_t k = 1; k <= n; ++k) {
            if (breakpending() || r.field(f) != 0) {
                noteeof();
                kept = std::max(most, obs);
                dataset.nobs = kept;
                return breakpending() ? breakcode() : 0;
            }
            // An unquoted field starting with a semicolon ends this variable's values early. If n
            // is 4 and the second variable stops after 2 values, kept is still 4 when the first
            // had all 4.
            if (!f.quoted && !f.text.empty() && f.text[0] == ';') break;
            // Fields outside the in range are read but not stored, and obs counts only the stored
            // ones: with in 2/4, values 2 to 4 land in observations 1 to 3.
            if (skip || k < first || k > last) continue;
            ++obs;
            storefield(cx, f, v, e, obs);
        }
        most = std::max(most, obs);
    }
    kept = most;
    dataset.nobs = kept;
    return 0;
}

int infile_u(infilectx& cx) {
    if (const int rc = optionallyclear(); rc != 0) return rc;
    if (dataset.nvar > 0 || dataset.nobs > 0) return error(18);
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "using") == 0) {
        const int rc = infile3();
        i_nvar_eq(dataset.nvar);
        return rc;
    }
    ungettok();
    if (const int rc = parse({.vable = perm_required, .vexists = 0, .allowskip = 1, .ifable = perm_allowed,
                              .oable = perm_special, .uable = perm_required, .byable = perm_notallowed,
                              .opable = perm_allowed});
        rc != 0)
        return rc;
    cx.automatic = findopt("automatic", 1, 0) == 1;
    const int byvar = findopta("byvariable", 1, -1);
    findopt("clear", 5, 0);
    if (byvar != -1) {
        // The upper limit leaves room for the byvar + 1 computed below, since 2147483647 is the
        // largest 32-bit value.
        if (const int rc = chkrange("byvariable()", byvar, 1, 2147483646); rc != 0) {
            drop_all(1);
            return rc;
        }
        // infile2 fills one variable at a time and does not call selobs, so an if clause would
        // have no complete observation to test.
        if (ifin.ifclause) {
            drop_all(1);
            return notalow("if");
        }
    }
    if (const int rc = chkopt(); rc != 0) {
        drop_all(1);
        return rc;
    }
    if (dataset.nvar == 0) return error(102);
    if (const int rc = deflaba(1, cx.labels); rc != 0) {
        drop_all(1);
        return rc;
    }
    cx.labels.resize(static_cast<std::size_t>(vlist.lnvar), nullptr);
    // infile2 does not grow the dataset, so all its space is obtained here.
    if (byvar > 0 && dataset.maxobs < byvar + 1)
        if (const int rc = repartobs(byvar + 1 - dataset.maxobs); rc != 0) {
            drop_all(1);
            return error(rc);
        }

    dflttype("raw");
    textsource src;
    if (const int rc = src.open(usingfile.filesp); rc != 0) {
        drop_all(1);
        return rc;
    }
    freereader r{src};
    std::int32_t kept = 0;
    int rc = byvar > 0 ? infile2(cx, r, byvar, kept) : infile1(cx, r, kept);
    // A read that failed is no end of the file: the data read so far are not
    // taken for all of it.
    const bool failed = src.failed();
    src.close();
    if (failed && rc == 0) {
        drop_all(1);
        return fierr(692, usingfile.filesp);
    }
    // kept decides here, not rc: after a break or a growth failure the observations already read
    // stay in memory and the code is still returned.
    if (kept == 0) {
        drop_all(1);
        datastate.updata = 0;
        datastate.newdata = 1;
    } else {
        dataset.nobs = kept;
        bump_updata();
    }
    dataset.srtlist[0] = 0;
    {
        const outlev_keeper k;
        outlevs.c_outlev = 1;
        char line[64];
        std::snprintf(line, sizeof line, "(%d observations read)\n", kept);
        spout21(line);
    }
    i_nvar_eq(dataset.nvar);
    if (kept > 0 && cx.automatic) fixfmts(1, dataset.nvar);
    return rc;
}

}  // namespace

int infile() {
    return read_replacing(false, [] {
        infilectx cx;
        return infile_u(cx);
    });
}

void register_builtins_infile(builtin_binder& b) { b.bind("infile", infile); }

}  // namespace talvo
