// The version command with its messages about versions this executable
// cannot run.
#include "engine/lang/version_cmd.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/macros.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// The addresses of the links in the messages about newer versions.
constexpr const char* kSiteUrl = "https://www.talvo.org/";
constexpr const char* kUpdateUrl = "https://www.talvo.org/updates/";

// A version held times 100 as text: 900 "9.0", 1010 "10.1", 1005 "10.05".
std::string vertext(int version) {
    char buf[sizeof outtext.outbuf];
    if (version % 100 == 0) {
        std::snprintf(buf, sizeof buf, "%d.0", version / 100);
        return buf;
    }
    safereforms(buf, "%11.0g", version / 100.0);
    const char* b = skipblnk(buf);
    return trimblnk(const_cast<char*>(b));
}

// The version number typed: one or two digits, optionally a period and one
// or two more. The value times 100, or -1 when it is no such number.
int readver(const char* t) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int whole = 0;
    int n = 0;
    // Only the first two digits are taken into the value, so a long run of
    // digits is refused without overflowing it.
    for (; digit(t[n]); ++n)
        if (n < 2) whole = whole * 10 + (t[n] - '0');
    if (n < 1 || n > 2) return -1;
    if (t[n] == '\0') return whole * 100;
    if (t[n] != '.') return -1;
    const char* f = t + n + 1;
    if (!digit(f[0])) return -1;
    if (f[1] == '\0') return whole * 100 + (f[0] - '0') * 10;
    if (!digit(f[1]) || f[2] != '\0') return -1;
    return whole * 100 + (f[0] - '0') * 10 + (f[1] - '0');
}

// Restores one character of the command line when it goes out of scope.
class charpatch {
public:
    explicit charpatch(char* at) : at_(at), was_(at ? *at : '\0') {
        if (at_) *at_ = '\0';
    }
    ~charpatch() {
        if (at_) *at_ = was_;
    }
    charpatch(const charpatch&) = delete;
    charpatch& operator=(const charpatch&) = delete;

private:
    char* at_;
    char was_;
};

bool tokis(const char* t, const char* s) { return std::strcmp(t, s) == 0; }

// Prints text at the error level.
void errtext(const char* text) {
    outlevs.c_outlev = 3;
    spout21(text);
}

// While a block is skipped, a command after a colon is still handed to the
// dispatcher so that the block structure stays right.
int vercmd_skipping() {
    char* colon = std::strchr(tokstate.c_ptr, ':');
    if (colon == nullptr) return 0;
    settok(colon + 1);
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    return selreq();
}

// version #, options: settles the missing-value switch and the born date;
// then runs the command after a colon, or sets the version.
int vercmd_options(int version) {
    char* colon = std::strchr(tokstate.c_ptr, ':');
    int modern = version >= 800 ? 1 : 0;
    {
        const charpatch cut(colon);
        ungettok();  // the comma
        if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed,
                                  .oable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
        if (findopt("missing", 3, 0) == 1) modern = verstate.mvmodern;
        char born[81];
        findargn("born", 4, born, sizeof born, 80);
        if (optl.lastio != 0) {
            const double want = stdate(born, "dmy", misval);
            if (!(want < misval)) {
                errtext("\"");
                spout21(born);
                spout21("\" invalid date\n");
                return 198;
            }
            const double have = stdate(borndate, "dmy", misval);
            if (have < misval && want > have) {
                errtext("you must update the Talvo executable to run this program\n");
                updatemsg(0);
                return 9;
            }
        }
    }
    if (colon != nullptr) {
        settok(colon);
        gettok(prsestd);
        return versioncolon(version, modern);
    }
    verstate.vernum = static_cast<std::int16_t>(version);
    verstate.mvmodern = static_cast<unsigned char>(modern);
    return 0;
}

}  // namespace

// --- version -------------------------------------------------------------------------

int prver(int version) { return spout21(vertext(version).c_str()); }

int updatemsg(int version) {
    spouttml("{p 5 5 2}\nA free update");
    if (version != 0) spouttml((" to version " + vertext(version)).c_str());
    spouttml(" is available; type {talvo update} and follow\nthe instructions, or visit\n");
    spouttml((std::string("{browse \"") + kUpdateUrl + "\"}.\n").c_str());
    spouttml("If you are not connected to the Internet,\ncontact the Talvo developers to obtain\n");
    return spouttml("the latest version.\n{p_end}\n");
}

int badver(int version) {
    errtext("this is version ");
    prver(kVersionMax);
    spout21(" of Talvo; it cannot run version ");
    prver(version);
    spout21(" programs\n");
    if (version > kVersionMax && version < 1100) {
        updatemsg(version);
    } else {
        spouttml("{p 5 5 2}\nYou can purchase the latest version of Talvo by visiting\n");
        spouttml((std::string("{browse \"") + kSiteUrl + "\"}.\n{p_end}\n").c_str());
    }
    return 9;
}

int versioncolon(int version, int modern) {
    if (!tokis(tokstate.token, ":")) return error(198);
    const std::int16_t oldver = verstate.vernum;
    const unsigned char oldmodern = verstate.mvmodern;
    verstate.vernum = static_cast<std::int16_t>(version);
    verstate.mvmodern = static_cast<unsigned char>(modern);
    stccpy(curcmd.cmd, gettok(prsestd), sizeof curcmd.cmd);
    const int rc = selreq();
    verstate.vernum = oldver;
    verstate.mvmodern = oldmodern;
    return rc;
}

int vercmd() {
    if (!cmdloop.procflg) return vercmd_skipping();
    const char* t = gettok(prsenum);
    if (t[0] == '\0') {
        killus();
        macstate.usresult[1] = verstate.vernum / 100.0;
        outlevs.c_outlev = 1;
        spout21("version ");
        prver(verstate.vernum);
        if (verstate.vernum < 800 && verstate.mvmodern) spout21(" (with modern treatment of missing values)");
        return spout21("\n");
    }
    const int version = readver(t);
    if (version < 0) return error(198);
    if (version < kVersionMin || version > kVersionMax) return badver(version);
    t = gettok(prsestd);
    if (t[0] == '\0') {
        verstate.vernum = static_cast<std::int16_t>(version);
        verstate.mvmodern = version >= 800 ? 1 : 0;
        return 0;
    }
    if (tokis(t, ":")) return versioncolon(version, version >= 800 ? 1 : 0);
    if (tokis(t, ",")) return vercmd_options(version);
    return error(198);
}

void register_builtins_version(builtin_binder& b) {
    b.bind("vercmd", vercmd);
}

}  // namespace talvo
