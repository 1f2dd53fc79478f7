// printer: shows (query) and defines or removes (define) the printers that
// translate prints through: a name, an output format and a print command.
#include <cstring>
#include <string>

#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/trsettings.h"

namespace talvo {

namespace {

std::string pad(const std::string& s, std::size_t n) { return s + std::string(s.size() < n ? n - s.size() : 0, ' '); }

void heading() {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    newline();
    spout21("printer        format    command\n");
    spouttml("{hline 70}");
    newline();
}

void prow(const printerdf& p) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(pad(p.name, 15).c_str());
    outlevs.c_outlev = 0;
    spout21((pad(p.fmt, 10) + p.command).c_str());
    newline();
}

int query() {
    const std::string name = gettok(prsestd);
    if (const int rc = vereol(1); rc != 0) return rc;
    if (!name.empty()) {
        for (const auto& p : trsettings.printers) {
            if (p.inuse && name == p.name) {
                retval_clear();
                heading();
                prow(p);
                retval_set_local("suffix", p.fmt);
                retval_set_local("command", p.command);
                return 0;
            }
        }
        return errmsgline("printer " + name + " not found", 111);
    }
    bool any = false;
    for (const auto& p : trsettings.printers) any = any || p.inuse;
    if (!any) return errtext("no printer defined\n", 111);
    heading();
    for (const auto& p : trsettings.printers)
        if (p.inuse) prow(p);
    return 0;
}

int define() {
    const std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    const std::string fmt = gettok(prsestd);
    if (fmt.empty()) {
        if (const int rc = vereol(1); rc != 0) return rc;
        for (auto& p : trsettings.printers) {
            if (p.inuse && name == p.name) {
                p.inuse = 0;
                break;
            }
        }
        return 0;
    }
    if (fmt != "ps" && fmt != "txt") return errtext("invalid format: " + fmt + "\n", 198);
    const std::string cmd = gettok(prsestd);
    if (cmd.empty()) return error(198);
    if (cmd[0] != '"') return errtext("\"\" required in specifing print command\n", 198);
    const std::string command = cmd.substr(1);
    if (command.find('@') == std::string::npos) return errtext("\"@\" required in specifing print command\n", 198);
    if (const int rc = vereol(1); rc != 0) return rc;
    if (name.size() > 32 || command.size() > 245) return error(198);
    for (auto& p : trsettings.printers) {
        if (!p.inuse || name == p.name) {
            p.inuse = 1;
            stccpy(p.name, name.c_str(), sizeof p.name);
            stccpy(p.fmt, fmt.c_str(), sizeof p.fmt);
            stccpy(p.command, command.c_str(), sizeof p.command);
            return 0;
        }
    }
    return errtext("too many printers defined\n", 134);
}

}  // namespace

// `printer` query [name] | define name [format "command"]
int printer_cmd() {
    const std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (abbrev(sub, "query", 1)) return query();
    if (abbrev(sub, "define", 3)) return define();
    return notalow(sub.c_str());
}

void register_builtins_printer(builtin_binder& b) { b.bind("printer_cmd", printer_cmd); }

}  // namespace talvo
