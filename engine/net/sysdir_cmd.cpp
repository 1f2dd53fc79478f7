// sysdir: listing the system directories and setting one of them.
#include <cstring>
#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/net_register.h"
#include "engine/net/sysdir.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Implements the sysdir command, which either prints the shared directory buffers or replaces one
// of them. Words are taken one after another from the command line with gettok, so each handler
// goes on where the previous one stopped and itself rejects trailing text. Setting checks
// everything before it writes, so a refused command leaves the directories as they were.
int toolong() { return errmsgline("directory name too long", 198); }

// One line of the listing: blanks and the code word at text level, the
// directory at result level.
int listdir(int blanks, const char* word, const char* dir) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    dupblnk(blanks);
    spout21(word);
    spout21(":  ");
    outlevs.c_outlev = 0;
    spout21(dir);
    return newline();
}

int stsysdir_list() {
    struct line {
        int blanks;
        const char* word;
        const char* dir;
    };
    const line lines[] = {
        {3, "TALVO", sysdirs.sysdir_talvo},       {1, "UPDATES", sysdirs.sysdir_updates},
        {4, "BASE", sysdirs.sysdir_base},         {4, "SITE", sysdirs.sysdir_site},
        {4, "PLUS", sysdirs.sysdir_plus},         {0, "PERSONAL", sysdirs.sysdir_personal},
        {0, "OLDPLACE", sysdirs.sysdir_oldplace},
    };
    int brk = 0;
    for (const line& l : lines) brk = listdir(l.blanks, l.word, l.dir);
    return brk;
}

int stsysdir_set() {
    char name[64];
    stccpy(name, gettok(prsestd), sizeof name);
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    const char* t = gettok(prsefls);
    if (t[0] == '"') ++t;
    if (t[0] == '\0') return error(198);
    if (std::strlen(t) > kSysdirMax) return toolong();
    char dir[kSysdirSize];
    std::strcpy(dir, t);
    // The length check above lets 498 characters through; this one refuses them when they still
    // need a slash.
    if (fixlastchar(dir) != 0) return toolong();
    if (gettok(prsestd)[0] != '\0') return error(198);
    if (std::strcmp(name, "TALVO") == 0) return errmsgline("may not reset TALVO directory", 198);
    // TVBPLUS is accepted here too and sets the same buffer as PLUS, although the listing shows
    // only PLUS.
    char* buf = sysdir_of(name);
    if (buf == nullptr) return gnrnotfound(name);
    // Fits the buffer, because dir holds at most 498 characters plus the terminator by now.
    std::memcpy(buf, dir, std::strlen(dir) + 1);
    return 0;
}

int stsysdir() {
    if (bystate.byvar) return error(190);
    const std::string word = gettok(prsestd);
    if (word.empty()) return stsysdir_list();
    // Any leading part of the word will do: "l", "li", "lis" or "list". By contrast, "set" must be
    // spelled out.
    if (std::strncmp(word.c_str(), "list", word.size()) == 0 && word.size() <= 4) {
        if (gettok(prsestd)[0] != '\0') return error(198);
        return stsysdir_list();
    }
    if (word == "set") return stsysdir_set();
    return error(198);
}

}  // namespace

void register_builtins_sysdir(builtin_binder& b) { b.bind("stsysdir", stsysdir); }

}  // namespace talvo
