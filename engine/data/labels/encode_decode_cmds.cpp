// encode and decode: a string variable to a labelled long variable and a
// labelled numeric variable back to a string variable.
#include "engine/data/labels/encode_decode_cmds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/sort.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Largest code a text may be given: one more would be `.`.
constexpr std::int32_t kLastCode = 2147483620;

// Turns a string variable into a long variable of codes with a value label, and a labelled numeric
// variable back into text. Both commands parse through parse_one, check their options before they
// add the new variable at the end of the dataset, fill it, then copy the source's variable label
// and advance the update counter. encode leaves the filling to encode_doit, which visits the rows
// in order of their text; decode goes through the observations directly. The if and in selection
// is shared state in ifin, set by the parse.
int brk() { return breakcode(); }

// The counter runs from 1 to 32766 and then starts at 1 again, so an advance never leaves it at 0.
void bump_updata() { datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1; }

// The parse shared by both words: one existing variable, if and in, options.
int parse_one(std::int32_t& var) {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_allowed, .oable = perm_allowed,
                              .byable = perm_allowed, .opable = perm_allowed}); rc != 0) return rc;
    if (vlist.lnvar != 1 || vlist.varlist_vr[0] <= 0) return error(103);
    var = vlist.varlist_vr[0];
    return 0;
}

// The generate() name: empty when the option is absent.
std::string generate_name() {
    char buf[kVarNameSize + 2] = "";
    findargn("generate", 1, buf, sizeof buf, 1);
    return buf;
}

}  // namespace

// Needs newvar to exist already and the in range of the caller's parse to be still in ifin. Every
// observation of newvar gets a value unless an error or a break ends the work early.
int encode_doit(std::int32_t strvar, std::int32_t newvar, const char* labname, bool extend) {
    const int idx = addwrkvar(kTypeLong, 1);
    if (idx < 0) return -idx;
    if (vlfind(labname) == nullptr && vlallocate(labname, 0, 0) == nullptr) return vlwhy();

    const double dot = misval_code(0);
    // Rows outside the in range are set to missing here; the next loop covers only the range
    // itself.
    for (std::int32_t j = 1; j <= dataset.nobs; ++j)
        if (j < ifin.nobs1 || j > ifin.nobs2) store(newvar, j, dot);
    std::int32_t n = 0;
    const unsigned char width = dataset.typlist[strvar - 1];
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        // The first n rows of the work variable collect the numbers of the observations to encode.
        // With texts b, a, empty, b they hold 1, 2, 4. Empty strings and unselected rows get
        // missing and are not looked up.
        if (breakpending()) return brk();
        if (selobs(j) && *dtaptr(strvar, j) != '\0') istore(idx, ++n, j);
        else store(newvar, j, dot);
    }
    if (n == 0) return 0;
    // Sorting the observation numbers by their text puts equal texts side by side, so the loop
    // below needs one lookup per distinct text, and new texts enter the label in sorted order. The
    // data rows themselves are not moved.
    if (const int rc = sortvar0(strvar, idx, 1, n); rc != 0) return rc;

    std::string prev;
    bool first = true, unexpected = false;
    double code = dot;
    std::size_t longest = 0;
    char buf[kStrMax + 1];
    for (std::int32_t k = 1; k <= n; ++k) {
        if (breakpending()) return brk();
        const std::int32_t j = idata(idx, k);
        // For a string variable the type value is its width in bytes. A text may fill that width
        // with no terminator, so the bytes are copied and one is added.
        std::memcpy(buf, dtaptr(strvar, j), width);
        buf[width] = '\0';
        if (first || prev != buf) {
            first = false;
            prev = buf;
            longest = std::max(longest, prev.size());
            // The table is found by name for each new text, so no pointer to it is held across
            // vladdcode, which may change it.
            if (vlfindtxt(vlfind(labname), buf, &code) != 0) {
                if (extend) {
                    const vallabdf* t = vlfind(labname);
                    // No code is left past the largest integer a long holds
                    // below the missing values, nor after a labelled missing value.
                    if (t != nullptr && t->n > 0 && vlval(t)[t->n - 1] >= kLastCode) return error(134);
                    const std::int32_t c = vladdcode(labname, buf);
                    if (c == 0) return vlwhy();
                    code = c;
                } else {
                    // The loop does not stop at the first text without a code: the heading is
                    // printed once, then each such text once, and 459 is returned after the last
                    // row.
                    if (!unexpected) errmsgline("Unexpected values encountered:", 0);
                    unexpected = true;
                    errmsgline(prev, 0);
                    code = dot;
                }
            }
        }
        store(newvar, j, code);
    }
    if (unexpected) return 459;
    // The display width is the longest text met, but at least 8: a longest text of 5 bytes gives
    // %8.0g, one of 12 gives %12.0g.
    std::snprintf(dataset.fmtlist[newvar - 1], kFmtSize, "%%%d.0g", static_cast<int>(std::max<std::size_t>(8, longest)));
    return 0;
}

int encode() {
    std::int32_t sv = 0;
    if (const int rc = parse_one(sv); rc != 0) return rc;
    if (!isstrtype(dataset.typlist[sv - 1])) return error(107);
    const std::string gen = generate_name();
    char lab[kVarNameSize + 2] = "";
    findargn("label", 1, lab, sizeof lab, 1);
    const bool extend = findopt("extend", 3, 1) != 0;
    // Without label() the label takes the new variable's name, so noextend is accepted only when a
    // label is named.
    if (lab[0] == '\0' && !extend) return errmsgline("noextend option not allowed without label() option", 198);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (gen.empty()) return errmsgline("option generate() required", 198);

    if (const int rc = addvar(gen.c_str(), kTypeLong); rc != 0) return rc;
    const std::int32_t nv = dataset.nvar;
    const std::string labname = lab[0] != '\0' ? std::string(lab) : gen;
    // Noted before encode_doit can create the table, so that a failure removes only a table made
    // by this run and leaves one that was there before in place.
    const bool existed = vlfind(labname.c_str()) != nullptr;
    if (const int rc = encode_doit(sv, nv, labname.c_str(), extend); rc != 0) {
        if (!existed)
            if (vallabdf* t = vlfind(labname.c_str()); t != nullptr) dmrm(t);
        return rc;
    }
    std::snprintf(dataset.lbllist[nv - 1], kVarNameSize, "%s", labname.c_str());
    i_nvar_eq(nv);
    if (const char* vl = ptrvarlab(dataset.varlist[sv - 1]); vl != nullptr && vl[0] != '\0') putvarlab(nv, vl);
    bump_updata();
    return 0;
}

int decode() {
    std::int32_t v = 0;
    if (const int rc = parse_one(v); rc != 0) return rc;
    if (isstrtype(dataset.typlist[v - 1])) return error(108);
    if (dataset.lbllist[v - 1][0] == '\0') return errmsgline(std::string(dataset.varlist[v - 1]) + " not labeled", 182);
    const std::string labname = dataset.lbllist[v - 1];
    if (vlfind(labname.c_str()) == nullptr) return errmsgline("value label " + labname + " not found", 111);
    const std::string gen = generate_name();
    const int maxlen = findopta("maxlength", 4, kStrMax);
    if (maxlen < 1 || maxlen > kStrMax)
        return errmsgline("maxlength must be between 1 and " + std::to_string(kStrMax), 198);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (gen.empty()) return errmsgline("option generate() required", 198);

    // The lower bound of 1 gives a valid string width even when the longest label is empty. With a
    // longest label of 12 and maxlength(5) the new variable is 5 bytes wide.
    const int longest = std::clamp(vlmaxlen(vlfind(labname.c_str())), 1, static_cast<int>(kStrMax));
    if (const int rc = addvar(gen.c_str(), static_cast<unsigned char>(std::min(maxlen, longest))); rc != 0)
        return rc;
    const std::int32_t nv = dataset.nvar;
    const vallabdf* t = vlfind(labname.c_str());
    std::string text(kVlMaxText + 1, '\0');
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (j < ifin.nobs1 || j > ifin.nobs2) {
            sstore(nv, j, "");
            continue;
        }
        if (breakpending()) return brk();
        text[0] = '\0';
        if (selobs(j)) {
            const double z = talvo_data(v, j);
            // System missing gives an empty string without a lookup, while other missing values
            // are looked up, since they can carry labels. A value for which the lookup returns 0
            // also gives an empty string.
            if (z != misval_code(0) && vlfindzval(t, text.data(), text.size(), z) == 0) text[0] = '\0';
        }
        sstore(nv, j, text.c_str());
    }
    if (const char* vl = ptrvarlab(dataset.varlist[v - 1]); vl != nullptr && vl[0] != '\0') putvarlab(nv, vl);
    bump_updata();
    i_nvar_eq(dataset.nvar);
    return 0;
}

void register_builtins_encode_decode(builtin_binder& b) {
    b.bind("encode", encode);
    b.bind("decode", decode);
}

}  // namespace talvo
