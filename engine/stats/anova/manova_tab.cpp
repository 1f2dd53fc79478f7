// The manova table: for the model and each term the four multivariate
// statistics with their F, degrees of freedom, p-value and a letter for an
// exact F, an approximation or an upper bound, laid out like the anova
// table (stubs of at most four pieces, error terms beneath the terms they
// serve), then the residual and total degrees of freedom.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"
#include "engine/stats/anova/anova_fit.h"
#include "engine/stats/anova/anova_table.h"
#include "engine/stats/anova/manova_fit.h"

namespace talvo {

namespace {

// Prints stored estimates as a table and computes nothing but the total degrees of freedom.
// manotab reads the scalars, walks the term list once and passes each block to mline, which
// fetches the matrix of statistics by name; rules are drawn between the blocks. The lines agree
// because the part left of the bar fills 25 columns. outlevs.c_outlev is shared by these routines
// and is switched around pieces of text, so a new piece of output has to set the level it wants.
inline int brk() { return breakcode(); }

// A rule of the stub width w with the joint tee at column 26.
void rule(int w, const char* tee) {
    outlevs.c_outlev = 1;
    // Blanks and rule together fill 25 columns: w = 11 gives 14 blanks and a rule of 11. w must
    // not exceed 25.
    dupblnk(25 - w);
    char buf[80];
    std::snprintf(buf, sizeof buf, "{hline %d}%s{hline 50}\n", w, tee);
    spouttml(buf);
}

void seperat(int w) { rule(w, "{c +}"); }

std::string stub24(const std::string& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%24s ", s.c_str());
    return buf;
}

std::string num(const char* fmt, double x) { return sreforms(fmt, x); }

}  // namespace

void tseperat() {
    outlevs.c_outlev = 1;
    dupblnk(25);
    spouttml("{c LT}{hline 50}\n");
}

void bseperat(int w) { rule(w, "{c BT}"); }

int mprtot(int w) {
    outlevs.c_outlev = 1;
    spout21("\n");
    dupblnk(27);
    spout21("W = Wilks' lambda      L = Lawley-Hotelling trace\n");
    dupblnk(27);
    spout21("P = Pillai's trace     R = Roy's largest root\n\n");
    spouttml("                  Source {c |}  Statistic     df   F(df1,    df2) =   F   Prob>F\n");
    seperat(w);
    return brk() ? 1 : 0;
}

// s must point at four strings. name and kind are used only when show is true, so callers may pass
// nullptr otherwise. Line breaks are written before the second and later pieces, and one more
// closes the block.
void mline(const char* name, int kind, const std::string s[4], int df, bool show) {
    outlevs.c_outlev = 1;
    if (show) {
        matdf h;
        matset_f(name, kind, &h);
        static const char letters[] = {'W', 'P', 'L', 'R'};
        for (int i = 0; i < 4; ++i) {
            if (i) spout21("\n");
            outlevs.c_outlev = 1;
            spouttml((stub24(s[i]) + "{c |} ").c_str());
            spout21((std::string(1, letters[i]) + " ").c_str());
            outlevs.c_outlev = 0;
            // A matrix that is absent or not 4 x 6 prints as missing values instead of being read
            // out of range.
            const bool has = h.obj && h.rows == 4 && h.cols == 6;
            auto el = [&](int c) { return has ? matel(h, i, c) : misval; };
            std::string t = num("%8.4f", el(0));
            if (i == 0) {
                char b[16];
                std::snprintf(b, sizeof b, " %6d ", df);
                t += b;
            } else {
                t += std::string(8, ' ');
            }
            // The print order differs from the stored one: df1, df2, F, then the p-value.
            t += num("%7.1f", el(2)) + " " + num("%7.1f", el(3)) + " " + num("%8.2f", el(1)) + num("%7.4f", el(4)) + " ";
            t += el(5) == 1.0 ? 'e' : (i == 3 ? 'u' : 'a');
            spout21(t.c_str());
            outlevs.c_outlev = 1;
        }
    } else if (!s[0].empty()) {
        bool first = true;
        for (int i = 0; i < 4; ++i) {
            if (s[i].empty()) continue;
            if (!first) spout21("\n");
            outlevs.c_outlev = 1;
            // Ten blanks stand in for the letter with its blank and the eight places of the
            // statistic, so df lines up with the tested rows.
            spouttml((stub24(s[i]) + "{c |} " + std::string(10, ' ')).c_str());
            if (first) {
                char b[16];
                std::snprintf(b, sizeof b, " %6d", df);
                outlevs.c_outlev = 0;
                spout21(b);
                outlevs.c_outlev = 1;
            }
            first = false;
        }
    }
    spout21("\n");
}

int manotab(const manovadf& r) {
    const outlev_keeper keep;
    if (r.sstype != 1) return 9325;
    const int dfr = static_cast<int>(estval_get_double("df_r"));
    const int dfm = static_cast<int>(estval_get_double("df_m"));
    const auto names = ano_names(r, true);
    const int w = findstublen(r, names);
    outlevs.c_outlev = 1;
    spout21("\n");
    dupblnk(27);
    spout21("Number of obs =");
    outlevs.c_outlev = 0;
    char nb[32];
    std::snprintf(nb, sizeof nb, "%8d\n", static_cast<int>(estval_get_double("N")));
    spout21(nb);
    if (mprtot(w)) return 1;
    auto label = [](const char* text) {
        std::array<std::string, 4> s;
        s[0] = text;
        return s;
    };
    if (r.nterms >= 2) {
        mline("stat_m", kDmEMatrix, label("Model").data(), dfm, true);
        tseperat();
        mline(nullptr, 0, label("Residual").data(), dfr, false);
        seperat(w);
    }
    bool next = false;
    // E counts from 1 for the names df_1 and stat_1; pos counts from 0 to be compared with the
    // index from ano_errterm.
    int E = 1, pos = 0;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++E, ++pos) {
        if (brk()) return brk();
        std::string s[4];
        manostub(r, off, names, s);
        const int df = static_cast<int>(estval_get_double(("df_" + std::to_string(E)).c_str()));
        const std::string sn = "stat_" + std::to_string(E);
        const int et = ano_errterm(r, off);
        if (et == -2) {
            mline(nullptr, 0, s, df, false);
            seperat(w);
            next = false;
            continue;
        }
        if (next) {
            mline(nullptr, 0, s, df, false);
            seperat(w);
        }
        mline(sn.c_str(), kDmEMatrix, s, df, true);
        if (et == -1) {
            if (r.nterms >= 2) tseperat();
            next = false;
        } else {
            tseperat();
            // True when the next term in the list is the error term of this one. The next round
            // then prints it as an error line beneath this test, and after a rule once more with
            // its own test, unless its code is -2. For term 0 with et = 1, 1 == 0 + 1 holds.
            next = et == pos + 1;
        }
    }
    // A lone term tested against the residual draws no rule inside the loop, so the one above the
    // residual line is drawn here.
    if (r.nterms == 1) tseperat();
    mline(nullptr, 0, label("Residual").data(), dfr, false);
    seperat(w);
    mline(nullptr, 0, label("Total").data(), dfr + dfm, false);
    bseperat(w);
    dupblnk(25);
    outlevs.c_outlev = 1;
    spout21("  e = exact, a = approximate, u = upper bound on F\n");
    return brk();
}

}  // namespace talvo
