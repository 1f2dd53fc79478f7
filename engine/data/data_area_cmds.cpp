// The commands that show and reshape the data area: memory (the report and
// its r() results), _repart, showpoint and sortmapj, and their registration.
#include "engine/data/data_area_cmds.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/data/data_area.h"
#include "engine/kova/vm/kova_values.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The ado-file size limit until the setting exists (units of 1000 bytes).
constexpr double kAdosize = 1000;

// Turns the state of the data area into a printed report and r() results, and passes typed layout
// requests on to repart and sortmapj. The report first collects its amounts, then stores them,
// then prints them line by line through amountline, which formats with commas and writes through
// at_level. The printing helpers share the output level and the text buffer, so each piece is
// written out before the next is formatted, and the report restores the level at its end.
std::string commas(std::int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int k = 0; k < n; ++k) {
        // A comma goes in wherever the digits still to come are a multiple of three: for 1234567
        // that is before the 2 (six left) and before the 5 (three left), giving 1,234,567.
        if (k > 0 && (n - k) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(k)];
    }
    return v < 0 ? "-" + out : out;
}

void at_level(unsigned char level, const char* text, bool markup) {
    // The level stays changed after the call, so a caller has to save it beforehand and put it
    // back, as memrptcmd does.
    outlevs.c_outlev = level;
    if (markup) spouttml(text);
    else spout21(text);
}

// "    label{col 40}" and the amount in 16 columns; with a percentage of
// total when asked ("%10.2f%", or 12 blanks when total is 0).
void amountline(const char* label, std::int64_t amount, std::int64_t total, bool pct) {
    at_level(1, "    ", true);
    at_level(1, label, true);
    at_level(1, "{col 40}", true);
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%16s", commas(amount).c_str());
    at_level(0, outtext.outbuf, false);
    if (pct) {
        if (total != 0)
            std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "  %10.2f%%", 100.0 * static_cast<double>(amount) / static_cast<double>(total));
        else
            std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%12s", "");
        at_level(0, outtext.outbuf, false);
    }
    newline();
}

}  // namespace

int memrptcmd() {
    if (gettok(prsestd)[0] != '\0') return error(198);
    const std::int64_t u = usedwidth();
    const std::int64_t n = dataset.nobs;
    const std::int64_t M_total = dataarea.vlblptr - reinterpret_cast<unsigned char*>(dataset.mapj);
    const std::int64_t M_data = dataarea.cddaptr - reinterpret_cast<unsigned char*>(dataset.mapj);
    const std::int64_t M_dyn = dataarea.vlblptr - dataarea.cddaptr;
    const std::int64_t M_oh = set_cur_fixed();
    const std::int64_t M_matsize = memlimits.cur_matmem;
    std::uint64_t dmcap = 0, dmused = 0;
    dmmemory(&dmcap, &dmused);
    const std::int64_t M_dm = static_cast<std::int64_t>(dmcap) + kova_extra();

    retval_clear();
    const struct {
        const char* name;
        double value;
    } results[] = {
        {"N_cur", static_cast<double>(dataset.maxobs)},   {"N_curmax", static_cast<double>(dataset.tmaxobs)},
        {"k_cur", static_cast<double>(memlimits.maxvar)},   {"w_cur", static_cast<double>(dataset.syslrecl)},
        {"M_total", static_cast<double>(M_total)}, {"M_data", static_cast<double>(M_data)},
        {"M_dyn", static_cast<double>(M_dyn)},     {"size_ptr", 4},
        {"k", static_cast<double>(dataset.nvar)},          {"width", static_cast<double>(u)},
        {"adosize", kAdosize},                     {"matsize", static_cast<double>(memlimits.matsize)},
        {"n_repart", static_cast<double>(dataarea.repart_cnt)}, {"n_shift", static_cast<double>(dataarea.shift_cnt)},
        {"M_oh", static_cast<double>(M_oh)},       {"M_matsize", static_cast<double>(M_matsize)},
        {"M_dm", static_cast<double>(M_dm)},
    };
    // The results are stored before the report starts, so a failed store returns with no part of
    // the table printed and the output level unchanged.
    for (const auto& r : results)
        if (const int rc = retval_set_scalar(r.name, r.value); rc != 0) return error(rc);

    const unsigned char old = outlevs.c_outlev;
    at_level(1, "{col 51}bytes\n", true);
    at_level(1, "{hline 68}\n", true);
    at_level(1, "Details of {cmd:set memory} usage\n", true);
    // The 8 is the two 4-byte map entries of an observation. With 1000 observations of used width
    // 20, overhead is 8000, data 20000 and their sum 28000.
    amountline("overhead (pointers)", n * 8, M_total, true);
    amountline("data", n * u, M_total, true);
    at_level(1, "{col 41}{hline 28}\n", true);
    amountline("data + overhead", n * (u + 8), M_total, true);
    // Free is all the rest of the block, so it includes map entries without an observation and the
    // unused tail of each live record.
    amountline("free", M_total - n * (u + 8), M_total, true);
    at_level(1, "{col 41}{hline 28}\n", true);
    amountline("Total allocated", M_total, M_total, true);
    at_level(1, "{hline 68}\n", true);
    at_level(1, "Other memory usage\n", true);
    // These amounts lie outside the block, so a percentage of M_total would mean nothing and is
    // left out.
    amountline("{cmd:set maxvar} usage", M_oh, M_total, false);
    amountline("{cmd:set matsize} usage", M_matsize, M_total, false);
    amountline("programs, saved results, etc.", M_dm, M_total, false);
    at_level(1, "{col 41}{hline 15}\n", true);
    amountline("Total", M_oh + M_dm + M_matsize, M_total, false);
    at_level(1, "{hline 55}\n", true);
    amountline("Grand total", M_total + M_dm + M_oh + M_matsize, M_total, false);
    outlevs.c_outlev = old;
    return 0;
}

int repartcmd() {
    const char* word = gettok(prsestd);
    const bool bywidth = std::strcmp(word, "width") == 0;
    if (!bywidth && std::strcmp(word, "obs") != 0) return error(198);
    const char* t = gettok(prsestd);
    int sign = 0;
    if (std::strcmp(t, "+") == 0 || std::strcmp(t, "-") == 0) {
        sign = t[0] == '+' ? 1 : -1;
        t = gettok(prsestd);
    }
    int value = 0;  // held to the 32-bit range
    if (cnvstoi(t, &value) != 0) return error(198);
    if (gettok(prsestd)[0] != '\0') return error(198);
    const std::int64_t current = bywidth ? dataset.syslrecl : dataset.maxobs;
    // With a sign the number is a change, without one it is the new size: at width 200, "300" and
    // "+ 100" both give a change of 100. The arithmetic is 64-bit, so the difference of two 32-bit
    // values cannot overflow. A change of 0 makes repart return at once.
    const std::int64_t change = sign != 0 ? sign * static_cast<std::int64_t>(value) : value - current;
    const int rc = bywidth ? repart(change, 0) : repart(0, change);
    return rc != 0 ? error(rc) : 0;
}

int showpointers() {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "SHOWPOINTERS maxobs=%d tmaxobs=%d\n", dataset.maxobs, dataset.tmaxobs);
    if (spout21o()) return 1;
    for (std::int32_t i = 1; i <= dataset.tmaxobs - 2; ++i) {
        // Only breaks in the run are printed, so an identity map shows nothing but the heading.
        // With six entries 0 1 4 5 2 3 the lines are 2 -> 4 and 4 -> 2; entry 3 continues the run
        // from entry 2 and is passed over.
        if (dataset.mapj[i] == dataset.mapj[i - 1] + 1) continue;
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%6d -> %6d\n", i, dataset.mapj[i]);
        if (spout21o()) return 1;
    }
    return 0;
}

// sortmapj: the records put in observation order.
int sortmapj_cmd() { return sortmapj(); }

void register_builtins_data_area(builtin_binder& b) {
    b.bind("memrptcmd", memrptcmd);
    b.bind("repartcmd", repartcmd);
    b.bind("showpointers", showpointers);
    // sortmapj calls error itself when its buffer is refused, so the wrapper bound here hands the
    // code on without reporting it a second time.
    b.bind("sortmapj", sortmapj_cmd);
}

}  // namespace talvo
