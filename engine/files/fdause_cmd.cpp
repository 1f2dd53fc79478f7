// fdause: one member of a transport (XPORT) file loaded in place of the
// dataset, with value labels from the formats file "formats.xpf" beside it.
//
//   fdause filename [, clear replace member(name) novallabels]
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/files/preserve.h"
#include "engine/files/text_cmds.h"
#include "engine/files/using_form.h"
#include "engine/files/xport_format.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Replaces the dataset in memory by one member of an XPORT file and attaches value labels from the
// formats file. fdause runs fdause_u through read_replacing; fdause_u opens the file, drops the
// old data and calls load_member, which adds the variables and then fills the observations.
// load_labels comes second because it depends on the label names that load_member has put into the
// dataset. When either loader fails, fdause_u drops what was loaded so far and returns the error
// code.
int load_member(xpfile& f, const std::string& member, bool vallabels) {
    xpmemberdf m;
    if (const int rc = f.find_member(member, m, vallabels); rc) return rc;
    if (m.obslen > 2147483647) return error(1000);
    for (const auto& v : m.vars) {
        if (breakpending()) return 1;
        unsigned char type = kTypeDouble;
        // Kind 0 is a string, whose type number is its width, capped at kStrMax. Every other kind
        // is stored as a double; kind 2 also gets a date format below.
        if (v.kind == 0) {
            type = static_cast<unsigned char>(std::min(v.length, static_cast<int>(kStrMax)));
            if (v.length > kStrMax) {
                const outlev_keeper keep;
                outlevs.c_outlev = 1;
                spout21("note: ");
                spoutnotml(v.name.c_str());
                spout21((" was str" + std::to_string(v.length) + ", now truncated to str244\n").c_str());
            }
        }
        // The lines below reach the new variable through dataset.nvar, so they must follow addvar.
        // Variables are added in file order to an emptied dataset, which is why the store loop can
        // use i + 1 as the variable number.
        if (const int rc = addvar(v.name.c_str(), type); rc) return rc;
        if (!v.label.empty()) putvarlab(dataset.nvar, v.label.c_str());
        if (!v.vlname.empty()) {
            // A label name that chkname refuses ends the whole load, not just the labelling of
            // this variable.
            if (const int rc = chkname(v.vlname.c_str(), 1); rc) return rc;
            std::snprintf(dataset.lbllist[dataset.nvar - 1], kVarNameSize, "%s", v.vlname.c_str());
        }
        if (v.kind == 2) std::strcpy(dataset.fmtlist[dataset.nvar - 1], "%d");
    }
    const std::int64_t n = f.nobs(m);
    if (n > 2147483646) return error(900);
    // The data area must have room for one observation more than the data need. With maxobs 1000
    // and 1500 observations, repartobs is asked for 1500 - 999 = 501.
    if (n > dataset.maxobs - 1)
        if (const int rc = repartobs(n - (dataset.maxobs - 1)); rc) return error(rc);
    char sbuf[kStrMax + 1];
    for (std::int64_t k = 0; k < n; ++k) {
        if (breakpending()) return 1;
        const unsigned char* p = f.obs(m, k);
        const auto j = static_cast<std::int32_t>(k + 1);
        // The count is raised before the values are stored, so observation j already belongs to
        // the dataset when store and sstore address it.
        dataset.nobs = j;
        for (std::size_t i = 0; i < m.vars.size(); ++i) {
            const xpvardf& v = m.vars[i];
            const auto var = static_cast<std::int32_t>(i + 1);
            if (v.kind == 0) {
                std::size_t len = static_cast<std::size_t>(std::min(v.length, static_cast<int>(kStrMax)));
                // Blanks at the end are only the filling of the fixed-width field and are taken
                // off; a field of blanks becomes an empty string.
                std::memcpy(sbuf, p, len);
                while (len > 0 && sbuf[len - 1] == ' ') --len;
                sbuf[len] = '\0';
                sstore(var, j, sbuf);
            } else {
                store(var, j, xpt2ieee(p, v.length));
            }
            // Moves on by the length in the file, not by the bytes kept, so a string cut to
            // kStrMax does not shift the variables after it.
            p += v.length;
        }
    }
    return 0;
}

int notvalid(const std::string& file) {
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    xp_tml("{p}\n" + tmclsafe(file.c_str()) + " is not a valid value label file\n{p_end}\n");
    return 610;
}

// Widens the display formats of the variables labelled by name to its
// longest text.
void widen(const std::string& name, int longest) {
    // The name is empty before the first format has been read. Without this test it would match
    // every numeric variable that has no label.
    if (name.empty()) return;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (name == dataset.lbllist[v - 1] && !isstrtype(dataset.typlist[v - 1])) fixfmt(dataset.fmtlist[v - 1], longest);
}

// Builds the value-label tables from the formats file in the directory of the data file. If no
// variable names a label, the file is not looked for.
int load_labels(const std::string& data) {
    bool any = false;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) any = any || dataset.lbllist[v - 1][0] != '\0';
    if (!any) return 0;
    const std::size_t slash = data.find_last_of("/\\:");
    const std::string dir = slash == std::string::npos ? std::string() : data.substr(0, slash + 1);
    const std::string a = dir + "formats.xpf", b = dir + "FORMATS.xpf";
    xpfile f;
    int rc = f.open(a, true);
    // A result of 610 means that the file was there but is not an XPORT file, which is an error.
    // Any other failure leads to the second spelling of the name.
    if (rc == 610 || rc == 0) {
        if (rc) return errtext("file " + a + " not .xpt format\n", 610);
    } else {
        rc = f.open(b, true);
        // A missing formats file is no reason to refuse the data: the user gets a warning, and the
        // variables keep their label names without tables.
        if (rc && rc != 610) {
            const outlev_keeper keep;
            outlevs.c_outlev = 1;
            xp_tml("{p 0 10}\nWarning:  file " + tmclsafe(data.c_str()) +
                      " contains variables with value\nlabels, but value label file\n" + tmclsafe(a.c_str()) +
                      " or " + tmclsafe(b.c_str()) + " could not be opened\n{p_end}\n");
            return 0;
        }
        if (rc) return errtext("file " + b + " not .xpt format\n", 610);
    }
    xpmemberdf m;
    if (const int r = f.find_member("", m, false); r) return r;
    // A column stays at -1 until it is found. The end and type columns are optional, while the
    // other three are required.
    int ifmt = -1, istart = -1, ilabel = -1, iend = -1, itype = -1;
    std::vector<int> off;
    int at = 0;
    for (std::size_t i = 0; i < m.vars.size(); ++i) {
        const auto& v = m.vars[i];
        // Offsets are recorded for all columns, wanted or not, because each depends on the lengths
        // of those before it.
        off.push_back(at);
        at += v.length;
        const int k = static_cast<int>(i);
        // A column with the right name but the wrong kind or too great a length is not taken, so a
        // required one then counts as absent.
        if (v.name == "fmtname" && v.kind == 0 && v.length <= 8) ifmt = k;
        else if (v.name == "start" && v.kind == 0 && v.length <= 199) istart = k;
        else if (v.name == "label" && v.kind == 0 && v.length <= 40) ilabel = k;
        else if (v.name == "end" && v.kind == 0) iend = k;
        else if (v.name == "type" && v.kind == 0) itype = k;
    }
    if (ifmt < 0 || istart < 0 || ilabel < 0) return notvalid(f.name());
    auto text = [&](const unsigned char* p, int k) {
        std::string s(reinterpret_cast<const char*>(p) + off[static_cast<std::size_t>(k)],
                      static_cast<std::size_t>(m.vars[static_cast<std::size_t>(k)].length));
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
        return s;
    };
    std::string current;
    int longest = 0;
    vallabdf* table = nullptr;
    const std::int64_t n = f.nobs(m);
    for (std::int64_t k = 0; k < n; ++k) {
        if (breakpending()) return 1;
        const unsigned char* p = f.obs(m, k);
        std::string fmt = text(p, ifmt);
        for (auto& c : fmt) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string start = text(p, istart), label = text(p, ilabel);
        // A row may label a single value only. The two columns are compared as text without their
        // filling, so the same number written in two ways is refused too.
        if (iend >= 0 && text(p, iend) != start) {
            const outlev_keeper keep;
            outlevs.c_outlev = 3;
            xp_tml("{p}\nstart and end variables are not identical in " + tmclsafe(f.name().c_str()) + " for " +
                      tmclsafe(fmt.c_str()) + " format;\nvalue label ranges not allowed\n{p_end}\n");
            return 610;
        }
        if (itype >= 0) {
            std::string t = text(p, itype);
            // An empty type is accepted as numeric, as are N and n.
            if (!t.empty() && t != "N" && t != "n") {
                const outlev_keeper keep;
                outlevs.c_outlev = 3;
                xp_tml("{p}\n\"type\" variable not equal to \"N\" in " + tmclsafe(f.name().c_str()) + " for " +
                          tmclsafe(fmt.c_str()) + " format; value labels only\nallowed for numeric variables\n{p_end}\n");
                return 610;
            }
        }
        if (fmt != current) {
            // Must run before current and longest are reset, since both still describe the format
            // just finished.
            widen(current, longest);
            // The rows of one format must stand together. If a format comes back after another
            // one, vlfind finds the table made earlier and the file is refused.
            if (fmt.empty() || fmt.size() > 8 || chkname(fmt.c_str(), 0) != 0 || vlfind(fmt.c_str()))
                return notvalid(f.name());
            table = vlallocate(fmt.c_str(), 0, 0);
            if (!table) return vlwhy();
            current = fmt;
            longest = 0;
        }
        double value = 0;
        if (cnvstoz(start.c_str(), &value, 1) != 0 || vlable(1, value) != 0) return notvalid(f.name());
        // A negative result carries the place for the new entry as its complement: -3 means
        // position 2. A value already in the table keeps its first text.
        if (const int pos = vlfindval(table, nullptr, 0, value); pos < 0) {
            vallabdf* grown = vladdlab(table, ~pos, label.c_str(), value);
            if (!grown) return vlwhy();
            // Adding an entry may return a different table pointer, so the old one must not be
            // used afterwards.
            table = grown;
        }
        longest = std::max(longest, static_cast<int>(label.size()));
    }
    // The loop widens a format only when the next one begins, so the last one is done here.
    widen(current, longest);
    return 0;
}

int fdause_u() {
    std::string line;
    if (const int rc = parse_file_line(line); rc != 0) return rc;
    bool clear = findopt("clear", 5, 0) == 1;
    if (!clear) clear = findopt("replace", 7, 0) == 1;
    char member[40] = {};
    findargn("member", 1, member, 33, 1);
    if (std::strlen(member) > 8) member[0] = '\0';
    const bool vallabels = findopt("vallabels", 3, 1) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    // Unsaved changes stop the command with error 4 before the file is opened, so the data stay
    // untouched.
    if (!clear && datastate.updata) return error(4);
    dflttype("xpt");
    const std::string fname = usingfile.filesp;
    xpfile f;
    // A file that opens replaces the data, even when its content is refused
    // (fdause then puts the data back: read_replacing).
    const int orc = f.open(fname, false);
    if (orc && !f.opened()) return orc;
    drop_all(1);
    if (orc) return orc;
    if (const int rc = load_member(f, member, vallabels); rc) {
        drop_all(1);
        return rc;
    }
    if (vallabels)
        if (const int rc = load_labels(fname); rc) {
            drop_all(1);
            return rc;
        }
    // Counts one change and goes back to 1 instead of 0, since 0 would mean that nothing has
    // changed: 32765 becomes 32766, and 32766 becomes 1.
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
    return 0;
}

}  // namespace

int fdause() {
    const int rc = read_replacing(true, fdause_u);
    // Set whatever the result, because a failed load can also leave a different number of
    // variables.
    dataset.i_nvar = dataset.nvar;
    return rc;
}

void register_builtins_fdause(builtin_binder& b) { b.bind("fdause", fdause); }

}  // namespace talvo
