// The legacy graph command word: `graph7`, `gr7`, `graph` under version 7
// (flag 1) and `plot` (flag 0), which draws the text-mode plot while set
// plot is on. It recalls the last graph's arguments, adds the hidden work
// variables, saves the graph drawn to the file of saving() and hands the
// line to the graph type its options name; under by, each group's graph
// comes after a --more-- pause.
#include <cstring>
#include <string>

#include "engine/core/base/bystate.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/runstate.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/core/review.h"
#include "engine/data/dataset.h"
#include "engine/data/file_open.h"
#include "engine/graph/gdl.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_opts.h"
#include "engine/graph/legacy/legacy_using.h"
#include "engine/graph/legacy/textplot.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Keeps the arguments of a command that has some as a named object of the
// last-command type; recalls them into the command line when there are
// none. 198 when the recalled line would not fit the command-line buffer.
int lastcmd(const char* name) {
    const char* rest = peektok_chr();
    if (*rest != '\0') {
        if (void* old = dmfind0(name, kDmLastCommand); old != nullptr) dmrm(old);
        const std::size_t len = std::strlen(rest) + 1;
        dmsave(name, kDmLastCommand, static_cast<int>(len), rest, len);
        return 0;
    }
    int length = 0;
    const char* stored = static_cast<const char*>(dmfind(name, kDmLastCommand, &length));
    if (stored == nullptr) return 0;
    const std::string line = std::string(name) + " " + stored;
    if (line.size() + 1 > static_cast<std::size_t>(curcmd.conslen)) return error(198);
    std::memcpy(curcmd.console, line.c_str(), line.size() + 1);
    if (pgmrun.runprog == 0) rollin(curcmd.console);
    settok(curcmd.console + std::strlen(name) + 1);
    return 0;
}

using graphfn = int (*)();

// The drawing routine of the graph type the options name: the twoway graph
// by default, the histogram for a list of one variable.
graphfn graphtype() {
    if (findopt("twoway", 1, 0) == 1) return sp2;
    static const struct {
        const char* name;
        int min;
        graphfn draw;
    } kTypes[] = {{"oneway", 1, sp1}, {"matrix", 1, spm}, {"box", 1, spbo},      {"bar", 2, spba},
                  {"pie", 1, sppi},   {"star", 2, spst},  {"histogram", 2, sphi}};
    for (const auto& t : kTypes)
        if (findopt(t.name, t.min, 0) == 1) return t.draw;
    return vlist.lnvar == 1 ? sphi : sp2;
}

// The saving() option when no graph is open: the graph file is created and
// written while the graph is drawn; *name its name, empty without one.
int opensaving(std::string* name) {
    name->clear();
    if (levelstate.gstate != 0) return 0;
    char path[500] = {};
    const int how = findusg(2, path, 1);
    if (how == 0) return optl.lastio != 0 ? error(198) : 0;
    if (bystate.byvar != 0) return error(190);
    if (const int rc = gci_startsave(path, how == 2); rc != 0) return rc;
    *name = gcistate.GPHname;
    return 0;
}

// graph7 using: the stored graph files named, side by side under common
// titles.
int graphusing() {
    tokposdf files;
    stattok(&files);
    int n = 0;
    for (;;) {
        gusefiledf f;
        const int rc = getnxtfi(&f);
        if (rc < 0) break;
        if (rc != 0) return rc;
        ++n;
    }
    prspermdf perm{.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed, .opable = perm_allowed};
    if (const int rc = parse(perm); rc != 0) return rc;
    if (const int rc = splot_getxysize(&graphsize.xsize, &graphsize.ysize); rc != 0) return rc;
    titlesdf titles;
    scpttl(&titles);
    const int margin = findopta("margin", 1, 0);
    if (const int rc = chkrange("margin()", margin, 0, 50); rc != 0) return rc;
    std::string savename;
    if (const int rc = opensaving(&savename); rc != 0) return rc;
    int rc = chkopt();
    if (rc == 0) rc = spus(n, files, margin, titles);
    if (!savename.empty()) {
        const int src = gci_endsave(rc != 0);
        if (rc == 0) rc = src;
    }
    return rc;
}

int drawgraph() {
    addwrkvar(0, 0);
    const int idx = addwrkvar(kTypeLong, 1);
    const int bandv = addwrkvar(kTypeLong, 0);
    if (idx < 0) return -idx;
    if (bandv < 0) return -bandv;
    splotvars.idx = idx;
    splotvars.band = bandv;
    if (const int rc = rcpfixvarlist(); rc != 0) return rc;
    if (const int rc = splot_getxysize(&graphsize.xsize, &graphsize.ysize); rc != 0) return rc;
    std::string savename;
    if (const int rc = opensaving(&savename); rc != 0) return rc;
    const bool saving = !savename.empty();
    // Under by, each group's graph waits for a key first (--more--).
    if (bystate.byvar != 0) sysmore();
    int rc = graphtype()();
    if (saving) {
        const int src = gci_endsave(rc != 0);
        if (rc == 0) rc = src;
    }
    return rc;
}

}  // namespace

int splot(int flag) {
    if (flag == 1 && bystate.byvar != 2)
        if (const int rc = lastcmd("graph"); rc != 0) return rc;
    const bool textplot = graphset.plotispl != 0 && flag == 0;
    if (!textplot) {
        tokposdf pos;
        stattok(&pos);
        if (std::strcmp(gettok(prsestd), "using") == 0) return graphusing();
        resettok(&pos);
    }
    if (bystate.byvar != 0) resetopt();
    prspermdf perm{.vable = perm_required, .byable = perm_allowed, .opable = perm_allowed};
    if (!textplot) {
        perm.wgtable = perm_allowed;
        perm.wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight;
    }
    if (const int rc = parse(perm); rc != 0) return rc;
    if (textplot) return plotng();
    return drawgraph();
}

void register_builtins_splot(builtin_binder& b) { b.bind("splot", splot); }

}  // namespace talvo
