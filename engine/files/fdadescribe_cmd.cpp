// fdadescribe: what a transport (XPORT) file holds, member by member,
// without loading it: observations (counted from the data), variables,
// size in memory, and the variables' kinds, value-label names and labels.
//
//   fdadescribe filename [, member(name)]
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/files/text_cmds.h"
#include "engine/files/using_form.h"
#include "engine/files/xport_format.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Prints a description of one named member or of each member of a transport file, and leaves
// counts and sizes as stored results. fdadescribe_u parses the command, opens the file and hands
// members to describe_member, which builds the heading, lists the variables and sets the results.
// Text taken from the file goes through tmclsafe before it is printed as markup. A nonzero code
// ends the command at once, and fdadescribe then calls killus.
std::string commas(double v) {
    const char* p = sreforms("%16.0fc", v);
    return p ? std::string(p) : std::string();
}

// Text from the file shown at result level, never read as markup.
std::string res(const std::string& s) { return "{res}" + tmclsafe(s.c_str()) + "{txt}"; }

int describe_member(const xpfile& f, const xpmemberdf& m) {
    if (m.obslen > 2147483647) return error(1000);
    const std::int64_t n = f.nobs(m);
    double width = 0;
    // Strings count at most 244 bytes and every other kind 8, with 4 more per observation below.
    // One 10-byte string and two numbers give 26 + 4 = 30, so 100 observations make 3000.
    for (const auto& v : m.vars) width += v.kind == 0 ? std::min(v.length, 244) : 8;
    const double size = static_cast<double>(n) * (width + 4);
    std::string t = "{txt}\n{p}\ndata from\n" + res(f.name()) + ",\nmember(" + res(m.name) + ")\n{p_end}\n";
    t += "  obs: " + res(commas(static_cast<double>(n))) + std::string(13, ' ') + tmclsafe(m.stamp.c_str()) + "\n";
    t += " vars: " + res(commas(static_cast<double>(m.vars.size())));
    if (!m.stamp.empty()) t += std::string(13, ' ') + "(date shown exactly as recorded in file)";
    t += "\n size: " + res(commas(size)) + "\n";
    t += "{hline 76}\nvariable    variable     value\n  name        type       label      variable label\n{hline 76}\n";
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    xp_tml(t);
    // Indexed by kind; entry 0 is blank because strings are handled apart, and kinds outside 1 to
    // 4 print as unknown.
    static const char* kKinds[] = {"", "numeric", "date", "time", "datetime"};
    for (const auto& v : m.vars) {
        std::string l = res(v.name) + "{col 13}";
        if (v.kind == 0) l += "str" + std::to_string(std::min(v.length, 244));
        else l += v.kind >= 1 && v.kind <= 4 ? kKinds[v.kind] : "unknown";
        if (!v.vlname.empty()) l += "{col 25}" + tmclsafe(v.vlname.c_str());
        if (!v.label.empty()) l += "{col 37}" + res(v.label);
        xp_tml(l + "\n");
        // A break returns before the results below are set.
        if (breakpending()) return 1;
    }
    spouttml("{hline 76}\n");
    // Set anew for each member, so after a whole library the values are those of the last one.
    retval_set_scalar("N", static_cast<double>(n));
    retval_set_scalar("k", static_cast<double>(m.vars.size()));
    retval_set_scalar("size", size);
    return 0;
}

int fdadescribe_u() {
    std::string line;
    if (const int rc = parse_file_line(line); rc != 0) return rc;
    char member[40] = {};
    // Fetched before chkopt, which closes the option parsing.
    findargn("member", 1, member, 33, 1);
    // A name longer than 8 characters is dropped, and the command then describes all members.
    if (std::strlen(member) > 8) member[0] = '\0';
    if (const int rc = chkopt(); rc != 0) return rc;
    dflttype("xpt");
    xpfile f;
    if (const int rc = f.open(usingfile.filesp, false); rc) return rc;
    killus();
    xpmemberdf m;
    if (member[0] != '\0') {
        if (const int rc = f.find_member(member, m, false); rc) return rc;
        return describe_member(f, m);
    }
    std::string names;
    int count = 0;
    for (;;) {
        const int rc = f.next_member(m, false);
        // Negative means no more members, positive is an error to pass on, and 0 means m has been
        // filled.
        if (rc < 0) break;
        if (rc > 0) return rc;
        killus();
        if (const int r = describe_member(f, m); r) return r;
        ++count;
        // Stops adding names when the list nears the macro length limit. Members are still
        // described and counted, so n_members can exceed the number of names in the list.
        if (static_cast<int>(names.size()) + 15 <= curcmd.macrolen) names += (names.empty() ? "" : " ") + m.name;
        if (breakpending()) return 1;
    }
    // A file that opens but holds no member is an error, not an empty listing.
    if (count == 0) return errtext(".xpt library contains no members\n", 612);
    retval_set_scalar("n_members", count);
    return retval_set_local("members", names.c_str());
}

}  // namespace

int fdadescribe() {
    const int rc = fdadescribe_u();
    if (rc) killus();
    return rc;
}

void register_builtins_fdadescribe(builtin_binder& b) { b.bind("fdadescribe", fdadescribe); }

}  // namespace talvo
