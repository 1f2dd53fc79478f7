// Temporary names: the name counters and forms (the tempvar, tempname and
// tempfile commands are in macro_cmds.cpp), and the removal of what a level made under such names.
#include "engine/lang/tempnames.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/startup.h"
#include "engine/data/data_area.h"
#include "engine/lang/lexical.h"
#include "engine/lang/postfile_cmds.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

tmpctrdf tmpctr{0, 0};

namespace {

char digit36(int d) { return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10)); }

std::int32_t next_file_number(std::int32_t n) { return n >= maxtmpf ? 1 : n + 1; }

// Removes the listed variables together: each variable's cell in the flag
// row after the last observation holds 1 (remove) or 0 (keep), and the
// column remover drops the flagged ones.
int drop_variables(const std::vector<std::int32_t>& vars) {
    if (vars.empty()) return 0;
    if (dataset.nobs >= dataset.maxobs) {
        if (const int rc = repartobs(1); rc != 0) return error(rc);
    }
    std::vector<unsigned char> drop(static_cast<std::size_t>(dataset.nvar) + 1, 0);
    for (const std::int32_t v : vars) drop[static_cast<std::size_t>(v)] = 1;
    const std::int32_t row = dataset.nobs + 1;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const bool gone = drop[static_cast<std::size_t>(v)] != 0;
        if (isstrtype(dataset.typlist[v - 1])) *dtaptr(v, row) = static_cast<unsigned char>(gone ? '1' : '0');
        else store(v, row, gone ? 1.0 : 0.0);
    }
    srtlist_for_removal(drop.data());
    ++dataset.nobs;  // the flag row is observation nobs for the remover
    remvar();
    if (dataset.nvar == 0) drop_all(0);
    if (dataset.i_nvar > dataset.nvar) dataset.i_nvar = dataset.nvar;
    return 0;
}

}  // namespace

// --- names of objects -------------------------------------------------------------

std::int32_t mktmpvn(char* buf) {
    std::int32_t v = tmpctr.tmpvctr;
    buf[0] = '_';
    buf[1] = '_';
    for (int k = 7; k >= 2; --k) {
        buf[k] = digit36(v % 36);
        v /= 36;
    }
    buf[8] = '\0';
    const std::int32_t after = tmpctr.tmpvctr + 1;
    tmpctr.tmpvctr = after >= maxtmpv ? 0 : after;
    return after;
}

int istmpvn(const char* name, std::int32_t n) {
    if (name[0] != '_' || name[1] != '_') return 0;
    if (strnlen(name, 8) < 8) return 0;
    std::int64_t d = 0;
    for (int k = 2; k < 8; ++k) {
        const int c = static_cast<unsigned char>(name[k]);
        d = d * 36 + (c <= '9' ? c - 48 : c - 55);
    }
    if (tmpctr.tmpvctr >= n) return n <= d && d < tmpctr.tmpvctr ? 1 : 0;
    return d < tmpctr.tmpvctr || (n <= d && d < maxtmpv) ? 1 : 0;
}

// --- names of files ------------------------------------------------------------------

char digit34(int d) { return static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10)); }

void base34(char* out, std::int32_t number) {
    std::int64_t v = number < 0 ? 0 : number;
    for (int k = 5; k >= 0; --k) {
        out[k] = digit34(static_cast<int>(v % 34));
        v /= 34;
    }
    out[6] = '\0';
}

std::string tmpfn_tag() {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%05d", static_cast<int>(procenv.unix_pid));
    return tag;
}

void gettmpfn(char* buf, char kind, std::int32_t number) {
    char digits[7];
    base34(digits, number);
    std::snprintf(buf, kTmpfnSize, "%s/S%c%s.%s", procenv.tmpdir.c_str(), kind, tmpfn_tag().c_str(), digits);
}

void mktmpfn(char* buf) {
    tmpctr.tmpfctr = next_file_number(tmpctr.tmpfctr);
    gettmpfn(buf, 't', tmpctr.tmpfctr);
}

void remktmpfn(char* buf, std::int32_t n) { gettmpfn(buf, 't', next_file_number(n)); }

// --- the commands -----------------------------------------------------------------------

// --- removal at the end of a level ---------------------------------------------------------

int rmtmpfn(std::int32_t n) {
    if (n == tmpctr.tmpfctr) return 0;
    const std::int32_t entry = tmpctr.tmpfctr;
    if (entry < 1 || entry > maxtmpf) return 0;  // no file was ever named
    tmpctr.tmpfctr = n;
    int rc = 0;
    char name[kTmpfnSize];
    while (tmpctr.tmpfctr != entry) {
        mktmpfn(name);
        rc = ::unlink(name) == 0 || errno == ENOENT ? 0 : errno;
    }
    tmpctr.tmpfctr = n;  // the next level reuses the names
    return rc;
}

int rmtmpvn(std::int32_t n) {
    if (tmpctr.tmpvctr == n || dataset.nvar == 0) return 0;
    std::vector<std::int32_t> found;
    const std::int64_t made = static_cast<std::int64_t>(tmpctr.tmpvctr) - n;
    if (made == 1 || made == 2) {
        // One or two names: make them again and look each up.
        const std::int32_t entry = tmpctr.tmpvctr;
        tmpctr.tmpvctr = n;
        char name[kTmpvnSize];
        while (tmpctr.tmpvctr != entry) {
            mktmpvn(name);
            if (const int v = sysfindvar(name); v > 0) found.push_back(v);
        }
    } else {
        for (std::int32_t v = 1; v <= dataset.nvar; ++v)
            if (istmpvn(dataset.varlist[v - 1], n)) found.push_back(v);
    }
    return drop_variables(found);
}

void killtemporaries(std::int32_t n, int type) {
    void* p = dmnext(nullptr, nullptr, type, nullptr);
    while (p != nullptr) {
        void* next = dmnext(p, nullptr, type, nullptr);
        if (istmpvn(dm_name(p), n)) {
            // A post file is closed as postclose would close it.
            if (type == kDmPostfile) post_finish(p);
            dmrm(p);
        }
        p = next;
    }
}

void rmtmpdyn(std::int32_t n, int rclass) {
    dmzap(macstate.typelmac);
    if (rclass == 1) results_move_pending(macstate.typelmac - typelmac_base, 1);
    if (tmpctr.tmpvctr != n) {
        for (const int type : {kDmPostfile, kDmMatrix, kDmMatrixColNames, kDmMatrixRowNames, kDmScalar, kDmValLabel})
            killtemporaries(n, type);
    }
}

}  // namespace talvo
