// The dynamic-panel instrument request: the common options of the
// accumulator commands, the instrument lists read from the caller's local
// macros, the panel search and one panel's instrument matrix.
//
// The dataset is laid out by the calling program: panels numbered 1 to imax
// in a long variable, sorted, each holding tmax consecutive observations
// (observation a_i + t - 1 holds period t). Rows of Zi belong to periods
// lags + 2 to tmax. Every lookup is checked against the dataset, so a panel
// that is short or a lag that reaches outside its panel is reported rather
// than read.
#include "engine/stats/panel/xtdpd_zi.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

zwidf* zwi_g = nullptr;

namespace {

constexpr std::int32_t kNoId = 2147483647;

// A macro-name option: "_" + the name, checked. 0, 198 or chkname's code.
int macopt(const char* name, int min, bool needed, std::string* out) {
    const std::string w = zoptname(name, min);
    if (w.empty()) {
        out->clear();
        return needed ? error(198) : 0;
    }
    *out = "_" + w;
    return chkname(out->c_str(), 1);
}

// A variable option holding one variable of the allowed storage types.
int varopt(const char* name, int min, std::int32_t* out, unsigned char t1, unsigned char t2) {
    int v = 0;
    if (findnumvlist(name, min, &v, 1) != 1 || v < 1) return error(198);
    const unsigned char t = dataset.typlist[v - 1];
    if (t != t1 && t != t2) return error(109);
    *out = v;
    return 0;
}

int countopt(const char* name, int min, bool needed, std::int32_t* out) {
    *out = findopta(name, min, 0);
    if (needed && *out == 0) return error(198);
    if (*out < 0) return error(198);
    return 0;
}

// The blank-delimited words of a local macro (an undefined macro is empty).
std::vector<std::string> words(const std::string& mac) {
    std::vector<std::string> out;
    if (mac.empty()) return out;
    const char* p = macptr(mac.c_str());
    if (!p) return out;
    std::string_view s(p);
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// A variable named by a list word: its number, or minus a return code
// (after the message).
int listvar(const std::string& w) {
    if (const int rc = chkname(w.c_str(), 1); rc) return -rc;
    const int v = talvo_findvar(w.c_str(), 1, 0);
    return v;
}

// Each variable of a list of words into out; 0 or a return code.
int readvars(const std::vector<std::string>& ws, std::vector<std::int32_t>* out) {
    for (const std::string& w : ws) {
        const int v = listvar(w);
        if (v < 0) return -v;
        out->push_back(v);
    }
    return 0;
}

int fail298(const char* msg) {
    xtaerr(msg);
    return 298;
}

// Observation of period t of the current panel.
std::int32_t obsof(std::int32_t t) { return zwi_g->curobs + t - 1; }

bool touse1(std::int32_t obs) { return talvo_data(zwi_g->touse, obs) == 1.0; }

}  // namespace

std::string zoptname(const char* name, int min) {
    char buf[40] = {};
    findargn(name, min, buf, sizeof buf, 1);
    if (std::strlen(buf) > 32) return {};
    return buf;
}

int zbreak() { return breakcode(); }

void xtaerr(const char* msg) {
    outlev_keeper keep;
    std::string s = "internal zodarer error";
    if (msg && *msg) s += std::string(": ") + msg;
    s += "\n";
    spouterr(s.c_str());
}

int zparse() {
    zwidf& z = *zwi_g;
    z.ziname = zoptname("zimat", 5);
    if (const int rc = macopt("zivars", 6, true, &z.zivars); rc) return rc;
    if (const int rc = macopt("timac", 5, true, &z.timac); rc) return rc;
    if (const int rc = macopt("lvmac", 5, true, &z.lvmac); rc) return rc;
    if (const int rc = macopt("indmac", 6, false, &z.indmac); rc) return rc;
    if (const int rc = macopt("instmac", 7, false, &z.instmac); rc) return rc;
    if (const int rc = varopt("touse", 5, &z.touse, kTypeByte, kTypeByte); rc) return rc;
    if (const int rc = varopt("ivar", 4, &z.ivar, kTypeLong, kTypeLong); rc) return rc;
    if (const int rc = varopt("tvar", 4, &z.tvar, kTypeLong, kTypeDouble); rc) return rc;
    if (const int rc = countopt("imax", 4, true, &z.imax); rc) return rc;
    if (const int rc = countopt("tmin", 4, true, &z.tmin); rc) return rc;
    if (const int rc = countopt("tmax", 4, true, &z.tmax); rc) return rc;
    if (const int rc = countopt("lags", 4, true, &z.lags); rc) return rc;
    if (const int rc = countopt("zwords", 6, true, &z.zwords); rc) return rc;
    if (const int rc = countopt("indwords", 8, false, &z.indwords); rc) return rc;
    if (const int rc = countopt("instwords", 9, false, &z.instwords); rc) return rc;
    z.T = z.tmax - z.lags - 1;
    // periods before lags + 2 have no row; a layout without rows is no request
    if (z.T < 1 || z.tmin < z.lags + 2 || z.tmin > z.tmax) return error(198);
    return 0;
}

int wparse() {
    zwidf& z = *zwi_g;
    const std::string w = zoptname("wvmac", 5);
    if (w.empty()) return error(198);
    z.wvmac = "_" + w;
    if (chkname(z.wvmac.c_str(), 1)) return 198;
    z.wwords = findopta("wwords", 6, 0);
    if (z.wwords <= 0) return error(198);
    return 0;
}

int mkzvari() {
    zwidf& z = *zwi_g;
    const std::vector<std::string> zv = words(z.zivars), tm = words(z.timac), lv = words(z.lvmac);
    const std::vector<std::string> ind = words(z.indmac), inst = words(z.instmac);
    // a list longer than its count would not fit the request's arrays
    if (static_cast<std::int64_t>(zv.size()) > z.zwords || static_cast<std::int64_t>(ind.size()) > z.indwords ||
        static_cast<std::int64_t>(inst.size()) > z.instwords)
        return fail298("zimacros do match");
    for (std::size_t c = 0; c < zv.size(); ++c) {
        const int v = listvar(zv[c]);
        if (v < 0) return -v;
        int per = 0, lag = 0;
        if (c >= tm.size()) return fail298("zimacros do match");
        if (cnvstoi(tm[c].c_str(), &per)) return fail298("lags is not a number");
        if (c >= lv.size()) return fail298("lvmac of wrong size");
        if (cnvstoi(lv[c].c_str(), &lag)) return fail298("lags is not a number");
        z.gmmvar.push_back(v);
        z.gmmper.push_back(per);
        z.gmmlag.push_back(lag);
    }
    if (const int rc = readvars(ind, &z.indvars); rc) return rc;
    if (const int rc = readvars(inst, &z.instvars); rc) return rc;
    const std::int64_t L = static_cast<std::int64_t>(z.gmmvar.size() + z.indvars.size() + z.instvars.size());
    if (L > memlimits.matsize) {
        error(908);
        outlev_keeper keep;
        spouterr(("matsize must be at least " + std::to_string(L) + "\n").c_str());
        spouterr(("(you have " + std::to_string(L) + " instruments)\n").c_str());
        return 908;
    }
    z.L = static_cast<std::int32_t>(L);
    return 0;
}

int mkwvari() {
    zwidf& z = *zwi_g;
    const std::vector<std::string> ws = words(z.wvmac);
    if (static_cast<std::int64_t>(ws.size()) > z.wwords) return fail298("zimacros do match");
    if (const int rc = readvars(ws, &z.wvars); rc) return rc;
    z.nw = static_cast<std::int32_t>(z.wvars.size());
    return 0;
}

std::int32_t getid(std::int32_t var, std::int32_t obs) {
    const double x = talvo_data(var, obs);
    if (!(x >= 0.0) || x >= 2147483647.0) return kNoId;  // missing codes lie above every datum
    return static_cast<std::int32_t>(x);
}

int getinfo(std::int32_t* first, std::int32_t var, std::int32_t i) {
    std::int32_t j = 1;
    if (*first == 0) {
        if (dataset.nobs >= 1) {
            const std::int32_t id = getid(var, 1);
            if (id == i) {
                *first = 1;
                return 0;
            }
            if (id != kNoId && id > i) return fail298("initial observation is greater than starting id values");
        }
    } else {
        j = *first;
        const std::int32_t id = getid(var, j);
        if (id != kNoId && id > i) return fail298("initial observation is greater than starting id values");
    }
    for (;; ++j) {
        if (const int b = zbreak(); b) return b;
        if (j > dataset.nobs) return fail298("idmax() is wrong");
        const std::int32_t id = getid(var, j);
        if (id != kNoId && id >= i) break;
    }
    *first = j;
    return 0;
}

int mkz() {
    zwidf& z = *zwi_g;
    const std::int32_t T = z.T, L = z.L, i = z.curpanel;
    z.Zi.assign(static_cast<std::size_t>(T) * static_cast<std::size_t>(L), 0.0);
    // the panel must hold tmax observations of its own
    const std::int32_t last = z.curobs + z.tmax - 1;
    if (last > dataset.nobs || getid(z.ivar, last) != i) return fail298("id not in range");
    auto cell = [&](std::int32_t r, std::int32_t c) -> double& {
        return z.Zi[static_cast<std::size_t>(r) * static_cast<std::size_t>(L) + static_cast<std::size_t>(c)];
    };
    const std::int32_t ng = static_cast<std::int32_t>(z.gmmvar.size());
    for (std::int32_t c = 0; c < ng; ++c) {
        const std::int32_t t = z.gmmper[static_cast<std::size_t>(c)];
        const std::int32_t r = t - z.lags - 2;
        if (r < 0 || r >= T || t > z.tmax) return fail298("Zi out of bounds");
        const std::int32_t o = obsof(t);
        if (!touse1(o)) continue;
        const std::int64_t s = static_cast<std::int64_t>(o) - z.gmmlag[static_cast<std::size_t>(c)];
        if (s < 1 || s > dataset.nobs || getid(z.ivar, static_cast<std::int32_t>(s)) != i) return fail298("id not in range");
        const double x = talvo_data(z.gmmvar[static_cast<std::size_t>(c)], static_cast<std::int32_t>(s));
        cell(r, c) = x >= misval ? 0.0 : x;
    }
    std::int32_t c = ng;
    auto stdcols = [&](const std::vector<std::int32_t>& vars, const char* msg) {
        for (const std::int32_t u : vars) {
            for (std::int32_t t = z.tmin; t <= z.tmax; ++t) {
                const std::int32_t r = t - z.lags - 2;
                if (r < 0 || r >= T || c >= L) return fail298(msg);
                cell(r, c) = zvalue(u, t);
            }
            ++c;
        }
        return 0;
    };
    if (const int rc = stdcols(z.indvars, "Zi_indep out of bounds"); rc) return rc;
    return stdcols(z.instvars, "Zi_inst out of bounds");
}

bool zused(std::int32_t t) { return touse1(obsof(t)); }

double zvalue(std::int32_t var, std::int32_t t) {
    const std::int32_t o = obsof(t);
    if (!touse1(o)) return 0.0;
    const double x = talvo_data(var, o);
    return x >= misval ? 0.0 : x;
}

}  // namespace talvo
