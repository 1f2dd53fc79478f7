// generate and replace: the two handlers, the choice of the new variable's
// storage type, the promotion of replace's variable when a value does not
// fit, and the one-line reports. The loops that evaluate the expression are
// in genpar.cpp.
#include "engine/data/generate.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/compress.h"
#include "engine/data/dataset.h"
#include "engine/data/genpar.h"
#include "engine/data/sort.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// generate's state, kept across the by-groups of one by run.
std::int32_t gencnt = 0;           // missing values generated so far
unsigned char autostr = 0;         // a string variable sized to fit its longest value
unsigned char explicit_type = 0;   // the user named a storage type

// replace's counters, kept across the by-groups of one by run.
repcountdf repcnt;

// Lowest missing value. Missing values compare above ordinary numbers, so x >= kMis is the missing
// test used throughout.
const double kMis = misval_code(0);

// "(%d" and the text, at the current level.
void count_text(const char* head, std::int32_t n) {
    char buf[64];
    // The parenthesis opened here is closed by the caller, through lineends or in its own text.
    // The heads are short literals and the number takes at most 11 characters, so 64 bytes
    // suffice.
    std::snprintf(buf, sizeof buf, "(%d%s", static_cast<int>(n), head);
    spout21(buf);
}

// ---------------------------------------------------------------------------
// replace's loops

// A string variable: each selected observation whose value changes, widening
// the variable first when promote allows. 0 or 903.
int rep_str(std::int32_t v, int promote, repcountdf& c) {
    int final_rc = 0;
    exppgmdf* we = weprogram();
    char now[strslot_size + 10];
    char old[kStrMax + 1];
    char back[kStrMax + 1];
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) break;
        if (!selobs(j)) continue;
        sxeq(we, j, now);
        stalvo_data(v, j, old);
        // Equal strings are neither stored nor counted, so cntrc holds differing values, not
        // visited observations.
        if (std::strcmp(now, old) == 0) continue;
        const int len = static_cast<int>(std::strlen(now));
        // A string variable's type code is its width, so the length compares directly with
        // typlist.
        if (promote && len > dataset.typlist[v - 1]) {
            const int rc = doupstr(v, len, dataset.nobs);
            if (rc > 0) {
                // A failed widening does not stop the loop: this value and later ones are stored
                // at the width the variable has, and 903 is handed back at the end.
                final_rc = 903;
                promote = 0;
            } else if (rc < 0) {
                promote = 0;  // the width is capped at 244
            }
        }
        sstore(v, j, now);
        // Reading the cell back shows whether the width cut the value, which is what cntt counts.
        stalvo_data(v, j, back);
        if (std::strcmp(back, now) != 0) ++c.cntt;
        ++c.cntrc;
    }
    return final_rc;
}

// A numeric variable. Integer types are replaced serially so that the type
// can be promoted at the value that needs it; once the variable is a float
// or a double the rest of the range goes to the float and double loop
// (which may run in parallel). 0 or 903.
int rep_num(std::int32_t v, int promote, repcountdf& c) {
    int final_rc = 0;
    unsigned char t = dataset.typlist[v - 1];
    std::int32_t j = ifin.nobs1;
    if (chkint(t)) {
        exppgmdf* we = weprogram();
        // t follows each promotion, so the loop ends right after the value that made the variable
        // float or double. By then j has moved on, and rep_fltdbl takes over at the first
        // observation not yet handled.
        for (; j <= ifin.nobs2 && chkint(t); ++j) {
            if (breakpending()) return final_rc;
            if (!selobs(j)) continue;
            const double x = xeq(we, j);
            if (!(x != talvo_data(v, j))) continue;
            // Stored in the current type first, so the cell is already written if the promotion
            // fails. After a successful promotion the value is stored again, because the first
            // store went through the narrower type: 200 into a byte makes the variable an int, and
            // the second store puts 200 there.
            store(v, j, x);
            if (promote) {
                const unsigned char before = t;
                if (doupnum(v, t, x) != 0) {
                    final_rc = 903;
                    promote = 0;
                } else if (t != before) {
                    store(v, j, x);
                }
            }
            if (x >= kMis) ++c.cntm;
            ++c.cntrc;
            // Only a variable that is still an integer type is checked for loss. After a promotion
            // to float, 0.1 would read back slightly different from the double 0.1, and this
            // rounding is not to count as truncation.
            if (chkint(t)) {
                const double back = talvo_data(v, j);
                if (back != x) {
                    if (back >= kMis) {
                        // The value itself was not missing but its cell is, so it counts both as a
                        // change to missing and as one caused by the storage type.
                        ++c.cntcm;
                        ++c.cntm;
                    } else {
                        ++c.cntt;
                    }
                }
            }
        }
        // Nothing is left for the float and double loop when the type stayed an integer, when the
        // promotion came at the last observation, or when a break is pending.
        if (chkint(t) || j > ifin.nobs2 || breakpending()) return final_rc;
    }
    rep_fltdbl(v, j, ifin.nobs2, c);
    return final_rc;
}

}  // namespace

// ===================================================================================
// Report pieces

void plural(std::int32_t n) { spout21(n == 1 ? " " : "s "); }

void nvalues(std::int32_t n) {
    count_text(" value", n);
    plural(n);
}

void lineends() {
    spout21(")");
    newline();
}

void missmsg(std::int32_t n, int nl) {
    if (n == 0) return;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    count_text(" missing value", n);
    plural(n);
    spout21("generated)");
    if (nl) newline();
}

// With cntrc 3 and cntm 2 the pieces join to "(3 real changes made, 2 to missing)"; with 1 and 0
// to "(1 real change made)". The two storage-type lines appear only for nonzero counts.
void repreport(const char* name, unsigned char oldtype, unsigned char newtype, const repcountdf& c) {
    if (newtype != oldtype) tmsg(name, oldtype, newtype);
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    count_text(" real change", c.cntrc);
    plural(c.cntrc);
    spout21("made");
    if (c.cntm != 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, ", %d to missing", static_cast<int>(c.cntm));
        spout21(buf);
    }
    lineends();
    if (c.cntt != 0) {
        nvalues(c.cntt);
        spout21("truncated");
        spout21(" due to storage type)");
        newline();
    }
    if (c.cntcm != 0) {
        nvalues(c.cntcm);
        spout21("changed to missing");
        spout21(" due to storage type)");
        newline();
    }
}

// ===================================================================================
// Storage-type promotion

bool chkint(unsigned char type) { return type >= kTypeByte && type <= kTypeLong; }

unsigned char promoted_vartype(unsigned char type, double x) {
    if (type == kTypeFloat || type == kTypeDouble || x >= kMis) return type;
    // A float has 24 significant bits, too few for every long already in the variable, so a long
    // goes to double while byte and int values fit a float exactly.
    if (std::floor(x) != x) return type == kTypeLong ? kTypeDouble : kTypeFloat;
    // The biased exponent of the double, without the sign bit. 2147483648 is 2^31 and gives 1023 +
    // 31 = 1054, so it leaves at the next test, as does -2147483648.
    const unsigned exponent = static_cast<unsigned>(std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ffu;
    if (exponent > 1053) return kTypeDouble;  // |x| >= 2^31
    // The type climbs by falling through the tests: for a byte and x = 32745 the byte range fails,
    // the int range ends at 32740, and the result is long. 2147483630 passes the exponent test but
    // exceeds the long range, so it ends as double.
    if (type == kTypeByte) {
        if (x >= -127 && x <= 100) return kTypeByte;
        type = kTypeInt;
    }
    if (type == kTypeInt) {
        if (x >= -32767 && x <= 32740) return kTypeInt;
        type = kTypeLong;
    }
    if (x >= -2147483647.0 && x <= 2147483620.0) return kTypeLong;
    return kTypeDouble;
}

int doupnum(std::int32_t var, unsigned char& type, double x) {
    const unsigned char old = type;
    type = promoted_vartype(old, x);
    if (type == old) return 0;
    if (const int rc = change_vartype(var, type, dataset.nobs); rc != 0) {
        // The caller's copy must keep agreeing with the dataset, as rep_num goes on choosing its
        // path by it.
        type = old;
        return rc;
    }
    return 0;
}

int doupstr(std::int32_t var, int len, std::int32_t n) {
    // A length of 300 gives width 244 and the result -1, which rep_str takes as the sign to stop
    // widening.
    const unsigned char width = static_cast<unsigned char>(std::min<int>(len, kStrMax));
    if (const int rc = change_vartype(var, width, n); rc != 0) return rc;
    return len <= kStrMax ? 0 : -1;
}

// ===================================================================================
// The promote option

int rep_promote(int& promote) {
    if (bystate.byvar != 0) resetopt();
    promote = findopt("promote", 1, verstate.vernum >= 320 ? 1 : 0);
    return chkopt();
}

// ===================================================================================
// generate

int gen() {
    const bool noisy = outlevs.s_outlev < 3;
    // Until the last group is done, nvaronexit keeps the count without the new variable.
    if (bystate.byvar == 1) bystate.nvaronexit = dataset.nvar;
    if (bystate.byvar <= 1) {
        tokposdf pos;
        stattok(&pos);
        const char* first = gettok(prsestd);
        autostr = 0;
        explicit_type = cvtype(first) != 0 ? 1 : 0;
        // The second token tells a type from a name: "str x = ..." asks for a self-sizing string,
        // while "str = ..." creates a variable called str. The position is then restored, and for
        // the first form "str" alone is skipped so that parse starts at the name.
        if (!explicit_type && std::strcmp(first, "str") == 0 && std::strcmp(gettok(prsestd), "=") != 0) {
            explicit_type = 1;
            autostr = 1;
        }
        resettok(&pos);
        if (autostr) gettok(prsestd);  // "str" without a width
    }
    if (const int rc = parse(generate_perm); rc != 0) return rc;
    if (vlist.lnvar == 0) return error(102);
    if (vlist.lnvar > 1) return error(103);

    std::int32_t v = vlist.varlist_vr[0];
    const exppgmdf* we = weprogram();
    const bool strexp = we->restype == restype_str;
    // parse has already added the variable as a numeric one. It is the last variable, so lowering
    // nvar removes it and addvar creates it again as str1, under the name saved beforehand. The
    // worker then widens it as longer values come: "ab" and then "abcd" take it from 1 to 2 to 4.
    if (bystate.byvar <= 1 &&
        (autostr || (!explicit_type && isnumtype(dataset.typlist[v - 1]) && strexp && verstate.vernum >= 800))) {
        autostr = 1;
        char name[kVarNameSize];
        std::memcpy(name, dataset.varlist[v - 1], kVarNameSize);
        --dataset.nvar;
        if (const int rc = addvar(name, 1); rc != 0) return rc;
        v = dataset.nvar;
        vlist.varlist_vr[0] = v;
    }
    const bool isstring = isstrtype(dataset.typlist[v - 1]);
    if (isstring != strexp) return error(109);
    s_updata(v);

    if (bystate.byvar == 0) {
        gencnt = 0;
        // The workers cover only nobs1 to nobs2, so the observations outside the in range are
        // filled here and counted as missing. With 10 observations and in 3/5, observations 1, 2
        // and 6 to 10 are filled and gencnt starts at 7.
        for (std::int32_t j = 1; j < ifin.nobs1; ++j, ++gencnt) {
            if (isstring)
                sstore(v, j, "");
            else
                store(v, j, kMis);
        }
        for (std::int32_t j = ifin.nobs2 + 1; j <= dataset.nobs; ++j, ++gencnt) {
            if (isstring)
                sstore(v, j, "");
            else
                store(v, j, kMis);
        }
    } else if (bystate.byvar == 1) {
        gencnt = 0;
    }

    std::int32_t n = 0;
    if (const int rc = gen_wrk_smp(isstring, autostr != 0, v, noisy, n); rc != 0) return rc;
    gencnt += n;
    if (breakpending()) return breakcode();

    // Reached only when the values are complete; an error or a break returns earlier, with i_nvar
    // not yet raised to include the new variable.
    dataset.i_nvar = dataset.nvar;
    if (bystate.byvar != 0) {
        if (!bystate.lastby) return 0;
        bystate.nvaronexit = dataset.nvar;
    }
    if (noisy) missmsg(gencnt, 1);
    return 0;
}

// ===================================================================================
// replace

int replace() {
    const bool noisy = outlevs.s_outlev < 3;
    if (const int rc = parse(replace_perm); rc != 0) return rc;
    if (vlist.lnvar != 1) return error(103);
    int promote = 0;
    if (const int rc = rep_promote(promote); rc != 0) return rc;
    const std::int32_t v = vlist.varlist_vr[0];
    const bool isstring = isstrtype(dataset.typlist[v - 1]);
    if (isstring != (weprogram()->restype == restype_str)) return error(109);

    char name[kVarNameSize];
    std::memcpy(name, dataset.varlist[v - 1], kVarNameSize);
    // Taken before the loops run, since a promotion overwrites the typlist entry and the report
    // compares the two.
    const unsigned char oldtype = dataset.typlist[v - 1];
    if (bystate.byvar <= 1) repcnt = repcountdf{};

    const int final_rc = isstring ? rep_str(v, promote, repcnt) : rep_num(v, promote, repcnt);
    // A replace that changed nothing skips both the update mark and the sort check.
    if (repcnt.cntrc != 0) {
        s_updata(v);
        chksort();
    }
    if (noisy && (bystate.byvar == 0 || bystate.lastby)) repreport(name, oldtype, dataset.typlist[v - 1], repcnt);
    // 903 is returned only after the report, and the values stored so far stay in place.
    if (final_rc != 0) return final_rc;
    return pgmrun.runprog ? breakcode() : 0;
}

// ===================================================================================

void register_builtins_generate(builtin_binder& b) {
    b.bind("gen", gen);
    b.bind("replace", replace);
}

}  // namespace talvo
