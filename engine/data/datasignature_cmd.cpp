// _datasignature: a short text that changes whenever the selected data
// change (observations, variables, optionally the names, and two checksums
// of the observations' bytes), left in r(datasignature) and printed.
#include "engine/data/datasignature_cmd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/datasig_kernel.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

struct sigresdf {
    std::uint32_t sum1 = 0, sum2 = 0, namesig = 0;
    std::int32_t k = 0, N = 0;
    bool withnames = true;
};

std::uint32_t folded(std::uint32_t v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    sumfb(b);
    std::memcpy(&v, b, 4);
    return v;
}

// The data sums over the observations first..last the marker includes.
void sigsubsamp_data(sigresdf& r, const std::vector<std::int32_t>& vars, std::int32_t first,
                     std::int32_t last, const std::vector<unsigned char>& marker, bool full,
                     const std::uint16_t* table) {
    std::vector<std::size_t> off(vars.size());
    std::size_t t = 0;
    for (std::size_t v = 0; v < vars.size(); ++v) {
        off[v] = t;
        t += static_cast<std::size_t>(bytlenc(dataset.typlist[vars[v] - 1]));
    }
    const std::size_t s = (t + 7) / 8 * 8;
    std::vector<std::uint32_t> words(s / 4);
    auto* buf = reinterpret_cast<unsigned char*>(words.data());
    std::uint32_t sum1 = 0, sum2 = 0;
    std::int32_t n = 0;
    for (std::int32_t j = first; j <= last; ++j) {
        if (!marker.empty() && !marker[static_cast<std::size_t>(j - first)]) continue;
        for (std::size_t v = 0; v < vars.size(); ++v) {
            const unsigned char ty = dataset.typlist[vars[v] - 1];
            const std::size_t w = static_cast<std::size_t>(bytlenc(ty));
            std::memcpy(buf + off[v], dtaptr(vars[v], j), w);
            if (isstrtype(ty)) {
                auto* e = static_cast<unsigned char*>(std::memchr(buf + off[v], 0, w));
                if (e) std::memset(e, 0, buf + off[v] + w - e);
            }
        }
        std::memset(buf + t, 10, s - t);
        const std::uint32_t c1 = checksum(1, words.data(), words.size(), table);
        sum1 += c1;
        ++n;
        if (full) {
            sum2 += checksum(2, words.data(), words.size(), table);
        } else {
            const std::uint32_t b0 = c1 & 255, b1 = (c1 >> 8) & 255, b2 = (c1 >> 16) & 255,
                                b3 = c1 >> 24;
            sum2 += (b0 * 256 + b3) + (b2 * 256 + b1);
        }
    }
    r.sum1 = folded(sum1);
    r.sum2 = folded(sum2);
    r.N = n;
}

void sigsubsamp_names(sigresdf& r, const std::vector<std::int32_t>& vars, const std::uint16_t* table) {
    std::string all;
    for (const std::int32_t v : vars) all += dataset.varlist[v - 1];
    all.resize((all.size() + 7) / 8 * 8, '\n');
    std::vector<std::uint32_t> words(all.size() / 4);
    std::memcpy(words.data(), all.data(), all.size());
    const std::uint32_t c = checksum(1, words.data(), words.size(), table);
    r.namesig = (c >> 16) + (c & 65535);
}

std::string sigprform(const sigresdf& r) {
    char text[128];
    if (r.withnames)
        std::snprintf(text, sizeof text, "%d:%d(%u):%u:%u", r.N, r.k, r.namesig, r.sum1, r.sum2);
    else
        std::snprintf(text, sizeof text, "%d:%d:%u:%u", r.N, r.k, r.sum1, r.sum2);
    return text;
}

int datasignature() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    const bool dflt = findopt("default", 1, 1) == 1;
    const bool esample = findopt("esample", 1, 0) == 1;
    const bool fast = findopt("fast", 1, 0) == 1;
    const bool names = findopt("names", 1, 1) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;

    std::vector<std::int32_t> vars;
    if (vlist.vrange || dflt)
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) vars.push_back(vlist.varlist_vr[static_cast<std::size_t>(k)]);
    const std::int32_t first = ifin.nobs1, last = ifin.nobs2;
    std::vector<unsigned char> marker;
    if (esample) {
        if (ifin.ifclause) return errtext("if may not be combined with option esample\n", 198);
        const std::int32_t ev = sysfindvar(esamplename);
        if (ev == 0) return errtext("e(sample) not found\n", 111);
        if (dataset.typlist[ev - 1] != kTypeByte) return error(9222);
        for (std::int32_t j = first; j <= last; ++j) marker.push_back(*dtaptr(ev, j) != 0);
    } else if (ifin.ifclause) {
        for (std::int32_t j = first; j <= last; ++j) marker.push_back(selobs(j) ? 1 : 0);
    }

    sigresdf r;
    r.withnames = names;
    r.k = static_cast<std::int32_t>(vars.size());
    if (vars.empty()) {
        std::int32_t n = 0;
        for (std::int32_t j = first; j <= last; ++j)
            if (marker.empty() || marker[static_cast<std::size_t>(j - first)]) ++n;
        r.N = n;
    } else {
        const std::vector<std::uint16_t> table = makeshuffletable();
        sigsubsamp_data(r, vars, first, last, marker, !fast, table.data());
        if (names) sigsubsamp_names(r, vars, table.data());
    }
    const std::string text = sigprform(r);
    retval_clear();
    if (const int rc = retval_set_local("datasignature", text.c_str()); rc != 0) return rc;
    spoutat(0, ("  " + text + "\n").c_str());
    return 0;
}

}  // namespace

void register_builtins_datasignature(builtin_binder& b) { b.bind("datasignature", datasignature); }

}  // namespace talvo
