// Program and do-file levels: godo with its prologue (the caller's state
// saved into the level record, the arguments stored as local macros, the
// do-file opened) and its epilogue (the state put back and the level's
// temporaries removed, in a fixed order), and the work of discard.
#include "engine/core/levels.h"

#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/timers.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/core/dofile.h"
#include "engine/core/flow.h"
#include "engine/core/return_cmd.h"
#include "engine/core/startup.h"
#include "engine/data/file_open.h"
#include "engine/graph/graph_hooks.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

// Runs do-files and programs as nested levels that share one set of global interpreter state. godo
// calls doprolog, which copies the caller's globals into a frame on godo's stack and sets up the
// new level, then reads and executes requests until input ends, a break arrives or an error stops
// it. A guard object then runs doepilog, which puts the globals back from the frame and removes
// the level's temporaries. An include is lighter: it keeps the caller's macros, version and
// temporaries. Work owned by other subsystems goes through a replaceable hook table, which
// discard_action also uses.
levelstatedf levelstate;

namespace {

int restore_none(int) { return 0; }
void nothing() {}
int slot_none(int) { return 0; }
void counter_none(std::int32_t) {}
void graph_none(unsigned char) {}
int zero() { return 0; }

// Without the by prefix: the message becomes the program's and is used up.
void set_by_env_default() {
    // The whole message is copied before its mode is cleared, so the running program sees it in
    // pbs_sys while a program it calls in turn finds mode 0.
    levelstate.pbs_sys = levelstate.pbs_msg;
    levelstate.pbs_msg.mode = 0;
}

// Without the estimation layer: e() is cleared.
void ab_est_default(int) { estval_clear(); }

// The initializers are positional and must follow the member order of level_hooks. Several
// neighbours have the same signature, so a swapped pair would still compile and run the wrong
// action.
level_hooks default_hooks() {
    return level_hooks{restore_none,       counter_none, slot_none,    counter_none, zero,    restore_none,
                       set_by_env_default, counter_none, counter_none, graph_none,   nothing, nothing,
                       ab_est_default,     nothing,      nothing,      nothing};
}

level_hooks g_hooks = default_hooks();

// The limit of 33 matches the sys_pgmname and sys_pgmclass arrays of doframedf: 32 characters and
// the terminator.
void setcopy(char* dest, const char* src) { stccpy(dest, src, 33); }

// --- do and run options ---------------------------------------------------------

// The options after the last comma of the text at p (which is cut there):
// stop (on unless nostop), delay (ignored). 0 or a return code.
int do_options(char* p, unsigned char* stop) {
    // For the rest "a b, nostop" the options are parsed from the comma on, then the text is cut to
    // "a b", so saveargs never stores options as arguments. Without a comma *stop keeps the value
    // the caller put there.
    char* comma = std::strrchr(p, ',');
    if (!comma) return 0;
    tokpos_guard keep;
    settok(comma);
    gettok(prsestd);  // the comma
    prsperm.opable = perm_allowed;
    optl.noptn = 0;
    if (int rc = proption(); rc != 0) return rc;
    *stop = static_cast<unsigned char>(findopt("stop", 1, 1));
    findopt("delay", 5, 0);
    // The cut below happens only once every option has been accepted; a bad option leaves the
    // command line whole.
    if (int rc = chkopt(); rc != 0) return rc;
    *comma = '\0';
    while (comma > p && comma[-1] == ' ') *--comma = '\0';
    return 0;
}

// --- arguments --------------------------------------------------------------------

int store_arg(int n, const char* b, const char* e, bool quoted) {
    if (e - b >= curcmd.macrolen) return error(198);
    char name[16];
    std::snprintf(name, sizeof name, "_%d", n);
    const std::string text(b, e);
    // A quoted empty argument still takes its number: a "" b gives _1 = a, _2 empty and _3 = b.
    if (text.empty()) return quoted ? macsave0(name) : 0;
    return macsave(name, text.c_str());
}

// --- the end of a level --------------------------------------------------------------

void end_of_do() {
    // c_outlev is 1 just for this message and then gets its old value back.
    const unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    newline();
    spout21("end of do-file\n");
    // doepilog has already lowered talvo_level, so 0 here means that the outermost do-file has
    // ended.
    if (pgmrun.talvo_level == 0 && startup.batchmode == 0) newline();
    outlevs.c_outlev = old;
}

// Runs the end of a level on every way out of godo.
class level_guard {
public:
    level_guard(doframedf* f, int type, int keepret) : f_(f), type_(type), keepret_(keepret) {}
    ~level_guard() {
        // The restore must come before doepilog, which overwrites psvfctr with the caller's value.
        // An include is left out because doprolog does not reset psvfctr for it: a preserve made
        // there belongs to the enclosing level.
        if (type_ != kLevelInclude && levelstate.psvfctr != -1) g_hooks.restore(1);
        doepilog(f_, type_, keepret_);
    }
    // A copy would run the epilogue twice, lowering the level and macro counters once too often.
    level_guard(const level_guard&) = delete;
    level_guard& operator=(const level_guard&) = delete;

private:
    doframedf* f_;
    int type_;
    int keepret_;
};

}  // namespace

level_hooks& levelhooks() { return g_hooks; }
void reset_level_hooks() { g_hooks = default_hooks(); }

bool isasterm() { return tmlstreams.tml_cur == tmlstreams.tml_reswin; }
bool isasfile() { return !isasterm(); }

// ---------------------------------------------------------------------------------

int saveargs() {
    char* rest = wheretok();
    while (*rest == ' ') ++rest;
    const std::size_t len = std::strlen(rest);
    if (len == 0) return 0;
    if (static_cast<long>(len) >= curcmd.macrolen) return error(1004);
    // Macro 0 gets the text as typed, quotes included, before it is split. With no arguments
    // nothing is stored, not even macro 0.
    if (int rc = macsave("_0", rest); rc != 0) return rc;
    const char* p = rest;
    int n = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') return 0;
        ++n;
        const char *b, *e;
        bool quoted = true;
        if (*p == '"') {
            b = p + 1;
            e = std::strchr(b, '"');
            // An unclosed quote takes everything up to the end of the line as one argument.
            if (!e) e = b + std::strlen(b);
            p = *e ? e + 1 : e;
        } else if (p[0] == '`' && p[1] == '"') {
            b = p + 2;
            e = compound_end(b);
            p = *e ? e + 2 : e;
        } else {
            // A bare word ends at a blank or at an opening quote, so ab"c d" gives two arguments,
            // ab and c d.
            quoted = false;
            b = p;
            while (*p && *p != ' ' && *p != '"' && !(p[0] == '`' && p[1] == '"')) ++p;
            e = p;
        }
        if (int rc = store_arg(n, b, e, quoted); rc != 0) return rc;
    }
}

int doprolog(doframedf* f, int type) {
    std::memset(f, 0, sizeof *f);
    // Checked before any global changes, so a refusal needs no undoing. With 63 levels active one
    // more may start; with 64 the answer is 1000.
    if (pgmrun.talvo_level >= kMaxLevels) return error(1000);
    // Errors stop the level unless do_options says otherwise; include and programs, which take no
    // such option, keep this value.
    f->stoperr = 1;
    void* pgm = nullptr;
    if (type != kLevelProgram) {
        char name[500];
        if (int rc = gettokfn(name); rc != 0) return error(rc);
        char* rest = wheretok();
        if (type == kLevelInclude) {
            // An include accepts neither arguments nor options; anything after the file name is
            // error 198.
            if (*peektok_chr() != '\0') return error(198);
        } else if (int rc = do_options(rest, &f->stoperr); rc != 0) {
            return rc;
        }
        stccpy(usingfile.filesp, name, sizeof usingfile.filesp);
        dflttype("do");
        // The frame keeps its own copy of the name because filesp is a shared buffer that a nested
        // do-file overwrites, and godo needs the name later for a read error.
        stccpy(f->filename, usingfile.filesp, sizeof f->filename);
        int rc = 0;
        f->dofile = dofopen(f->filename, &rc);
        if (!f->dofile) return rc;
    } else {
        if (traceset.profiling_flg) {
            // sys_pgmname and sys_pgmclass still name the caller here, so the charge goes to it
            // and not to the program about to start.
            if (pgmrun.runprog)
                profiler_charge(pgmrun.sys_pgmclass, pgmrun.sys_pgmname, 0);
            else
                profiler_mark();
        }
        pgm = levelstate.cls_loc ? levelstate.cls_loc : pgmfind(curcmd.cmd, pgmrun.sys_pgmclass, kFindPrograms);
        // Cleared before the test below, so that a preset program serves one level only, whatever
        // happens next.
        levelstate.cls_loc = nullptr;
        if (!pgm) return unrecognized_command(curcmd.cmd, "\n");
    }

    // Taken before the arguments are stored, so the failure path and the epilogue both roll back
    // to the caller's count.
    const std::int32_t tmpv0 = tmpctr.tmpvctr;
    if (type != kLevelInclude) {
        // Raised first so that saveargs stores into the new level's macros. An include skips this
        // and goes on using the caller's locals.
        ++macstate.typelmac;
        if (int rc = saveargs(); rc != 0) {
            // godo has not built its guard yet, so a failure here must undo by hand what was done
            // so far: temporaries, counter, macro level and open file.
            rmtmpdyn(tmpv0, 0);
            tmpctr.tmpvctr = tmpv0;
            --macstate.typelmac;
            dofclos(f->dofile);
            f->dofile = nullptr;
            return rc;
        }
    }
    if (traceset.talvo_trace_flg) {
        if (type == kLevelProgram) {
            const pgmdf* h = pgmhdr(pgm);
            tracepgmdiv(0, h->owner, curcmd.cmd);
        } else {
            tracepgmdiv(0, "", nullptr);
        }
    }

    // The caller's values must all be saved before the assignments further down replace them. The
    // macro level is not in the frame; the epilogue simply counts it down.
    f->outer_dofile = pgmrun.dofilep;
    f->tmpvctr = tmpv0;
    f->delimit = pgmrun.delimit;
    f->sys_upline = pgmrun.sys_upline;
    f->tmpfctr = tmpctr.tmpfctr;
    f->psvfctr = levelstate.psvfctr;
    f->moretime = outpage.moretime;
    f->trace_l0 = traceset.talvo_trace_l0;
    f->trace_l1 = traceset.talvo_trace_l1;
    f->vernum = verstate.vernum;
    f->caller_vernum = verstate.caller_vernum;
    f->s_outlev = outlevs.s_outlev;
    f->ls_outlev = outlevs.ls_outlev;
    setcopy(f->sys_pgmname, pgmrun.sys_pgmname);
    setcopy(f->sys_pgmclass, pgmrun.sys_pgmclass);
    f->trace_flg = traceset.talvo_trace_flg;
    f->mvmodern = verstate.mvmodern;
    f->runprog = pgmrun.runprog;
    f->sys_is_cls = pgmrun.sys_is_cls;
    f->breakallowed = flow.breakallowed;
    f->hastmp[0] = levelstate.hastmp_fhopened;
    f->hastmp[1] = levelstate.hastmp_class;
    f->hastmp[2] = datastate.hastmp_vars;
    f->hastmp[3] = levelstate.hastmp_hreturn;
    f->syselseflg = flow.syselseflg;
    f->breakdetail = flow.breakdetail;
    f->estrestore = levelstate.estrestore;
    f->program_class = pgmrun.program_class;
    f->gstate = levelstate.gstate;
    f->pbs_sys = levelstate.pbs_sys;
    f->resort_on_exit = levelstate.resort_on_exit;
    pgmrun.sys_pgmloc = nullptr;
    pgmrun.sys_upline = 0;
    // Marks that this level has no preserve yet; level_guard restores only when the value has
    // changed.
    if (type != kLevelInclude) levelstate.psvfctr = -1;

    if (type == kLevelProgram) {
        // The message setting is saved for programs only, and doepilog puts it back only for them.
        f->rmsg = cmdloop.talvo_rmsg;
        cmdloop.talvo_rmsg = 0;
        pgmrun.runprog = 1;
        setcopy(pgmrun.sys_pgmname, curcmd.cmd);
        pgmdf* h = pgmhdr(pgm);
        // A program without an owner forms its own class: foo with an empty owner gets class foo,
        // and a program owned by foo gets the same class.
        setcopy(pgmrun.sys_pgmclass, h->owner[0] ? h->owner : dm_name(pgm));
        // In a recursive call the mark is already 1 and is saved as 1, so the inner epilogue
        // leaves it alone and only the outermost call clears it.
        f->pgm_inuse = h->inuse;
        h->inuse = 1;
        h->lastuse = cmdloop.sysclock;
        pgmrun.program_class = h->rclass;
        pgmrun.sys_is_cls = h->clspgm;
        // The order is restored at the end only when it could be saved.
        levelstate.resort_on_exit = h->sortpreserve && g_hooks.sort_preserve() == 0 ? 1 : 0;
        // Copied even when 0, so a program not called by by does not see the mode of its caller.
        levelstate.pbs_sys.mode = levelstate.pbs_msg.mode;
        if (levelstate.pbs_msg.mode) g_hooks.set_by_env();
    } else {
        pgmrun.dofilep = f->dofile;
        pgmrun.doeof = 0;
        pgmrun.delimit = 0;
        pgmrun.runprog = 0;
        levelstate.resort_on_exit = 0;
        pgmrun.sys_is_cls = 0;
        levelstate.pbs_sys.mode = 0;
        if (type != kLevelInclude) {
            pgmrun.program_class = kClassN;
            if (adoload.not_autoload) pgmrun.sys_pgmclass[0] = '\0';
        }
    }

    if (type != kLevelInclude) {
        // The flags start at 0 so that they record this level's temporaries alone; the caller's
        // flags wait in the frame.
        levelstate.hastmp_fhopened = levelstate.hastmp_class = datastate.hastmp_vars = levelstate.hastmp_hreturn = 0;
        // ls_outlev must take the caller's output level before a run sets s_outlev to 3.
        outlevs.ls_outlev = outlevs.s_outlev;
        if (type == kLevelRun) outlevs.s_outlev = 3;
    }
    ++pgmrun.talvo_level;
    // An include counts as a level but keeps the version, break and held-estimates state of its
    // caller.
    if (type == kLevelInclude) return 0;
    verstate.caller_vernum = verstate.vernum;
    levelstate.estrestore = 0;
    flow.breakallowed = 0;
    flow.breakdetail = 0;
    return 0;
}

void doepilog(doframedf* f, int type, int keepret) {
    const bool include = type == kLevelInclude;
    // Read now because program_class gets the caller's value back below, while the handling of
    // pending results depends on the class that is ending.
    const unsigned char ending_class = pgmrun.program_class;
    if (type == kLevelProgram) {
        if (traceset.profiling_flg) profiler_charge(pgmrun.sys_pgmclass, pgmrun.sys_pgmname, 1);
        cmdloop.talvo_rmsg = f->rmsg;
        if (!f->pgm_inuse) {
            // The program is looked up again by name, and when it no longer exists there is no
            // mark to clear.
            if (void* pgm = pgmfind(pgmrun.sys_pgmname, pgmrun.sys_pgmclass, kFindPrograms)) pgmhdr(pgm)->inuse = 0;
        }
    } else {
        dofclos(f->dofile);
        f->dofile = nullptr;
        pgmrun.dofilep = f->outer_dofile;
        // The end reached was that of this level's file; the caller's do-file still has lines to
        // read.
        pgmrun.doeof = 0;
        pgmrun.delimit = f->delimit;
    }

    if (!include) {
        outlevs.s_outlev = f->s_outlev;
        outlevs.ls_outlev = f->ls_outlev;
        if (levelstate.hastmp_fhopened) g_hooks.stfile_autoclose(f->tmpvctr);
        // The test uses the version of the ending level, so it must stand before vernum is put
        // back.
        if (verstate.vernum >= 310) rmtmpfn(f->tmpfctr);
        traceset.talvo_trace_flg = f->trace_flg;
        traceset.talvo_trace_l0 = f->trace_l0;
        traceset.talvo_trace_l1 = f->trace_l1;
        verstate.vernum = f->vernum;
        verstate.mvmodern = f->mvmodern;
        verstate.caller_vernum = f->caller_vernum;
        pgmrun.program_class = f->program_class;
        flow.breakallowed = f->breakallowed;
        flow.breakdetail = f->breakdetail;
        if (outpage.moretime != f->moretime) syssetmore(f->moretime);
    }

    pgmrun.runprog = f->runprog;
    pgmrun.sys_upline = f->sys_upline;
    pgmrun.sys_is_cls = f->sys_is_cls;
    flow.syselseflg = f->syselseflg;
    levelstate.pbs_sys = f->pbs_sys;

    if (!include) {
        // The field holds slot + 1, so 3 restores slot 2 and 0 restores nothing. It must be used
        // before the caller's value replaces it.
        if (levelstate.estrestore) g_hooks.estirestore(levelstate.estrestore - 1);
        levelstate.estrestore = f->estrestore;
        g_hooks.cleanesti(f->tmpvctr);
        if (levelstate.resort_on_exit) g_hooks.sort_restore(1);
        levelstate.resort_on_exit = f->resort_on_exit;
        g_hooks.cleanhret(f->tmpvctr);
        levelstate.psvfctr = f->psvfctr;
        rmtmpvn(f->tmpvctr);
        // Removing class objects may change globalrc. A nonzero code from the level is put back,
        // so the first error survives; if the level had none, the code left by the cleanup stands.
        const std::uint32_t rc = cmdloop.globalrc;
        g_hooks.rmtmpclass(f->tmpvctr);
        if (rc != 0) cmdloop.globalrc = rc;
        // Only an r-class program has its pending results left in place; for the other level types
        // and classes they are moved here, before the level's temporaries go.
        const int rclass = type == kLevelProgram && ending_class == kClassR ? 1 : 0;
        if (!rclass) results_move_pending(macstate.typelmac - typelmac_base, 0);
        rmtmpdyn(f->tmpvctr, rclass);
        tmpctr.tmpvctr = f->tmpvctr;
        // A flag still set is kept and a clear one takes the caller's value, so the caller's own
        // epilogue learns of temporaries from either level.
        if (!levelstate.hastmp_fhopened) levelstate.hastmp_fhopened = f->hastmp[0];
        if (!levelstate.hastmp_class) levelstate.hastmp_class = f->hastmp[1];
        if (!datastate.hastmp_vars) datastate.hastmp_vars = f->hastmp[2];
        if (!levelstate.hastmp_hreturn) levelstate.hastmp_hreturn = f->hastmp[3];
    }

    // Copied because the next lines overwrite both names, and the trace line below needs those of
    // the level that ended.
    const std::string name = pgmrun.sys_pgmname;
    const std::string owner = pgmrun.sys_pgmclass;
    setcopy(pgmrun.sys_pgmname, f->sys_pgmname);
    setcopy(pgmrun.sys_pgmclass, f->sys_pgmclass);
    pgmrun.sys_pgmloc = nullptr;
    --pgmrun.talvo_level;
    // Outside an include the flag is the caller's again, so the closing trace line appears under
    // the same setting as the opening one, even if the level switched tracing.
    if (traceset.talvo_trace_flg) {
        if (type == kLevelProgram)
            tracepgmdiv(1, owner == name ? "" : owner.c_str(), name.c_str());
        else
            tracepgmdiv(1, "", nullptr);
    }

    if (include) return;
    if (levelstate.gstate == 1) g_hooks.gciclose(f->gstate);
    levelstate.gstate = f->gstate;
    --macstate.typelmac;
    if (!keepret) g_hooks.clsrtn_clear();
    if (type == kLevelDo) end_of_do();
}

int godo(int type, int keepret) {
    if (bystate.byvar) return error(190);
    doframedf f;
    // When the prologue fails the level was not entered, so the guard is built only after it and
    // no epilogue runs.
    if (int rc = doprolog(&f, type); rc != 0) return rc;
    {
        level_guard guard(&f, type, keepret);
        for (;;) {
            // Cleared before each request, so a break that arrived during an earlier command does
            // not stop the next one.
            breakflags.stopflag.store(0, std::memory_order_relaxed);
            breakflags.altstopflag.store(0, std::memory_order_relaxed);
            if (type != kLevelProgram) {
                const unsigned char old = outlevs.c_outlev;
                outlevs.c_outlev = 1;
                newline();
                outlevs.c_outlev = old;
            }
            const int none = getreq(1, 0);
            // Tested before the end of input, so a break while reading gives 1 and not a normal
            // end.
            if (breakpending()) {
                cmdloop.globalrc = 1;
                break;
            }
            if (none) {
                // A normal end returns 0 even if commands failed under nostop; a read error or an
                // overlong line then replaces the 0.
                cmdloop.globalrc = 0;
                if (f.dofile && f.dofile->ioerr) cmdloop.globalrc = static_cast<std::uint32_t>(fierr(f.dofile->ioerr, f.filename));
                // A line too long for the buffer ended the file: its message is out.
                if (f.dofile && f.dofile->toolong) cmdloop.globalrc = 1004;
                break;
            }
            if (!doreq()) break;
            if (f.stoperr && cmdloop.globalrc != 0) break;
        }
    }
    // Read after the guard's block has closed, so a code set during the epilogue is returned too.
    return static_cast<int>(cmdloop.globalrc);
}

// ---------------------------------------------------------------------------------

void mv_s_e(int from, int to) {
    void* p = dmnext(nullptr, nullptr, from, nullptr);
    while (p) {
        // The successor is fetched first because the current object may be removed or change its
        // type below.
        void* next = dmnext(p, nullptr, from, nullptr);
        if (std::strncmp(dm_name(p), "S_E_", 4) == 0) {
            if (to < 0)
                dmrm(p);
            else
                dmretype(p, to);
        }
        p = next;
    }
}

int discard_action() {
    if (frontend().zap_dialogs) frontend().zap_dialogs();
    g_hooks.cls_discard();
    serset_discard();
    g_hooks.ab_est(1);
    dmzap(kDmVarlist);
    dmzap(kDmLastCommand);
    // The open post files are flushed here and must be so before the next line drops their
    // records.
    g_hooks.post_shutdown();
    dmzap(kDmPostfile);
    g_hooks.zapesti();
    mv_s_e(kDmGlobalMacro, -1);
    killus();
    discardal();
    gi_closegraph(nullptr);
    close_gio();
    g_hooks.kova_discard();
    return 0;
}

}  // namespace talvo
