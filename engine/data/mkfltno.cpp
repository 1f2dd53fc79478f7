// mkfltno: one field of typed or delimited data to a number, reading text
// through the variable's value label and, when asked, adding it there.
#include "engine/data/mkfltno.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Largest code below the missing values.
constexpr std::int32_t kLastCode = 2147483620;

// The text shown literally inside markup: braces become their character codes.
std::string literal(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '{') out += "{c -(}";
        else if (c == '}') out += "{c )-}";
        else out += c;
    }
    return out;
}

}  // namespace

// Tries the text as a number first, then as an existing label, and only then as a new label, so
// text that reads as a number is never looked up.
int mkfltno(const char* text, double* value, std::vector<vallabdf*>& labels, int listidx, bool automatic,
            std::int32_t obs) {
    std::string t = text;
    const auto b = t.find_first_not_of(" \t");
    t = b == std::string::npos ? "" : t.substr(b, t.find_last_not_of(" \t") - b + 1);
    if (cnvstoz(t.c_str(), value, 1) == 0) return 0;

    std::string key = t;
    // Only an opening quote is dropped; a closing one stays part of the key.
    if (!key.empty() && key[0] == '"') key.erase(0, 1);
    const vallabdf* tab = listidx >= 0 && listidx < static_cast<int>(labels.size())
                              ? labels[static_cast<std::size_t>(listidx)]
                              : nullptr;
    *value = misval_code(0);
    if (tab != nullptr) vlfindtxt(tab, key.c_str(), value);

    const int var = listidx >= 0 && listidx < vlist.lnvar ? realvarlist(listidx) : 0;
    // A value still at missing means that no label matched. An empty key is never added as a
    // label.
    if (*value >= misval_code(0) && automatic && var > 0 && !key.empty()) {
        if (dataset.lbllist[var - 1][0] == '\0') std::snprintf(dataset.lbllist[var - 1], kVarNameSize, "%s", dataset.varlist[var - 1]);
        const vallabdf* cur = vlfind(dataset.lbllist[var - 1]);
        std::int32_t code = 0;
        // The table's last code is taken as its largest. At 2147483620 no further code fits, so
        // code stays 0 and the text is reported as unreadable.
        if (cur == nullptr || cur->n == 0 || vlval(cur)[cur->n - 1] < kLastCode)
            code = vladdcode(dataset.lbllist[var - 1], key.c_str());
        // Runs after any attempt to add, because the caller's table pointers may predate the
        // change.
        deflaba(1, labels);
        if (code != 0) {
            *value = code;
            return 0;
        }
    }
    if (*value < misval_code(0)) return 0;

    std::string msg = "{bf:'" + literal(key) + "' cannot be read as a number";
    if (obs > 0 && var > 0) msg += " for " + std::string(dataset.varlist[var - 1]) + "[" + std::to_string(obs) + "]";
    msg += "}\n";
    spouttmlat(1, msg.c_str());
    // *value is left at the system missing value here.
    return -1;
}

}  // namespace talvo
