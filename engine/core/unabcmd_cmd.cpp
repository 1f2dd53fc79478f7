// The unabcmd command: an abbreviated command name expanded into r(cmd).
#include "engine/core/unabcmd.h"

#include <cstring>
#include <string>

#include "engine/core/autoload.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Turns an abbreviated command word into its full name and leaves it in r(cmd). The word is read
// from the token stream, checked as a name, then looked up among the built-ins, the estimation
// commands and the ado-files in that order. A malformed word or a second word answers 198, and a
// word that none of the lookups knows answers 111.
int invalid_cmdname(const std::string& what) {
    spoutat(3, (what + " is an invalid command name\n").c_str());
    return 198;
}

int setcmd(const char* full) {
    if (const int rc = retval_set_local("cmd", full); rc != 0) return rc;
    return 0;
}

// Estimation commands whose built-in form carries a leading underscore,
// tried by their full names.
struct estname {
    const char* word;
    int minimum;
};
constexpr estname kEstNames[] = {
    {"cnreg", 3}, {"logit", 4}, {"mlogit", 4}, {"ologit", 4}, {"oprobit", 5},
    {"probit", 4}, {"regress", 3}, {"tobit", 3},
};

}  // namespace

std::string unabbreviate_cmd(const std::string& word) {
    // The first match wins, so a built-in hides an estimation command or ado-file that the same
    // word would also reach.
    if (const char* full = findbuiltin(word.c_str())) return full;
    for (const estname& e : kEstNames)
        if (cmdcmp(word.c_str(), e.word, e.minimum)) return e.word;
    char path[kAdoPathBuf];
    // An ado-file must match the word as typed, so the word itself is the full name.
    if (srchado(word.c_str(), "ado", 1, path, sizeof path)) return word;
    return {};
}

int unabcmd() {
    const std::string word = gettok(prsestd);
    // Results are cleared before the checks, so a refused word does not leave the caller reading
    // an earlier r(cmd).
    retval_clear();
    if (word.empty()) return error(198);
    // The single "." would not need to pass as a name: it is let through here and answered with
    // itself below, without a lookup.
    if (word != "." && chkname(word.c_str(), 0) != 0) return invalid_cmdname(word);
    if (const std::string second = gettok(prsestd); !second.empty())
        return invalid_cmdname("\"" + word + " " + second + "\"");
    if (word == ".") return setcmd(".");
    if (const std::string full = unabbreviate_cmd(word); !full.empty()) return setcmd(full.c_str());
    spoutat(3, ("command " + word + " not found as either built-in or ado-file\n").c_str());
    return 111;
}

void register_builtins_unabcmd(builtin_binder& b) {
    b.bind("unabcmd", unabcmd);
}

}  // namespace talvo
