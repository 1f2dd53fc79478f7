// erase (and rm) and dir (and ls): deleting one file, and listing files
// with the system's directory lister run without a shell.
#include "engine/data/erase_dir_cmds.h"

#include <glob.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/frontend.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/base/workdir.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/using_push.h"
#include "engine/net/path_suffix.h"
#include "engine/output/errmsg.h"

namespace talvo {

// Runs two commands on the file name of a parsed using clause. One refuses addresses and
// unreadable names, then hands the file to realfileerase; the other turns the name into an
// argument vector for the front end's nishell_argv hook. Both parse and check options before they
// build the name, so a malformed command ends before any file is touched. The vector takes glob's
// matches, or the specification itself when nothing matches or glob fails.
std::vector<std::string> dir_argv(const std::string& spec, bool wide) {
    std::vector<std::string> argv{"ls", "-F", wide ? "-C" : "-l"};
    if (spec.empty() || spec == " ") return argv;
    // The names that follow are never read as options, whatever they begin with.
    argv.emplace_back("--");
    // Zeroed so that globfree below can run on both branches, even when glob failed before filling
    // it.
    glob_t g{};
    if (::glob(spec.c_str(), GLOB_NOCHECK, nullptr, &g) == 0) {
        for (std::size_t k = 0; k < g.gl_pathc; ++k) argv.emplace_back(g.gl_pathv[k]);
    } else {
        argv.push_back(spec);
    }
    ::globfree(&g);
    return argv;
}

namespace {

int crcerase() {
    std::string hold;
    if (const int rc = parse_pushed_using(hold, perm_required); rc != 0) return rc;
    if (const int rc = chkopt(); rc != 0) return rc;
    char name[500];
    stccpy(name, usingfile.filesp, sizeof name);
    // The "~" is expanded before the default prefix, because dfltprfx leaves a name alone once it
    // begins with a separator.
    prochome(name, sizeof name, 1);
    dfltprfx(name, sizeof name);
    if (pathisurl(name)) return fierr(608, name);
    if (::access(talvo2applefn(name).c_str(), R_OK) == 0) return realfileerase(name, 1);
    return fierr(601, name);
}

int stdircmd() {
    std::string hold;
    if (const int rc = parse_pushed_using(hold, perm_special); rc != 0) return rc;
    const bool wide = findopt("wide", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    char name[500];
    stccpy(name, usingfile.filesp, sizeof name);
    if (name[0] != '\0') dfltprfx(name, sizeof name);
    const std::vector<std::string> args = dir_argv(name, wide);
    std::vector<const char*> argv;
    // These pointers borrow from args, which must stay unchanged until the hook returns.
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    if (frontend().nishell_argv == nullptr) return 704;
    return frontend().nishell_argv(argv.data(), nullptr, nullptr);
}

}  // namespace

void register_builtins_erasedir(builtin_binder& b) {
    b.bind("crcerase", crcerase);
    b.bind("stdircmd", stdircmd);
}

}  // namespace talvo
