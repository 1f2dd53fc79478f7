// Stand-in for the option collector: records where each option starts.
#include "engine/lang/options_standin.h"

#include "engine/core/interp.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {
bool is_char_token(const char* t, char c) { return t[0] == c && t[1] == '\0'; }
}  // namespace

// The count starts at 1 because the caller has already read the opening parenthesis. For the text
// a(b)c) the level goes to 2, back to 1 and then to 0, so the token position ends after the last
// character.
int moveto_opt_arg_end() {
    char* p = c_ptr;
    int level = 1;
    while (*p != '\0') {
        if (*p == '"') {
            // Skipping the string whole keeps a parenthesis inside quotes out of the count.
            p = psimplequotes(p, nullptr);
            continue;
        }
        if (p[0] == '`' && p[1] == '"') {
            p = pcompoundquotes(p, nullptr);
            continue;
        }
        if (*p == '(') {
            ++level;
        } else if (*p == ')' && --level == 0) {
            settok(p + 1);
            return 0;
        }
        ++p;
    }
    settok(p);
    return required(")");
}

int proption() {
    if (opable == 3) return notalow("options");
    const char* t = gettok(prseopt);
    while (t[0] != '\0' && !is_char_token(t, ',')) {
        if (noptn >= kMaxOptions) return error(1003);
        // The recorded start is that of the name token just read, so a later pass can read the
        // option again from its name.
        optlist[noptn] = lc_ptr != nullptr ? lc_ptr : c_ptr;
        optavbl[noptn] = 0;
        ++noptn;
        t = gettok(prseopt);
        if (is_char_token(t, '(')) {
            if (const int rc = moveto_opt_arg_end(); rc != 0) return rc;
            t = gettok(prseopt);
        }
    }
    return 0;
}

}  // namespace talvo
