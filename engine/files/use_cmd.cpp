// The use command: loading native dataset files (the whole-file and subset
// loaders and the conversions of old releases) and its registration.
#include "engine/files/use_cmd.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/base/poll.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/data/sort.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/dta_format.h"
#include "engine/files/dta_io.h"
#include "engine/files/dta_vallab.h"
#include "engine/files/preserve.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::int64_t kBlockBytes = 1 << 20;  // records are read about a megabyte at a time

// Empties the dataset with everything attached to it.
void clear_all() {
    drop_all(1);
    charrm(nullptr);
    dmzap(kDmValLabel);
    macerase("S_FN");
    macerase("S_FNDATE");
    if (auto f = frontend().update_datafile_name) f("");
    dataset.nvar = 0;
    dataset.nobs = 0;
}

int fail_clear(int rc) {
    clear_all();
    return rc;
}

void echo_label(const char* label) {
    if (label[0] == '\0') return;
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21("(");
    spoutnotml(label);
    spout21(")\n");
}

// Reads the descriptors of the open file, the data in memory not touched.
// 0 or a code (reported).
int readdesc(int fd, const std::string& fname, dtadesc& d) {
    if (d.h.nvar > memlimits.maxmaxvar) return error(900);
    return readdta_desc(fd, fname.c_str(), d, 1);
}

// Parses the part of a use line after the variable list: using, the if and
// in qualifiers and the options. skip_varlist: the tokenizer first passes
// the words before "using", "if", "in" or the comma.
int parse_use_tail(bool skip_varlist) {
    if (skip_varlist)
        for (;;) {
            const char* t = gettok(prsefls);
            if (t[0] == '\0' || is_u_if_in() || std::strcmp(t, ",") == 0) {
                ungettok();
                break;
            }
        }
    return parse({.vable = perm_notallowed, .ifable = perm_recordonly, .oable = perm_special,
                  .uable = perm_required, .opable = perm_allowed});
}

// Parses the command line again now that the variables exist, with the
// file's observation count as _N. The tokenizer is put at args first.
int reparse(char* args, std::int32_t filenobs, bool varlist_ok) {
    settok(args);
    dataset.i_nvar = dataset.nvar;
    const std::int32_t saved = dataset.nobs;
    dataset.nobs = filenobs;
    const int rc = parse({.vable = varlist_ok ? perm_allowed : perm_notallowed, .ifable = perm_allowed,
                          .oable = perm_allowed, .uable = perm_required, .opable = perm_allowed});
    dataset.nobs = saved;
    return rc;
}

// While it lives, the dataset's names, types and counts are those of a file
// not loaded yet (d: its descriptors; null for a view without variables),
// so that a command line can be parsed against the file before the data in
// memory are dropped; the dataset is put back when it ends. Only the
// parser's reading of names and counts may run meanwhile.
class fileview {
public:
    fileview(const dtadesc* d, std::int32_t filenobs)
        : varlist_(dataset.varlist), typlist_(dataset.typlist), nvar_(dataset.nvar),
          i_nvar_(dataset.i_nvar), nobs_(dataset.nobs) {
        const std::int32_t n = d ? d->h.nvar : 0;
        names_ = std::make_unique<char[][kVarNameSize]>(static_cast<std::size_t>(n));
        if (d) types_ = d->typ;
        for (std::int32_t i = 0; i < n; ++i) std::memcpy(names_[i], d->names[i].data(), kVarNameSize);
        dataset.varlist = names_.get();
        dataset.typlist = types_.data();
        dataset.nvar = dataset.i_nvar = n;
        dataset.nobs = filenobs;
        // The windows read the dataset when the engine pumps (an error
        // message can): none while it stands for the file.
        ++polling.held;
    }
    fileview(const fileview&) = delete;
    fileview& operator=(const fileview&) = delete;
    ~fileview() {
        --polling.held;
        dataset.varlist = varlist_;
        dataset.typlist = typlist_;
        dataset.nvar = nvar_;
        dataset.i_nvar = i_nvar_;
        dataset.nobs = nobs_;
    }

private:
    std::unique_ptr<char[][kVarNameSize]> names_;
    std::vector<unsigned char> types_;
    char (*varlist_)[kVarNameSize];
    unsigned char* typlist_;
    std::int32_t nvar_, i_nvar_, nobs_;
};

// The in range against the file's observation count (the if only
// recorded), as reparse will check it once the file is loaded; with
// varlist_ok the variable list against the file's names. The dataset is
// not touched; the tokenizer is put at args first. 0 or the code (reported).
int checkrange(char* args, const dtadesc* d, std::int32_t filenobs, bool varlist_ok) {
    fileview view(d, filenobs);
    settok(args);
    return parse({.vable = varlist_ok ? perm_allowed : perm_notallowed, .ifable = perm_recordonly,
                  .oable = perm_allowed, .uable = perm_required, .opable = perm_allowed});
}

// Before the data in memory go: the rest of the open file (its
// characteristics and records) is whole, and the nload observations of
// width outw to be loaded can fit in the data area, so that a file that
// cannot be loaded leaves the data as they were. A file read as it comes
// (a pipe) cannot be looked at ahead: the data in memory are copied into
// copy instead (unless a reader's copy is kept already), for sysuse to
// put back when the load fails. 0 or the code (reported).
int before_drop(int fd, const dtahdrdf& h, std::int64_t width, std::int64_t outw, std::int64_t nload,
                const std::string& fname, datacopy& copy) {
    const int rc = dta_check_rest(fd, h, width, fname.c_str());
    if (rc > 0) return rc;
    if (rc < 0 && (dataset.nvar > 0 || dataset.nobs > 0) && !datacopy::any_kept())
        if (const int krc = copy.keep(); krc != 0) return krc;
    if (nload > 0 && outw > 0) {
        mparmsdf p;
        setmparms(&p);
        if (maxobs_for(p.A, p.B, static_cast<std::int32_t>(std::min<std::int64_t>(outw, INT32_MAX))) < nload + 1)
            return error(901);
    }
    return 0;
}

// The observations an in range keeps of a file of nobs (all without one);
// none counted for an if, which decides as the records are read.
std::int64_t loadcount(bool selection, std::int64_t nobs) {
    if (selection && ifin.ifclause) return 0;
    if (selection && ifin.orange)
        return std::max<std::int64_t>(0, std::min<std::int64_t>(ifin.nobs2, nobs) - ifin.nobs1 + 1);
    return nobs;
}

// Which bytes of a file record go where: empty for whole records.
struct compaction {
    std::vector<std::int32_t> from, to, len;
};

// Reads the data section: nobsfile records of width w; keeps those in
// ifin.nobs1..nobs2 (file positions) that pass the if qualifier. On failure the
// code is returned (reported) and the caller clears the dataset.
int readrecords(int fd, const dtahdrdf& h, std::int64_t w, const compaction* cmp, std::int64_t outw,
                bool selection, const char* name) {
    dataset.nobs = 0;
    if (h.nobs == 0) return 0;
    if (w == 0) return 0;
    const std::int64_t left = dta_bytesleft(fd);
    if (left >= 0 && left < static_cast<std::int64_t>(h.nobs) * w) return dtacorrupt(name);
    std::int64_t first = 1, last = h.nobs;
    const bool useif = selection && ifin.ifclause;
    if (selection && ifin.orange) {
        first = ifin.nobs1;
        last = std::min<std::int64_t>(ifin.nobs2, h.nobs);
    }
    if (!useif && last >= first) {
        const std::int64_t need = (last - first + 1) - (dataset.maxobs - 1);
        if (need > 0)
            if (const int rc = repartobs(need); rc != 0) return error(rc);
    }
    const bool swap = h.byteorder != kByteOrderLoHi;
    std::int64_t per = std::max<std::int64_t>(2, kBlockBytes / w);
    std::vector<unsigned char> buf(static_cast<std::size_t>(per * w + 2));
    std::int64_t pos = 0;  // records read
    while (pos < h.nobs && pos < last) {
        const std::int64_t k = std::min<std::int64_t>(per, h.nobs - pos);
        if (!readexact(fd, buf.data(), k * w)) return dtacorrupt(name);
        for (std::int64_t r = 0; r < k; ++r) {
            const std::int64_t p = pos + r + 1;
            if (p < first || p > last) continue;
            unsigned char* rec = buf.data() + r * w;
            if (cmp) {
                for (std::size_t s = 0; s < cmp->from.size(); ++s)
                    std::memmove(rec + cmp->to[s], rec + cmp->from[s], static_cast<std::size_t>(cmp->len[s]));
            }
            if (swap) swaprecord(rec, dataset.typlist, dataset.mapi, dataset.nvar);
            fixrecord(rec, dataset.typlist, dataset.mapi, dataset.nvar);
            const std::int32_t j = dataset.nobs + 1;
            if (j > dataset.maxobs - 1)
                if (const int rc = repartobs(1); rc != 0) return error(rc);
            putdtaobs(rec, j, outw);
            dataset.nobs = j;
            if (useif && !selobs(j)) dataset.nobs = j - 1;
        }
        pos += k;
    }
    // The value-label blocks follow the records not read.
    if (pos < h.nobs) {
        const std::int64_t skip = (h.nobs - pos) * w;
        if (lseek(fd, skip, SEEK_CUR) < 0) {
            while (pos < h.nobs) {
                const std::int64_t k = std::min<std::int64_t>(per, h.nobs - pos);
                if (!readexact(fd, buf.data(), k * w)) return dtacorrupt(name);
                pos += k;
            }
        }
    }
    return 0;
}

// The end of a successful load: file name macros, flags, old releases.
int finishload(const dtahdrdf& h, const std::string& fname) {
    datastate.updata = 0;
    datastate.newdata = 1;
    macresave("S_FN", fname.c_str());
    if (auto f = frontend().update_datafile_name) f(fname.c_str());
    if (h.time_stamp[0] != '\0') {
        char stamp[18];
        std::memcpy(stamp, h.time_stamp, sizeof stamp);
        stamp[17] = '\0';
        macresave("S_FNDATE", stamp);
    }
    if (h.ds_format < 107) fixperiodvars();
    if (h.ds_format < 108) fixmissvals107();
    if (h.ds_format < 112) {
        if (const int rc = fix_old_vartypes(); rc != 0) return fail_clear(rc);
    }
    return 0;
}

void putdescriptors(const dtadesc& d, const std::vector<int>& sel) {
    for (std::size_t k = 0; k < sel.size(); ++k) {
        const int i = sel[k];
        dataset.typlist[k] = d.typ[i];
        std::memcpy(dataset.varlist[k], d.names[i].data(), kVarNameSize);
        std::memcpy(dataset.fmtlist[k], d.fmts[i].data(), kFmtSize);
        std::memcpy(dataset.lbllist[k], d.lbls[i].data(), kVarNameSize);
    }
}

// Takes every variable of the file and its data label (echoed).
void putall(const dtadesc& d) {
    std::vector<int> all(d.h.nvar);
    for (int i = 0; i < d.h.nvar; ++i) all[i] = i;
    putdescriptors(d, all);
    dataset.nvar = d.h.nvar;
    std::memcpy(datastate.datalbl, d.h.data_label, kDataLabelSize);
    datastate.datalbl[kDataLabelSize - 1] = '\0';
    echo_label(datastate.datalbl);
}

int sysuse_u(int clear, int label, int selection, datacopy& copy) {
    if (!clear && datastate.updata) return error(4);
    char* args = wheretok();
    dtafile f;
    std::string fname;
    dtadesc d;
    if (const int rc = dta_open_using(f, fname, d.h); rc != 0) return rc;
    // An in range past the file's end is refused before the data go.
    if (selection)
        if (const int rc = checkrange(args, nullptr, d.h.nobs, false); rc != 0) return rc;
    if (const int rc = readdesc(f.fd, fname, d); rc != 0) return rc;
    const std::int64_t w = d.width;
    if (w > dataset.maxlrecl) return error(1000);
    if (const int rc = before_drop(f.fd, d.h, w, w, loadcount(selection != 0, d.h.nobs), fname, copy); rc != 0)
        return rc;
    clear_all();
    if (w > dataset.syslrecl)
        if (const int rc = repartvar(w - dataset.syslrecl + 2); rc != 0) return fail_clear(error(rc));
    putall(d);
    for (std::size_t k = 0; k < d.srt.size(); ++k) dataset.srtlist[k] = d.srt[k];
    dataset.srtlist[d.srt.size()] = 0;
    setmap();
    for (int i = 0; i < dataset.nvar; ++i)
        if (!d.varlabs[i].empty())
            if (const int rc = putvarlab(i + 1, d.varlabs[i].c_str()); rc != 0) return fail_clear(rc);
    if (const int rc = getgchar(f.fd, d.h, 0, fname.c_str()); rc != 0) return fail_clear(rc);
    if (selection) {
        if (const int rc = reparse(args, d.h.nobs, false); rc != 0) return fail_clear(rc);
    }
    if (const int rc = readrecords(f.fd, d.h, w, nullptr, w, selection != 0, fname.c_str()); rc != 0)
        return fail_clear(rc);
    if (label) loadlab(f.fd, d.h.byteorder != kByteOrderLoHi, 0, d.h.ds_format);
    f.close();
    return finishload(d.h, fname);
}

// The subset loader: the tokenizer stands at the variable list.
int lcluse_vl(int label, datacopy& copy) {
    char* args = wheretok();
    // The file name: parse the rest once, after the variable list.
    {
        tokpos_guard keep;
        if (const int rc = parse_use_tail(true); rc != 0) return rc;
    }
    dtafile f;
    std::string fname;
    dtadesc d;
    if (const int rc = dta_open_using(f, fname, d.h); rc != 0) return rc;
    // The file's descriptors, the variable list against its names and the in
    // range against its observation count before the data in memory go.
    if (const int rc = readdesc(f.fd, fname, d); rc != 0) return rc;
    // The variables the list selects, read against the file's names.
    std::vector<int> sel;
    {
        fileview view(&d, 0);
        settok(args);
        if (const int rc = parse({.vable = perm_required, .ifable = perm_recordonly, .oable = perm_special,
                                  .uable = perm_required, .opable = perm_allowed}); rc != 0)
            return rc;
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
            const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
            if (v >= 1 && v <= d.h.nvar) sel.push_back(v - 1);
        }
    }
    if (const int rc = checkrange(args, &d, d.h.nobs, true); rc != 0) return rc;
    std::sort(sel.begin(), sel.end());
    sel.erase(std::unique(sel.begin(), sel.end()), sel.end());
    if (static_cast<std::int64_t>(sel.size()) > memlimits.maxmaxvar) return error(900);

    // Where each selected value lies in a file record.
    std::vector<std::int32_t> fileoff(d.h.nvar);
    std::int64_t o = 0;
    for (int i = 0; i < d.h.nvar; ++i) {
        fileoff[i] = static_cast<std::int32_t>(o);
        o += bytlenc(d.typ[i]);
    }
    compaction cmp;
    std::int64_t m = 0;
    for (int i : sel) {
        const int len = bytlenc(d.typ[i]);
        if (fileoff[i] != m) {
            cmp.from.push_back(fileoff[i]);
            cmp.to.push_back(static_cast<std::int32_t>(m));
            cmp.len.push_back(len);
        }
        m += len;
    }
    if (m > dataset.maxlrecl) return error(1000);
    if (const int r = before_drop(f.fd, d.h, d.width, m, loadcount(true, d.h.nobs), fname, copy); r != 0) return r;
    clear_all();
    putall(d);
    dataset.i_nvar = dataset.nvar;
    dataset.nobs = 0;
    dataset.nvar = 0;
    int rc = 0;
    if (m > dataset.syslrecl)
        if (const int r = repartvar(m - dataset.syslrecl + 2); r != 0) return fail_clear(error(r));
    putdescriptors(d, sel);
    // The sort order: the loaded prefix of the file's.
    std::size_t ns = 0;
    for (std::int16_t key : d.srt) {
        const auto it = std::find(sel.begin(), sel.end(), key - 1);
        if (it == sel.end()) break;
        dataset.srtlist[ns++] = static_cast<std::int16_t>(it - sel.begin() + 1);
    }
    dataset.srtlist[ns] = 0;
    dataset.nvar = static_cast<std::int32_t>(sel.size());
    setmap();
    if ((rc = reparse(args, d.h.nobs, true)) != 0) return fail_clear(rc);
    for (std::size_t k = 0; k < sel.size(); ++k)
        if (!d.varlabs[sel[k]].empty())
            if ((rc = putvarlab(static_cast<std::int32_t>(k) + 1, d.varlabs[sel[k]].c_str())) != 0) return fail_clear(rc);
    if ((rc = getgchar(f.fd, d.h, 1, fname.c_str())) != 0) return fail_clear(rc);
    if ((rc = readrecords(f.fd, d.h, d.width, &cmp, m, true, fname.c_str())) != 0) return fail_clear(rc);
    if (label) loadlab(f.fd, d.h.byteorder != kByteOrderLoHi, 1, d.h.ds_format);
    f.close();
    return finishload(d.h, fname);
}

// Options of use; the tokenizer is left where it was.
int useoptions(int* clear, int* label) {
    *clear = findopt("clear", 5, 0) == 1 || findopt("replace", 7, 0) == 1;
    *label = findopt("label", 1, 1);
    return chkopt();
}

int douse(bool putback) {
    std::string line;
    char* args = wheretok();
    if (putback) {
        line = std::string("using ") + args;
        args = line.data();
    }
    settok(args);
    if (const int rc = parse_use_tail(false); rc != 0) return rc;
    int clear = 0, label = 1;
    if (const int rc = useoptions(&clear, &label); rc != 0) return rc;
    const int selection = ifin.ifclause || ifin.orange;
    if (!ifin.ifclause) {
        settok(args);
        return sysuse(clear, label, selection);
    }
    // An if is compiled against the file's variables once the data in
    // memory are gone: a refused one puts them back.
    if (!clear && datastate.updata) return error(4);
    return read_replacing(true, [&] {
        settok(args);
        return sysuse(clear, label, selection);
    });
}

int dovluse() {
    char* args = wheretok();
    int clear = 0, label = 1;
    bool hasif = false;
    {
        // Options first: the refusal comes before the file is opened.
        tokpos_guard keep;
        if (const int rc = parse_use_tail(true); rc != 0) return rc;
        hasif = ifin.ifclause != 0;
        if (const int rc = useoptions(&clear, &label); rc != 0) return rc;
    }
    if (!clear && datastate.updata) return error(4);
    if (!hasif) {
        settok(args);
        datacopy copy;
        const int rc = lcluse_vl(label, copy);
        if (rc != 0) copy.putback();
        return rc;
    }
    // An if is compiled against the file's variables once the data in
    // memory are gone: a refused one puts them back.
    return read_replacing(true, [&] {
        settok(args);
        datacopy copy;
        return lcluse_vl(label, copy);
    });
}

// A name for a period variable: each "." replaced by the first character of
// the list that gives a name no variable has.
std::string getnewname(const char* name) {
    static const char kChars[] = "_1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const char c : std::string(kChars)) {
        std::string s = name;
        std::replace(s.begin(), s.end(), '.', c);
        if (sysfindvar(s.c_str()) == 0) return s;
    }
    return name;
}

}  // namespace

bool is_u_if_in() {
    return std::strcmp(tokstate.token, "using") == 0 || std::strcmp(tokstate.token, "if") == 0 || std::strcmp(tokstate.token, "in") == 0;
}

int sysuse(int clear, int label, int selection) {
    datacopy copy;  // kept only for a file that cannot be checked before the data go
    const int rc = sysuse_u(clear, label, selection, copy);
    if (rc != 0) copy.putback();
    dataset.i_nvar = dataset.nvar;
    return rc;
}

int use() {
    char* args = wheretok();
    gettok(prsefls);
    if (tokstate.token[0] == '\0') {
        settok(args);
        return douse(true);
    }
    if (is_u_if_in()) {
        settok(args);
        return douse(false);
    }
    // A later word "using" makes the first words a variable list.
    bool later = false;
    for (;;) {
        const char* t = gettok(prsefls);
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) break;
        if (std::strcmp(t, "using") == 0) {
            later = true;
            break;
        }
    }
    settok(args);
    const int rc = later ? dovluse() : douse(true);
    dataset.i_nvar = dataset.nvar;
    // A dataset used at the keyboard heads the recent files.
    if (rc == 0)
        if (const char* fn = macptr("S_FN"); fn && *fn)
            if (auto f = frontend().add_recentfiles) f(fn, 0);
    return rc;
}

int fixperiodvars() {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (std::strchr(dataset.varlist[v - 1], '.') == nullptr) continue;
        const std::string old = dataset.varlist[v - 1];
        const std::string nn = getnewname(old.c_str());
        if (sysrenam(v, nn.c_str()) != 0) continue;
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("Warning:  renamed ");
        outlevs.c_outlev = 0;
        spoutnotml(old.c_str());
        outlevs.c_outlev = 1;
        spout21(" to ");
        outlevs.c_outlev = 0;
        spoutnotml(nn.c_str());
        spout21("\n");
    }
    datastate.updata = 0;
    datastate.newdata = 1;
    return 0;
}

int fixmissvals107() {
    const double old = std::ldexp(1.0, 333);
    bool sortedhit = false;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (dataset.typlist[v - 1] != kTypeOldDouble) continue;
        bool changed = false;
        for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
            double x;
            std::memcpy(&x, dtaptr(v, j), 8);
            if (x == old) {
                const double dot = misval_code(0);
                std::memcpy(dtaptr(v, j), &dot, 8);
                changed = true;
            }
        }
        if (changed)
            for (int k = 0; dataset.srtlist[k] != 0; ++k)
                if (dataset.srtlist[k] == v) sortedhit = true;
    }
    if (!sortedhit) return 0;
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21("Warning:  old-format data was sorted by ");
    for (int k = 0; dataset.srtlist[k] != 0; ++k) {
        spoutnotml(dataset.varlist[dataset.srtlist[k] - 1]);
        spout21(" ");
    }
    spout21("\n");
    spout21("          because of changes in Talvo, the sort information had to be cleared\n");
    spout21("          in this case; you must reissue the sort command if you care\n");
    dataset.srtlist[0] = 0;
    return 0;
}

void register_builtins_use(builtin_binder& b) {
    b.bind("use", use);
}

}  // namespace talvo
