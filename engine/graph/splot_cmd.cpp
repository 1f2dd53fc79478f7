// The legacy graph command word: `graph7`, `gr7`, `graph` under version 7
// (flag 1) and `plot` (flag 0), which draws the text-mode plot while set
// plot is on. It recalls the last graph's arguments, adds the hidden work
// variables, saves the graph drawn to the file of saving() and hands the
// line to the graph type its options name.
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
#include "engine/graph/gci.h"
#include "engine/graph/gdl.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/legacy_graphs.h"
#include "engine/graph/legacy_opts.h"
#include "engine/graph/textplot.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"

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

// The graph type the options name; 0 for twoway, 1 for box, 2 for the
// histogram, 3 for bars,
// 4 for oneway, 5 pie, 6 star,
// 7 matrix, -1 for the types not built.
int graphtype() {
    if (findopt("twoway", 1, 0) == 1) return 0;
    static const struct {
        const char* name;
        int min;
        int type;
    } kTypes[] = {{"oneway", 1, 4}, {"matrix", 1, 7}, {"box", 1, 1},      {"bar", 2, 3},
                  {"pie", 1, 5},    {"star", 2, 6},   {"histogram", 2, 2}};
    for (const auto& t : kTypes)
        if (findopt(t.name, t.min, 0) == 1) return t.type;
    return vlist.lnvar == 1 ? 2 : 0;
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
    bool saving = false;
    std::string savename;
    if (levelstate.gstate == 0) {
        char path[500] = {};
        const int how = findusg(2, path, 1);
        if (how != 0) {
            if (bystate.byvar != 0) return error(190);
            std::strncpy(filesp, path, sizeof filesp - 1);
            dflttype("gph");
            const int fd = tv_open(filesp, kOpenWrite | (how == 2 ? kOpenReplace : 0u));
            if (fd < 0) return -fd;
            savename = filesp;
            gdl_clear_save_failed();
            gdl_set_savefd(fd);
            saving = true;
        } else if (optl.lastio != 0) {
            return error(198);
        }
    }
    int rc = 0;
    switch (graphtype()) {
    case 0: rc = sp2(); break;
    case 1: rc = spbo(); break;
    case 2: rc = sphi(); break;
    case 3: rc = spba(); break;
    case 4: rc = sp1(); break;
    case 5: rc = sppi(); break;
    case 6: rc = spst(); break;
    case 7: rc = spm(); break;
    default: rc = not_available(curcmd.cmd); break;
    }
    if (saving) {
        const int src = gci_endsave(savename, rc != 0);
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
        if (std::strcmp(gettok(prsestd), "using") == 0) return not_available("graph7 using");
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
