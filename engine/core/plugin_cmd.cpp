// Plug-ins: loading a shared object for program define ..., plugin (search,
// dlopen, the interface-version handshake, the record of type 31), the
// plugin command (call, xeq), the plug-in's name used as a command, the
// arguments made from the options of plugin call, and the callback table
// with its entry points.
#include "engine/core/plugins.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/programs.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/expr/fn_math.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// Loads shared objects as plug-ins, records each in the named-object store and runs their entry
// points with a table of callbacks. plugingen finds and opens the library, passes it this table
// through pginit, checks the version it answers and stores a plugindf that owns the handle. The
// commands look that record up, set g_ctx for the callbacks and end in pluginxeq_wrk, which
// refills the table and calls the entry symbol. A plug-in gets the table's address only in pginit,
// so the table has static storage and must stay at one address while libraries are loaded.
plugin_table stp{};

namespace {

// What the callbacks of one call see: the variable list, the range and
// whether an if condition applies.
struct plugin_call_ctx {
    std::vector<std::int32_t> vr;  // variable numbers of the list given to plugin call
    // When false, tvpl_selobs answers 1 without asking selobs, so a call without an if condition
    // selects each observation.
    bool hasif = false;
    std::int32_t n1 = 1;
    // With n1 at 1 this makes the initial range empty, so a loop from n1 to n2 does nothing before
    // a call has set the context.
    std::int32_t n2 = 0;
};
// The callbacks are plain C functions with no context argument, so they read the current call from
// here. Whoever changes it holds a ctx_guard first, so that a nested call does not leave its list
// and range behind for the outer one.
plugin_call_ctx g_ctx;

void errtext_line(const char* text) {
    spoutat(3, text);
}

void version_lines(int major, int minor) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "plugin interface version is %d.%d.\n", major, minor);
    errtext_line(buf);
    std::snprintf(buf, sizeof buf, "This Talvo only understands plugin interfaces up to %d.%d.\n", kPluginMajor,
                  kPluginMinor);
    errtext_line(buf);
}

const char* owner_of(void* p) {
    // The stored type decides how the block is read: a plug-in record carries its owner itself,
    // while other blocks are reached through pgmhdr. The type test has to come before the cast.
    return dm_type(p) == kDmPlugin ? static_cast<const plugindf*>(p)->owner : pgmhdr(p)->owner;
}

// The variable number of list entry idx (1-based), or 0 when idx is outside
// the list or names no variable.
std::int32_t listvar(int idx) {
    // With the list {5, 2, 9}, idx 3 gives variable 9, and idx 0 or 4 gives 0. The test on the
    // next lines also gives 0 for 9 when the dataset has only 8 variables, so callers need to test
    // for 0 alone.
    if (idx < 1 || static_cast<std::size_t>(idx) > g_ctx.vr.size()) return 0;
    const std::int32_t v = g_ctx.vr[static_cast<std::size_t>(idx) - 1];
    return v >= 1 && v <= dataset.nvar ? v : 0;
}

bool obs_ok(int obs) { return obs >= 1 && obs <= dataset.nobs; }

// A null name is turned into 198 here, so the callbacks can hand over the plug-in's pointer
// without a test of their own.
int namerc(const char* name) { return name ? chkname(name, 0) : 198; }

// The user matrix of that name bound into h; false when there is none.
bool usermat(const char* name, matdf* h) { return matset_f(name, family_of_kind('m'), h) != nullptr; }

// 0 full, 1 symmetric, -1 any other storage.
int plugin_kind(const matdf& h) { return h.kind == kMatFull ? 0 : h.kind == kMatSym ? 1 : -1; }

// The checks of the safe element callbacks: 111 no such matrix, 498 a
// storage other than full or symmetric, 503 outside the matrix.
int safe_element(const char* name, int i, int j, matdf* h) {
    // The order matters: h is bound by usermat, so its storage and dimensions can be read only
    // after the 111 test. Indices count from 1 here, and callers subtract 1 before they use matel
    // or matstel. On 0, h stays bound for the caller.
    if (const int rc = namerc(name); rc != 0) return rc;
    if (!usermat(name, h)) return 111;
    if (plugin_kind(*h) < 0) return 498;
    if (i < 1 || j < 1 || i > h->rows || j > h->cols) return 503;
    return 0;
}

}  // namespace

// ==================================================================== the callbacks

extern "C" {

int tvpl_spouttml(const char* text) { return text ? spouttml(text) : 0; }
int tvpl_spoutnotml(const char* text) { return text ? spoutnotml(text) : 0; }
int tvpl_spoutflush() { return spoutflush(); }
int tvpl_stset_outputlevel(int level) {
    // The range is tested before the cast to unsigned char; otherwise 260 would wrap to 4 and pass
    // for a valid level. The colour is set after the level because it follows from it.
    if (level < 0 || level > 4) return 198;
    outlevs.c_outlev = static_cast<unsigned char>(level);
    spout_setcoloroflev();
    return 0;
}
int tvpl_get_input(char* buf, int prompt) {
    if (!buf) return 1;
    // The line is read through the command-line buffer, which the running
    // command still reads from: it is put back afterwards.
    const std::string saved = curcmd.console ? std::string(curcmd.console) : std::string();
    std::string line(static_cast<std::size_t>(curcmd.conslen > 0 ? curcmd.conslen : 1) + 1, '\0');
    const int empty = get_input(line.data(), prompt);
    // The saved text came from this same buffer, so it fits, and the extra byte copies its
    // terminator. Without this step the running command would go on reading the plug-in's input
    // line.
    if (curcmd.console) std::memcpy(curcmd.console, saved.c_str(), saved.size() + 1);
    std::strcpy(buf, line.c_str());
    return empty;
}
int tvpl_stpoll() { return breakcode(); }
char* tvpl_stsafereforms(char* buf, const char* fmt, double v) {
    if (!buf) return nullptr;
    // The format comes from the plug-in, so it is checked before it reaches the formatter; a null
    // or refused format leaves an empty string in buf.
    if (!fmt || chkfmt(fmt, 1) != 0) {
        buf[0] = '\0';
        return buf;
    }
    // The result is built apart and copied last, so fmt may lie in the same memory as buf.
    char tmp[512];
    safereforms(tmp, fmt, v);
    std::strcpy(buf, tmp);
    return buf;
}
char* tvpl_stsafereforml(char* buf, const char* fmt, const char* vlab, double v) {
    if (!buf) return nullptr;
    if (!fmt || chkfmt(fmt, 1) != 0) {
        buf[0] = '\0';
        return buf;
    }
    char tmp[512];
    safereforml(tmp, fmt, vlab ? vlfind(vlab) : nullptr, v);
    std::strcpy(buf, tmp);
    return buf;
}
char* tvpl_stpggettok(char* buf, int kind) {
    if (!buf) return nullptr;
    // A kind other than 1, 2 or 3 gives an empty string and takes no token from the line. Under
    // plugin call, the tokens start just after the plug-in's name, because plugincall points the
    // tokenizer at its copy of that text.
    const char* t = "";
    if (kind == 1) t = gettok(prsestd);
    else if (kind == 2) t = gettok(prsefls);
    else if (kind == 3) t = gettok(prsenum);
    std::strcpy(buf, t);
    return buf;
}
int tvpl_stmacresave(const char* name, const char* text) {
    if (const int rc = namerc(name); rc != 0) return rc;
    return macresave(name, text ? text : "");
}
int tvpl_stmacuse(const char* name, char* buf, int size) {
    if (const int rc = namerc(name); rc != 0) return rc;
    // A missing buffer or a size below 1 counts as success with nothing written, once the name
    // itself has passed.
    if (!buf || size < 1) return 0;
    macuseshort(name, buf, size);
    return 0;
}
int tvpl_stscalaruse(const char* name, double* where) {
    if (const int rc = namerc(name); rc != 0) return rc;
    return where ? sclrld(name, where, 0) : 198;
}
int tvpl_stscalsave(const char* name, double value) {
    if (const int rc = namerc(name); rc != 0) return rc;
    return sclrsv(name, &value);
}
int tvpl_stscalarsave(const char* name, double* value) {
    if (!value) return 198;
    // The table offers both forms: stscalarsave takes a pointer and stscalsave the value. This one
    // adds only the null test, so the name check and the saving stay in one place.
    return tvpl_stscalsave(name, *value);
}
int tvpl_stmatrixstore(const char* name, int kind, double* data, int ld, int r1, int r2, int c1, int c2) {
    if (const int rc = namerc(name); rc != 0) return rc;
    // Kinds use the codes plugin_kind gives: 0 for full, 1 for symmetric.
    if (kind != 0 && kind != 1) return 9997;
    // Bounds are inclusive and count from 0, and ld is the row length of the plug-in's array. Rows
    // 1 to 2 and columns 0 to 2 give a 2 by 3 matrix and need an ld of at least 3.
    const int rows = r2 - r1 + 1, cols = c2 - c1 + 1;
    if (!data || rows < 1 || cols < 1 || r1 < 0 || c1 < 0 || ld < c2 + 1) return 9999;
    // Symmetric storage needs a square block; a request for it with unequal sides is stored as
    // full instead of being refused.
    const int mkind = kind == 1 && rows == cols ? kMatSym : kMatFull;
    matdf h;
    if (const int rc = makeusermat(&h, name, mkind, rows, cols); rc != 0) return rc;
    if (!h.data) return 9999;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // For symmetric storage only the cells on and below the diagonal are taken, so values
            // above it in the plug-in's array are ignored even if they differ.
            if (mkind == kMatSym && j > i) continue;
            // The row product is formed in size_t, so a large array does not overflow int. With r1
            // = 1, c1 = 0 and ld = 4, cell i = 1, j = 2 is read from element (1 + 1) * 4 + 0 + 2 =
            // 10.
            matstel(h, i, j, data[static_cast<std::size_t>(r1 + i) * ld + c1 + j]);
        }
    return 0;
}
int tvpl_stmatrixload(const char* name, double* array, int ld) {
    if (const int rc = namerc(name); rc != 0) return rc;
    matdf h;
    if (!usermat(name, &h)) return 111;
    // ld may exceed the column count. With 3 columns and ld 5, elements 0 to 2 and 5 to 7 are
    // written and those between keep their contents.
    if (!array || h.cols > ld) return 9999;
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j) array[static_cast<std::size_t>(i) * ld + j] = matel(h, i, j);
    return 0;
}
int tvpl_stmatrixinfo(const char* name, int* kind, int* nonzero, int* rows, int* cols) {
    if (const int rc = namerc(name); rc != 0) return rc;
    matdf h;
    // A matrix that does not exist is no error here: the return is 0 and the outputs are zeros.
    // Kind 0 also means full storage, so the kind alone does not tell the two apart. Null output
    // pointers are skipped.
    const bool there = usermat(name, &h);
    if (kind) *kind = there ? plugin_kind(h) : 0;
    if (nonzero) *nonzero = there ? static_cast<int>(h.nnz) : 0;
    if (rows) *rows = there ? h.rows : 0;
    if (cols) *cols = there ? h.cols : 0;
    return 0;
}
int tvpl_stmatrixel(const char* name, int i, int j, double* where) {
    if (const int rc = namerc(name); rc != 0) return rc;
    matdf h;
    if (!usermat(name, &h)) return 111;
    if (plugin_kind(h) < 0) return 9999;
    // i and j go to matel as they are and so count from 0, whereas tvpl_stmatel and
    // tvpl_stsafematel count from 1.
    if (where) *where = matel(h, i, j);
    return 0;
}
double tvpl_stdata(int var, int obs) { return talvo_data(var, obs); }
double tvpl_stsafedata(int var, int obs) {
    // var is a dataset variable number here, not a position in the call's list. Outside the data
    // the answer is misval_code(0), the value the table also hands out as missval.
    if (var < 1 || var > dataset.nvar || !obs_ok(obs)) return misval_code(0);
    return talvo_data(var, obs);
}
int tvpl_stgetnobs() { return dataset.nobs; }
int tvpl_stgetnvar() { return dataset.nvar; }
// Missing codes lie at the top of the number range, so one comparison with misval_code(0) covers
// it and the codes above it.
int tvpl_stismissing(double v) { return v >= misval_code(0) ? 1 : 0; }
int tvpl_stfindvar(const char* name, int len) {
    if (!name || len < 1 || len > 32) return 0;
    // strnlen lets the plug-in pass a name that has no terminator within len characters.
    const std::string nm(name, strnlen(name, static_cast<std::size_t>(len)));
    int v = sysfindvar(nm.c_str());
    // Abbreviations are tried only after the exact lookup has failed, so a full name is not called
    // ambiguous because strhit also matches it to other variables. When two variables match, the
    // answer is 0.
    if (v == 0 && datastate.talvo_varabbrev) {
        for (int k = 1; k <= dataset.nvar; ++k) {
            if (!strhit(nm.c_str(), dataset.varlist[k - 1])) continue;
            if (v != 0) return 0;  // ambiguous
            v = k;
        }
    }
    // The variable number found is read as a position in the list given to
    // the call; a name not found or a position beyond the list gives 0.
    if (v < 1 || static_cast<std::size_t>(v) > g_ctx.vr.size()) return 0;
    return g_ctx.vr[static_cast<std::size_t>(v) - 1];
}
int tvpl_stisstr(int var) {
    if (var < 1 || var > dataset.nvar) return 0;
    return isstrtype(dataset.typlist[var - 1]) ? 1 : 0;
}
const char* tvpl_abvarfcn(const char* name, int len) {
    // The text stays valid until the next call on the same thread. The plug-in must copy it to
    // keep it and must not free it.
    static thread_local char out[strslot_size];
    out[0] = '\0';
    if (name) abvarfcn(out, name, len);
    return out;
}
double tvpl_stround(double x, double u) { return stround(x, u); }
double tvpl_stsqrt(double x) { return stsqrt(x); }
double tvpl_stpow(double x, double y) { return stpow(x, y); }
double tvpl_stlog(double x) { return stlog(x); }
double tvpl_stexp(double x) { return stexp(x); }
double tvpl_strandom() { return strandom(); }
int tvpl_ststore(int var, int obs, double v) {
    // var is a dataset variable number and obs counts from 1. The caller must have both in range,
    // since only tvpl_stsafestore tests them and turns a list position into a variable. As in the
    // other storing callbacks, s_updata follows the write.
    store(var, obs, v);
    s_updata(var);
    return 0;
}
int tvpl_stsafestore(int idx, int obs, double v) {
    const std::int32_t var = listvar(idx);
    if (var == 0 || !obs_ok(obs)) return 498;
    store(var, obs, v);
    s_updata(var);
    return 0;
}
int tvpl_stsstore(int idx, int obs, const char* text) {
    const std::int32_t var = listvar(idx);
    if (var == 0 || !obs_ok(obs) || !text) return 498;
    // Text longer than kStrMax characters is cut to that length before it is stored; the extra
    // byte is for the terminator.
    char cut[kStrMax + 1];
    std::snprintf(cut, sizeof cut, "%s", text);
    sstore(var, obs, cut);
    s_updata(var);
    return 0;
}
int tvpl_selobs(int obs) { return g_ctx.hasif ? selobs(obs) : 1; }
int tvpl_stgetnobs1() { return g_ctx.n1; }
int tvpl_stgetnobs2() { return g_ctx.n2; }
int tvpl_stgetnvars() { return static_cast<int>(g_ctx.vr.size()); }
int tvpl_spouterr(const char* text) {
    if (!text) return 0;
    return spoutat(3, text);
}
int tvpl_stsafematel(const char* name, int i, int j, double* where) {
    matdf h;
    if (const int rc = safe_element(name, i, j, &h); rc != 0) return rc;
    // A null where is allowed, which lets a plug-in use the return code alone to ask whether an
    // element exists.
    if (where) *where = matel(h, i - 1, j - 1);
    return 0;
}
int tvpl_stsafematstore(const char* name, int i, int j, double v) {
    matdf h;
    if (const int rc = safe_element(name, i, j, &h); rc != 0) return rc;
    matstel(h, i - 1, j - 1, v);
    return 0;
}
int tvpl_stmatel(const char* name, int i, int j, double* where) {
    matdf h;
    // Only the existence of the matrix is tested here, so the plug-in must keep i and j from 1 to
    // the row and column counts.
    if (!usermat(name, &h)) return 111;
    if (where) *where = matel(h, i - 1, j - 1);
    return 0;
}
int tvpl_stmatstore(const char* name, int i, int j, double v) {
    matdf h;
    if (!usermat(name, &h)) return 111;
    matstel(h, i - 1, j - 1, v);
    return 0;
}
int tvpl_stsafevdata(int idx, int obs, double* where) {
    const std::int32_t var = listvar(idx);
    if (var == 0 || !obs_ok(obs)) return 498;
    if (where) *where = talvo_data(var, obs);
    return 0;
}
int tvpl_stvdata(int idx, int obs, double* where) {
    *where = talvo_data(g_ctx.vr[static_cast<std::size_t>(idx) - 1], obs);
    return 0;
}
int tvpl_dim(const char* name, bool cols) {
    // The answer is a count, not a return code: a bad name, a matrix that does not exist and a
    // storage other than full or symmetric all give 0.
    if (namerc(name) != 0) return 0;
    matdf h;
    if (!usermat(name, &h) || plugin_kind(h) < 0) return 0;
    return cols ? h.cols : h.rows;
}
int tvpl_stcolsof(const char* name) { return tvpl_dim(name, true); }
int tvpl_strowsof(const char* name) { return tvpl_dim(name, false); }
int tvpl_stsdata(int idx, int obs, char* buf) {
    stalvo_data(g_ctx.vr[static_cast<std::size_t>(idx) - 1], obs, buf);
    return 0;
}

}  // extern "C"

// Fills the table from a cleared state, so a slot without an assignment here is zero. It runs
// before pginit and again before each entry call, because matsize and missval are copied as values
// and would otherwise stay as they were at load time. A new callback needs its slot set here.
void initpluginstruct(plugin_table* t) {
    *t = plugin_table{};
    t->spouttml = tvpl_spouttml;
    t->spoutnotml = tvpl_spoutnotml;
    t->spoutflush = tvpl_spoutflush;
    t->stset_outputlevel = tvpl_stset_outputlevel;
    t->get_input = tvpl_get_input;
    // Both poll slots lead to the same function, so a plug-in gets the same answer from either.
    t->stpollstd = tvpl_stpoll;
    t->stpollnow = tvpl_stpoll;
    t->stsafereforms = tvpl_stsafereforms;
    t->stsafereforml = tvpl_stsafereforml;
    t->stpggettok = tvpl_stpggettok;
    t->stmacresave = tvpl_stmacresave;
    t->stmacuse = tvpl_stmacuse;
    t->stscalaruse = tvpl_stscalaruse;
    t->stscalarsave = tvpl_stscalarsave;
    t->stmatrixstore = tvpl_stmatrixstore;
    t->stmatrixload = tvpl_stmatrixload;
    t->stmatrixinfo = tvpl_stmatrixinfo;
    t->stmatrixel = tvpl_stmatrixel;
    t->slot18 = 0;
    t->matsize = memlimits.matsize;
    t->stdata = tvpl_stdata;
    t->stsafedata = tvpl_stsafedata;
    t->stgetnobs = tvpl_stgetnobs;
    t->stgetnvar = tvpl_stgetnvar;
    t->missval = misval_code(0);
    t->stismissing = tvpl_stismissing;
    t->stfindvar = tvpl_stfindvar;
    t->stisstr = tvpl_stisstr;
    t->abvarfcn = tvpl_abvarfcn;
    // The break flag is a lock-free 32-bit atomic; the plug-in polls it.
    t->breakflag = reinterpret_cast<volatile std::int32_t*>(&breakflags.stopflag);
    t->stround = tvpl_stround;
    t->stsqrt = tvpl_stsqrt;
    t->stpow = tvpl_stpow;
    t->stlog = tvpl_stlog;
    t->stexp = tvpl_stexp;
    t->strandom = tvpl_strandom;
    t->ststore = tvpl_ststore;
    t->stsafestore = tvpl_stsafestore;
    t->stsstore = tvpl_stsstore;
    t->selobs = tvpl_selobs;
    t->stgetnobs1 = tvpl_stgetnobs1;
    t->stgetnobs2 = tvpl_stgetnobs2;
    t->stgetnvars = tvpl_stgetnvars;
    t->spouterr = tvpl_spouterr;
    t->stsafematel = tvpl_stsafematel;
    t->stsafematstore = tvpl_stsafematstore;
    t->stmatel = tvpl_stmatel;
    t->stmatstore = tvpl_stmatstore;
    t->stsafevdata = tvpl_stsafevdata;
    t->stvdata = tvpl_stvdata;
    t->stcolsof = tvpl_stcolsof;
    t->strowsof = tvpl_strowsof;
    t->stscalsave = tvpl_stscalsave;
    t->stsdata = tvpl_stsdata;
}

// ======================================================================== loading

void fullpluginname(const plugindf* pl, char* buf) { pgmfullname(pl, buf); }

void plugin_unload(void* library) {
    // Null is accepted, so a record that holds no library can be unloaded as well.
    if (library) dlclose(library);
}

namespace {

// The file of a plug-in as found: an absolute name that exists, or the
// first match along the ado path (elements as written with codewords
// mapped, then with letter subdirectories). 0 or 601 after its message.
int find_plugin_file(const std::string& fn, std::string& path) {
    // plugingen has already refused an empty name, so the first character can be read. An absolute
    // name is tested as it stands and does not fall back to the path search.
    if (fn[0] == '/') {
        if (!realfileexists(fn.c_str())) return fierr(601, fn.c_str());
        path = fn;
        return 0;
    }
    // The plug-in search comes first and leaves its match in usingfile.filesp; srchado is asked
    // only when it finds nothing, so a match of the first search wins.
    if (srchplugin(fn.c_str(), nullptr)) {
        path = usingfile.filesp;
    } else {
        char found[kAdoPathBuf];
        if (!srchado(fn.c_str(), nullptr, 1, found, sizeof found)) return fierr(601, fn.c_str());
        path = found;
    }
    // A name without a directory would send the loader to its own search.
    if (path.find('/') == std::string::npos) path = "./" + path;
    return 0;
}

// Closes a library on every path that does not keep it.
class library_guard {
public:
    explicit library_guard(void* h) : h_(h) {}
    ~library_guard() {
        if (h_) dlclose(h_);
    }
    library_guard(const library_guard&) = delete;
    library_guard& operator=(const library_guard&) = delete;
    void* get() const { return h_; }
    // Gives up the handle without closing it; from then on the caller must see that it is closed.
    void* release() {
        void* h = h_;
        h_ = nullptr;
        return h;
    }

private:
    void* h_;
};

}  // namespace

// Loads a plug-in and records it under name. Nothing is stored until the library has opened,
// pginit has run and the version is accepted, so a failure before that leaves the store without a
// new record and library_guard closes the library. Without a file, the name plus ".plugin" is
// searched for.
int plugingen(const char* name, int rclass, const char* file) {
    const std::string fn = file ? std::string(file) : std::string(name) + ".plugin";
    // The name must fit the record's file field with its terminator, so a longer one is refused
    // here rather than cut when the record is written.
    if (fn.empty() || fn.size() >= sizeof(plugindf::file)) return fierr(601, fn.c_str());
    // A plug-in defined while a program of another name is the current class belongs to that
    // class; when the names are the same, its owner is empty.
    const char* owner = std::strcmp(pgmrun.sys_pgmclass, name) == 0 ? "" : pgmrun.sys_pgmclass;
    // The lookup can also return an object with a different owner. Only one with the same owner is
    // a clash, so the owners are compared before the error.
    if (void* old = pgmfind(name, owner, kFindBoth); old && std::strcmp(owner_of(old), owner) == 0)
        return error2(3, name);

    std::string path;
    if (const int rc = find_plugin_file(fn, path); rc != 0) return rc;

    // Clears an error left by an earlier call, so the text read after a failed dlopen belongs to
    // this attempt.
    dlerror();
    // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded later, so
    // several plug-ins can each export pginit and the same entry names. RTLD_LAZY puts off binding
    // functions until their first call.
    library_guard lib(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL));
    if (!lib.get()) {
        const char* why = dlerror();
        errtext_line(why ? why : "");
        errtext_line("\n");
        errtext_line("Could not load plugin: ");
        errtext_line(fn.c_str());
        errtext_line("\n");
        return 9999;
    }
    using pginit_fn = int (*)(plugin_table*);
    auto init = reinterpret_cast<pginit_fn>(dlsym(lib.get(), "pginit"));
    if (!init) return 9998;
    initpluginstruct(&stp);
    const int version = init(&stp);
    // The major version is in the low 16 bits and the minor in the high 16. An answer of 65538,
    // which is 0x00010002, means major 2, minor 1. Only the major number decides whether the
    // plug-in is refused.
    const int major = version & 0xffff;
    const int minor = (version >> 16) & 0xffff;
    if (major > kPluginMajor) {
        version_lines(major, minor);
        return 9997;
    }

    void* p = dmadd(name, kDmPlugin, 0, sizeof(plugindf));
    if (!p) return 950;
    // The record is built in a zeroed local and copied whole into the store's block, so fields not
    // set below are zero. The byte copy requires plugindf to stay trivially copyable.
    plugindf rec{};
    rec.ldtime = pgmdef.sysldtime;
    rec.clock = cmdloop.sysclock;
    // The handle passes to the record only now, after the last return that can fail. Releasing it
    // earlier would leave the library open with no record to close it by.
    rec.library = lib.release();
    rec.major = static_cast<std::int16_t>(major);
    rec.minor = static_cast<std::int16_t>(minor);
    rec.rclass = rclass ? 1 : 0;
    std::snprintf(rec.file, sizeof rec.file, "%s", fn.c_str());
    std::snprintf(rec.owner, sizeof rec.owner, "%s", owner);
    std::memcpy(p, &rec, sizeof rec);
    return 0;
}

// ======================================================================== calling

int pluginxeq_wrk(plugindf* pl, int kind, int argc, char** argv) {
    // The version is taken from the record, not asked of the library again, and it is tested
    // before the table is refilled or a token is read.
    if (pl->major != 1 && pl->major != 2) {
        version_lines(pl->major, pl->minor);
        return 9997;
    }
    initpluginstruct(&stp);
    std::string entry;
    // kind says who is calling: 1 is the plug-in's name used as a command, 2 is plugin call, and
    // otherwise the symbol's name is the next token on the line. An empty token finds no symbol
    // and ends in 9998.
    if (kind == 1) entry = "talvo_entry";
    else if (kind == 2) entry = "talvo_call";
    else entry = gettok(prsefls);
    if (!pl->library) return 9999;
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout_setcoloroflev();
    void* sym = entry.empty() ? nullptr : dlsym(pl->library, entry.c_str());
    if (!sym) return 9998;
    // The cast must match what the plug-in exports: talvo_call takes argc and argv, the other
    // entries take nothing. The int that comes back becomes the return code of the command.
    if (kind == 2) return reinterpret_cast<int (*)(int, char**)>(sym)(argc, argv);
    return reinterpret_cast<int (*)()>(sym)();
}

// Turns each parsed option into one argument. The texts are packed one after another in buf and
// argv points into it, so buf must outlive argv. On failure argc may count the arguments made so
// far, so the caller must go by the return code.
int createoptions(int* argc, char** argv, char* buf) {
    *argc = 0;
    // Keeps at least one entry free behind the arguments. plugincall fills argv with nulls
    // beforehand, so argv[argc] is null as C code expects.
    if (optl.noptn > kPluginMaxArgs - 1) return error(1003);
    std::size_t used = 0;
    for (int k = 0; k < optl.noptn; ++k) {
        const char* p = optl.optlist[k];
        while (*p == ' ') ++p;
        const char* b = p;
        const char* e = p;
        // Plain quotes are removed and what follows the closing one is dropped. If none closes,
        // the argument runs to the end of the option.
        if (p[0] == '"') {
            b = p + 1;
            e = std::strchr(b, '"');
            if (!e) e = b + std::strlen(b);
        } else if (p[0] == '`' && p[1] == '"') {
            b = p + 2;
            // Only the outer compound quotes are removed: `"a `"b"' c"' becomes a `"b"' c. The
            // extra step over the second character of each pair keeps it from being read as the
            // start of another pair.
            int depth = 1;
            for (e = b; *e; ++e) {
                if (e[0] == '`' && e[1] == '"') {
                    ++depth;
                    ++e;
                } else if (e[0] == '"' && e[1] == '\'') {
                    if (--depth == 0) break;
                    ++e;
                }
            }
        } else {
            while (*e && *e != ' ' && *e != '(' && *e != ',') ++e;
            // Looks past blanks for a parenthesis, so name (a b) stays one argument. If none
            // follows, e still marks the end of the word and the blanks are left out.
            const char* q = e;
            while (*q == ' ') ++q;
            if (*q == '(') {
                int depth = 0;
                bool inquote = false;
                for (; *q; ++q) {
                    // Parentheses inside double quotes do not count, so the one in t("a)" b) does
                    // not end the argument early. Without a matching close, the argument runs to
                    // the end of the option.
                    if (*q == '"') inquote = !inquote;
                    if (inquote) continue;
                    if (*q == '(') ++depth;
                    else if (*q == ')' && --depth == 0) {
                        ++q;
                        break;
                    }
                }
                e = q;
            }
        }
        std::size_t n = static_cast<std::size_t>(e - b);
        while (n > 0 && b[n - 1] == ' ') --n;
        // Tested before the copy, with the terminator counted in, so an option that does not fit
        // is refused whole and buf is not overrun.
        if (used + n + 1 > kPluginArgBuf - 2) {
            errtext_line("options too long\n");
            return 1003;
        }
        std::memcpy(buf + used, b, n);
        buf[used + n] = '\0';
        argv[(*argc)++] = buf + used;
        // The next argument starts right behind the terminator: "ab" and "cde" lie at offsets 0
        // and 3, and used is then 7.
        used += n + 1;
    }
    return 0;
}

namespace {

// The plug-in named next on the line, in the current owner context.
plugindf* next_plugin() {
    const std::string name = gettok(prsestd);
    // Null stands both for a line with no name and for a name that is no plug-in; both callers
    // answer 199 to either.
    if (name.empty()) return nullptr;
    return static_cast<plugindf*>(pgmfind(name.c_str(), pgmrun.sys_pgmclass, kFindPlugins));
}

// Puts back the call context of an outer call.
class ctx_guard {
public:
    // Copies the whole context, list included, so it must be created before g_ctx is changed; the
    // destructor puts the copy back on each way out.
    ctx_guard() : saved_(g_ctx) {}
    ~ctx_guard() { g_ctx = saved_; }
    ctx_guard(const ctx_guard&) = delete;
    ctx_guard& operator=(const ctx_guard&) = delete;

private:
    plugin_call_ctx saved_;
};

void whole_data_ctx() {
    // With an empty list, listvar gives 0 for each index, so the callbacks that check a list
    // position answer 498 in this context. The range covers all observations.
    g_ctx.vr.clear();
    g_ctx.hasif = false;
    g_ctx.n1 = 1;
    g_ctx.n2 = dataset.nobs;
}

}  // namespace

int plugincall() {
    plugindf* pl = next_plugin();
    if (!pl) return error(199);
    // The text after the name, for the plug-in's own token reads.
    std::string rest = peektok_chr();
    if (const int rc = parse({.vable = perm_allowed, .vexists = 1, .ifable = perm_allowed,
                              .oable = perm_allowed, .wable = perm_notallowed, .wgtable = perm_notallowed,
                              .byable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    int argc = 0;
    std::vector<char*> argv(kPluginMaxArgs + 1, nullptr);
    std::vector<char> text(kPluginArgBuf, '\0');
    if (const int rc = createoptions(&argc, argv.data(), text.data()); rc != 0) return rc;

    // Taken after parsing and option building, whose error returns leave g_ctx untouched, and
    // before the first change to it.
    ctx_guard keep;
    g_ctx.vr.clear();
    // Without a variable list, vrange is unset and the list stays empty, so stgetnvars answers 0.
    if (vlist.vrange)
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) g_ctx.vr.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    g_ctx.hasif = ifin.ifclause != 0;
    g_ctx.n1 = ifin.nobs1;
    g_ctx.n2 = ifin.nobs2;
    tokpos_guard tok;
    settok(rest.data());
    return pluginxeq_wrk(pl, 2, argc, argv.data());
}

int pluginxeq() {
    plugindf* pl = next_plugin();
    if (!pl) return error(199);
    ctx_guard keep;
    whole_data_ctx();
    // Kind 0 makes pluginxeq_wrk read one more token as the symbol to run, so plugin xeq p f calls
    // f in plug-in p.
    return pluginxeq_wrk(pl, 0, 0, nullptr);
}

int plugin() {
    // A by prefix is refused before a token is read, so it applies to both subcommands.
    if (bystate.byvar != 0) return error(190);
    const std::string w = gettok(prsestd);
    if (cmdcmp(w.c_str(), "xeq", 3)) return pluginxeq();
    if (cmdcmp(w.c_str(), "call", 4)) return plugincall();
    return error(198);
}

int plugin_run_as_command(void* payload) {
    // Using the name as a command gives the plug-in the whole dataset, as plugin xeq does, but
    // runs the fixed entry talvo_entry.
    ctx_guard keep;
    whole_data_ctx();
    return pluginxeq_wrk(static_cast<plugindf*>(payload), 1, 0, nullptr);
}

void register_builtins_plugins(builtin_binder& b) {
    b.bind("plugin", plugin);
    // Loading and unloading are reached through these hooks in pgmdef, so code that defines or
    // drops programs can use them without calling this code by name.
    pgmdef.plugingen_hook = plugingen;
    pgmdef.plugin_unload_hook = plugin_unload;
}

}  // namespace talvo
