// The tabulate and oneway dispatcher and the shared table pieces.
#include "engine/stats/describe/tabulate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/stringpiece.h"
#include "engine/output/textwidth.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/describe/freqtab1.h"
#include "engine/stats/describe/summarize.h"
#include "engine/stats/describe/tab2.h"
#include "engine/stats/describe/tabsumm.h"

namespace talvo {

// Numeric keys in an open-addressing table (linear probing, grown at half
// full); strings in a node map.
struct tbindex {
    // keys and vals run in parallel, and their length is zero or a power of two (64, then
    // doubled), which find_slot relies on to use a bit mask in place of a remainder.
    std::vector<std::uint64_t> keys;
    std::vector<int> vals;  // -1: empty slot
    // Counts filled slots; insert compares it with the table size to keep at least half of the
    // slots empty.
    std::size_t used = 0;
    std::unordered_map<std::string, int> str;

    // Doubles holding small whole numbers have zeros in their low bits (1.0 is
    // 0x3FF0000000000000), so the high bits are folded down first. Masking the raw key would send
    // such values to the same slot.
    static std::size_t hash(std::uint64_t k) noexcept {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    // Returns the slot holding k, or the first empty one on its probe path. The table must be
    // non-empty, and the loop ends because insert keeps free slots. The pointer is into vals and
    // goes stale when grow runs.
    int* find_slot(std::uint64_t k) noexcept {
        const std::size_t mask = keys.size() - 1;
        for (std::size_t h = hash(k) & mask;; h = (h + 1) & mask)
            if (vals[h] < 0 || keys[h] == k) return &vals[h];
    }
    // An absent key ends at an empty slot, whose -1 is then the answer, the same as for a table
    // without storage.
    int find(std::uint64_t k) noexcept { return keys.empty() ? -1 : *find_slot(k); }
    void insert(std::uint64_t k, int v) {
        // Growing comes before the slot is looked up, since it moves the storage. With 64 slots
        // the 33rd key triggers it (2 * 33 > 64); the first key does so on the empty table.
        if (2 * (used + 1) > keys.size()) grow();
        int* slot = find_slot(k);
        // The slot's offset within vals is also its position in keys.
        keys[static_cast<std::size_t>(slot - vals.data())] = k;
        *slot = v;
        ++used;
    }
    // Rehashes the entries into a table twice as large. The nested insert calls cannot grow again,
    // because the old entries fill at most a quarter of the new slots.
    void grow() {
        std::vector<std::uint64_t> ok = std::move(keys);
        std::vector<int> ov = std::move(vals);
        const std::size_t cap = ok.empty() ? 64 : 2 * ok.size();
        keys.assign(cap, 0);
        vals.assign(cap, -1);
        // Reset because insert counts each moved entry again.
        used = 0;
        for (std::size_t i = 0; i < ov.size(); ++i)
            if (ov[i] >= 0) insert(ok[i], ov[i]);
    }
};

void tbindex_deleter::operator()(tbindex* p) const noexcept { delete p; }
tbindex_ptr tbindex_make() { return tbindex_ptr(new tbindex); }

namespace {

// The bits of x as a key under double equality (0 and -0 alike).
inline std::uint64_t numkey(double x) noexcept { return std::bit_cast<std::uint64_t>(x == 0.0 ? 0.0 : x); }

// The type code doubles as the storage width of the string. A value may fill that width without a
// terminating zero, so the length search is bounded by it.
std::string strcell(std::int32_t var, std::int32_t obs) {
    const unsigned char t = dataset.typlist[var - 1];
    const char* p = reinterpret_cast<const char*>(dtaptr(var, obs));
    return std::string(p, strnlen(p, t));
}

// Strict ascending order for the sorts: strings by unsigned bytes, a prefix before the longer
// string ("ab" before "abc"), and numbers by plain comparison, which puts missing values, being at
// or above stmissing, after the others.
bool lower(std::int32_t var, int isstr, std::int32_t a, std::int32_t b) {
    if (isstr) {
        const std::string x = strcell(var, a), y = strcell(var, b);
        return std::memcmp(x.data(), y.data(), std::min(x.size(), y.size())) < 0 ||
               (std::memcmp(x.data(), y.data(), std::min(x.size(), y.size())) == 0 && x.size() < y.size());
    }
    return talvo_data(var, a) < talvo_data(var, b);
}

}  // namespace

int tbuse(int missing, std::int32_t obs, double* w) {
    *w = 0;
    if (!selobs(obs)) return -1;
    if (!missing) {
        // Unless missing values are kept, one empty string or missing number among the listed
        // variables drops the observation.
        for (int i = 0; i < vlist.lnvar; ++i) {
            const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(i)];
            if (isstrtype(dataset.typlist[v - 1])) {
                if (*dtaptr(v, obs) == 0) return -1;
            } else if (!(talvo_data(v, obs) < stmissing)) {
                return -1;
            }
        }
    }
    if (wgt.weclause) {
        const double x = xeq(weprogram(), obs);
        // Missing and zero weights drop the observation silently, while a negative one stops the
        // command. The zero set at the top stays in *w on these paths.
        if (!(x < stmissing) || x == 0.0) return -1;
        if (x < 0) return error(402);
        // Frequency weights must be whole numbers: 2.5 ends with 401, whereas the other weight
        // types accept it.
        if (wgt.wgttype == wgt_fweight && x != std::floor(x)) return error(401);
        *w = x;
    } else {
        *w = 1;
    }
    return breakcode();
}

int tbadd(std::int32_t var, std::int32_t obs, int isstr, std::int32_t* list, int& count, int limit, tbindex* idx) {
    // The lookup precedes the limit test, so values already listed are still found when the list
    // is full.
    if (idx) {
        if (isstr) {
            std::string key = strcell(var, obs);
            if (auto it = idx->str.find(key); it != idx->str.end()) return it->second;
            // count + 1 is the number of entries so far. With a limit of 375 the 375th value is
            // stored at index 374 and the next new one fails, leaving list and count unchanged.
            if (count + 1 >= limit) return -error(134);
            list[++count] = obs;
            idx->str.emplace(std::move(key), count);
        } else {
            // Zero and negative zero compare equal but differ in their bits, so the key is
            // normalized to match the result of the linear search below.
            const std::uint64_t key = numkey(talvo_data(var, obs));
            if (const int k = idx->find(key); k >= 0) return k;
            if (count + 1 >= limit) return -error(134);
            list[++count] = obs;
            idx->insert(key, count);
        }
        return count;
    }
    // Without an index, each stored observation's value is read again and compared, so the cost of
    // a lookup rises with the list.
    if (isstr) {
        const std::string x = strcell(var, obs);
        for (int k = 0; k <= count; ++k)
            if (strcell(var, list[k]) == x) return k;
    } else {
        const double x = talvo_data(var, obs);
        for (int k = 0; k <= count; ++k)
            if (talvo_data(var, list[k]) == x) return k;
    }
    if (count + 1 >= limit) return -error(134);
    list[++count] = obs;
    return count;
}

void tbsrt(std::int32_t var, int isstr, const std::int32_t* list, int* order, int count) {
    for (int k = 0; k <= count; ++k) order[k] = k;
    // The values are distinct, so any sort gives the one ascending order.
    std::sort(order, order + count + 1, [&](int a, int b) { return lower(var, isstr, list[a], list[b]); });
    // order therefore needs room for count + 2 entries. With an empty list (count -1) this writes
    // order[0] = 0.
    order[count + 1] = count + 1;
}

void tbsrtbycnt(std::int32_t var, int isstr, const std::int32_t* list, int* order, int count, const double* counts) {
    for (int k = 0; k <= count; ++k) order[k] = k;
    // Counts 5, 9, 5 put entry 1 first, then entries 0 and 2 by value. The fallback on the value
    // makes the result independent of how the sort treats ties.
    std::sort(order, order + count + 1, [&](int a, int b) {
        if (counts[a] != counts[b]) return counts[a] > counts[b];
        return lower(var, isstr, list[a], list[b]);
    });
    order[count + 1] = count + 1;
}

int tabcomma(int width, double value) {
    // The number is formatted wider than the column so that its commas survive, then stripped of
    // leading blanks and measured. In 10 columns 12,345,678 just fits; 123,456,789 needs 11 and
    // goes to the narrower format instead.
    std::string s = sreforms(width == 11 ? "%13.0gc" : "%12.0gc", value);
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    if (static_cast<int>(s.size()) > width) return reforms(width == 11 ? "%11.0gc" : "%10.0gc", value);
    dupblnk(width - static_cast<int>(s.size()));
    return spout21(s.c_str());
}

int tbreformstr(std::int32_t var, std::int32_t obs, int width) {
    std::string s = strcell(var, obs);
    // The cut comes first because the padding is computed from the text that remains.
    s.resize(textfit(s, width));
    dupblnk(textpad(s, width));
    return spout21(s.c_str());
}

int tabstub(std::int32_t var, int W, const char* title, int T) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    char lab[100];
    getvarlab(var, lab);
    // A variable without a label is shown by its name.
    if (lab[0] == '\0') std::snprintf(lab, sizeof lab, "%s", dataset.varlist[var - 1]);
    const int d = nooflines(lab, W - 1);
    auto stubline = [&](int k) {  // piece k (1-based), or blanks when k < 1
        const std::string p = k >= 1 ? stringpiece(k, W - 1, lab, true) : std::string();
        dupblnk(textpad(p, W - 1));
        spout21(p.c_str());
        spout21(" ");
        spouttml("{c |}");
    };
    if (title == nullptr || title[0] == '\0') {
        for (int k = 1; k <= d; ++k) {
            stubline(k);
            // No newline follows the last stub line, so the caller goes on printing on that same
            // line.
            if (k < d && newline() != 0) return 1;
        }
        return 0;
    }
    const int e = nooflines(title, T - 1);
    const int L = std::max(d, e + 1);
    for (int line = 1; line <= L; ++line) {
        stubline(line - (L - d));
        const int tk = line - (L - 1 - e);
        if (tk >= 1 && tk <= e) {
            const std::string p = stringpiece(tk, T - 1, title, true);
            // Centers the piece within the title width: with T = 20 and a piece 9 columns wide,
            // (19 - 9) / 2 + 1 = 6 blanks precede it.
            dupblnk((T - 1 - textwidth(p)) / 2 + 1);
            spout21(p.c_str());
        }
        if (line < L && newline() != 0) return 1;
    }
    return 0;
}

int tabulate_u(int oneway, unsigned char* resultsflag) {
    if (bystate.byvar != 0) resetopt();
    if (const int rc = parse({.vable = perm_required, .ifable = perm_allowed, .oable = perm_allowed,
                              .wgtable = perm_allowed, .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight,
                              .byable = perm_allowed, .opable = perm_allowed}); rc != 0) return rc;
    // oneway needs exactly two variables, tabulate takes one or two.
    if (vlist.lnvar == 0 || (oneway && vlist.lnvar < 2)) return error(102);
    if (vlist.lnvar > 2) return error(103);
    if (oneway) return tas("", resultsflag);
    char summ[40];
    findargn("summarize", 1, summ, sizeof summ, 1);
    if (summ[0] != '\0') return tas(summ, resultsflag);
    // Reached just for plain frequency tables; the summary tables have already returned, so this
    // default weight type does not apply to them.
    wgtdflt(wgt_fweight);
    if (vlist.lnvar == 1) return tab1(resultsflag);
    return tab2(resultsflag);
}

int tabulate(int oneway) {
    // Starts at 1, so a failure before the table code gets the flag, such as a syntax error, also
    // leads to sum_clear_r.
    unsigned char resultsflag = 1;
    const int rc = tabulate_u(oneway, &resultsflag);
    if (resultsflag) sum_clear_r();
    return rc;
}

void register_builtins_tabulate(builtin_binder& b) { b.bind("tabulate", tabulate); }

}  // namespace talvo
