// outsheet: variables of the data in memory written to a delimited text
// file, one line per observation, optionally under a line of names.
#include "engine/data/outsheet_cmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/base/results.h"
#include "engine/data/dataset.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/vallab.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/replace_file.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/logs.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/output/talvo_write.h"

namespace talvo {

namespace {

// Lines are gathered here and written in large pieces; the bytes written
// are those of the lines, whatever the piece size.
struct sheetwriter {
    int fd;
    std::string name;
    std::string pending;
    bool failed = false;
    static constexpr std::size_t kFlushAt = 1 << 16;

    void flush() {
        if (failed || pending.empty()) return;
        const long n = talvo_write(fd, pending.data(), static_cast<long>(pending.size()));
        if (n != static_cast<long>(pending.size())) failed = true;
        pending.clear();
    }
    void put(const std::string& s) {
        pending += s;
        if (pending.size() >= kFlushAt) flush();
    }
};

}  // namespace

bool lreforml(int var, std::int32_t obs, bool quote, const vallabdf* vl, std::string& out) {
    char pfmt[kFmtSize + 8];
    portablefmt(pfmt, dataset.fmtlist[var - 1]);
    if (isstrtype(dataset.typlist[var - 1])) {
        char buf[kStrMax + 1];
        stalvo_data(var, obs, buf);
        out = quote ? "\"" + std::string(buf) + "\"" : std::string(buf);
        return false;
    }
    const double z = talvo_data(var, obs);
    if (z == misval_code(0)) {
        out.clear();
        return true;
    }
    if (vl != nullptr) {
        // A label text may be far longer than any formatted number.
        std::string text(kVlMaxText + 1, '\0');
        if (vlfindzval(vl, text.data(), text.size(), z) != 0) {
            text.resize(std::strlen(text.c_str()));
            out = quote ? "\"" + text + "\"" : text;
            return false;
        }
    }
    out = sreforms(pfmt, z);
    const auto b = out.find_first_not_of(' ');
    out = b == std::string::npos ? "" : out.substr(b);
    return false;
}

int outsheet_u(std::vector<vallabdf*>& labels) {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .uable = perm_required, .opable = perm_allowed}); rc != 0) return rc;
    const bool label = findopt("label", 1, 1) != 0;
    const bool comma = findopt("comma", 1, 0) == 1;
    char dl[8] = "";
    findargasis("delimiter", 5, dl, sizeof dl);
    std::string delim = dl;
    if (delim.size() >= 2 && delim.front() == '"' && delim.back() == '"') delim = delim.substr(1, delim.size() - 2);
    const bool names = findopt("names", 1, 1) != 0;
    const bool quote = findopt("quote", 1, 1) != 0;
    const bool replace = findopt("replace", 7, 0) == 1;
    if (comma && !delim.empty()) return errmsgline("both comma and delimiter() not allowed", 198);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (dl[0] != '\0' && delim.size() != 1) return invalid("delimiter()");
    const char sep = !delim.empty() ? delim[0] : comma ? ',' : '\t';

    std::vector<int> vars;
    for (int i = 0; i < vlist.lnvar; ++i) {
        const int v = vlist.varlist_vr[static_cast<std::size_t>(i)];
        if (v > 0 && (vlist.vrange || !is_hidden_marker(varlist[v - 1]))) vars.push_back(v);
    }
    if (label)
        if (const int rc = deflaba(1, labels); rc != 0) return rc;
    labels.resize(static_cast<std::size_t>(vlist.lnvar), nullptr);

    dflttype("out");
    const std::string fname = filesp;
    if (const int rc = replace_check(filesp, replace, 0); rc != 0) return rc;
    replacefile out;
    const int fd = out.open(fname, 0u);
    if (fd < 0) return -fd;
    const dpc_off keep_dpc;
    sheetwriter w{fd, fname, {}};
    const std::string eol(eolchar, static_cast<std::size_t>(szeolchar));
    // A failure or a break leaves the file that was there before, and no
    // temporary file.
    auto fail = [&](int rc) {
        out.abandon();
        return rc == 699 ? fierr(699, fname.c_str()) : rc;
    };
    if (names) {
        std::string line;
        for (std::size_t k = 0; k < vars.size(); ++k) {
            if (k > 0) line += sep;
            line += varlist[vars[k] - 1];
        }
        w.put(line + eol);
        w.flush();
        if (w.failed) return fail(699);
    }
    std::string line, cell;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        if (breakpending()) return fail(static_cast<int>(breakflags.stopflag.load()));
        if (!selobs(j)) continue;
        line.clear();
        std::size_t e = 0;
        for (int i = 0; i < vlist.lnvar; ++i) {
            const int v = vlist.varlist_vr[static_cast<std::size_t>(i)];
            if (v <= 0 || (!vlist.vrange && is_hidden_marker(varlist[v - 1]))) continue;
            lreforml(v, j, quote, labels[static_cast<std::size_t>(i)], cell);
            if (e++ > 0) line += sep;
            line += cell;
        }
        line += eol;
        w.put(line);
        if (w.failed) return fail(699);
    }
    w.flush();
    if (w.failed) return fail(699);
    return out.commit(false, 699);
}

int outsheet() {
    std::vector<vallabdf*> labels;
    return outsheet_u(labels);
}

void register_builtins_outsheet(builtin_binder& b) { b.bind("outsheet", outsheet); }

}  // namespace talvo
