// The anova and manova model records: stored images at fixed offsets
// (anova: fields at bytes 8-111, then varno, varkind and the term list;
// manova: fields at bytes 12-107, then the same arrays), loading with the
// consistency checks of the image, and the term-list primitives.
#include "engine/stats/anova/anova_rec.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/memory.h"

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// The header's fixed length: varno starts here, varkind 2 * nvars bytes later and the term list
// nvars bytes after that. With two variables an anova image has varno at 112, varkind at 116 and
// the list at 118.
constexpr int kAnovaHead = 112;
constexpr int kManovaHead = 108;
constexpr int kAnovaSubtype = 14;
constexpr int kManovaSubtype = 16;

// Copies through memcpy because many of the offsets are not multiples of the field's size; reading
// through a cast pointer would be undefined there.
template <class T>
T get(const std::uint8_t* base, std::size_t off) {
    T v;
    std::memcpy(&v, base + off, sizeof v);
    return v;
}
template <class T>
void put(std::uint8_t* base, std::size_t off, T v) {
    std::memcpy(base + off, &v, sizeof v);
}

// The list of termlen bytes must walk to its terminator inside termlen,
// every entry's length agreeing with its counts.
bool list_ok(const std::vector<std::uint8_t>& list, int termlen) {
    int off = 0;
    for (;;) {
        if (off + 4 > termlen) return false;
        const std::int32_t len = anold32(list.data() + off);
        // The terminator has to be the last four bytes of termlen, so both a list that ends early
        // and one that runs on are refused.
        if (len == 0) return off + 4 == termlen;
        // The fixed 14 bytes must lie inside before the two counts in them are read.
        if (off + 14 > termlen) return false;
        const int n = list[static_cast<std::size_t>(off) + 10];
        const int c = anoldvn(list.data() + off + 11);
        // Tying the length to the counts lets the cell accessors work without bounds checks of
        // their own, and keeps the walk moving, since an accepted length is at least 17. With n =
        // 2 and c = 3 the length must be 6 + 14 + 3 * 14 = 62.
        if (n < 1 || n > 8 || c < 0 || len != 3 * n + 14 + c * (6 * n + 2) || off + len > termlen) return false;
        off += len;
    }
}

}  // namespace

int anoldvn(const std::uint8_t* p) { return get<std::int16_t>(p, 0); }
void anostovn(std::uint8_t* p, int v) { put<std::int16_t>(p, 0, static_cast<std::int16_t>(v)); }
void termmove(void* dst, const void* src, std::size_t n) { std::memmove(dst, src, n); }
std::int32_t anold32(const std::uint8_t* p) { return get<std::int32_t>(p, 0); }

float termview::key(int c, int i) const { return get<float>(cell(c), 4 + 6 * static_cast<std::size_t>(i)); }

// Steps by the entry's own length, so off must be the start of an entry. An offset taken before
// addterm goes stale for the entries behind the one it enlarged.
int termnext(const std::vector<std::uint8_t>& list, int off) {
    const int next = off < 0 ? 0 : off + anold32(list.data() + off);
    if (next + 4 > static_cast<int>(list.size())) return -1;
    return anold32(list.data() + next) == 0 ? -1 : next;
}

int termstotallength(const std::vector<std::uint8_t>& list) {
    int total = 4;
    for (int off = termnext(list, -1); off >= 0; off = termnext(list, off)) total += anold32(list.data() + off);
    return total;
}

namespace {

template <class Rec>
void terminit_t(Rec& r) {
    r.nterms = 0;
    r.nvars = 0;
    r.ncols = 0;
    // The buffer is kept when it already has room for a terminator; the next statement then
    // empties it by zeroing the first length alone, and the bytes after that stay as they were.
    if (r.termlist.size() < 4) r.termlist.assign(static_cast<std::size_t>(std::max(r.termcap, 4)), 0);
    put<std::int32_t>(r.termlist.data(), 0, 0);
}

// Appends a cell to the entry at e; col: the column the new cell takes.
template <class Rec>
int addterm_u(Rec& r, int e, const float* keys, int col) {
    std::uint8_t* list = r.termlist.data();
    const int n = list[e + 10];
    const int c = anoldvn(list + e + 11);
    const int cellw = 6 * n + 2;
    // End of the entry and so the place of the new cell. For e = 0, n = 2 and c = 3 this is 6 + 14
    // + 42 = 62, and the tail moves from 62 to 76.
    const int p = e + 3 * n + 14 + c * cellw;
    int t = e;
    while (anold32(list + t) != 0) {
        if (const std::uint32_t b = breakflags.stopflag.load(std::memory_order_relaxed); b) return -static_cast<int>(b);
        t += anold32(list + t);
    }
    if (t + cellw >= r.termcap || t + cellw + 4 > static_cast<int>(r.termlist.size())) return -error(146);
    // The extra 4 bytes carry the terminator along. Source and target overlap whenever the tail is
    // longer than a cell, which is why termmove uses memmove.
    termmove(list + p + cellw, list + p, static_cast<std::size_t>(t - p + 4));
    // The length must grow with the cell, or the next walk would land inside this entry instead of
    // at the shifted one.
    put<std::int32_t>(list, static_cast<std::size_t>(e), anold32(list + e) + cellw);
    anostovn(list + e + 11, c + 1);
    std::memset(list + p, 0, static_cast<std::size_t>(cellw));
    for (int i = 0; i < n; ++i) {
        if (const std::uint32_t b = breakflags.stopflag.load(std::memory_order_relaxed); b) return -static_cast<int>(b);
        put<float>(list, static_cast<std::size_t>(p + 4 + 6 * i), keys[i]);
    }
    if (col >= memlimits.matsize) return -error(146);
    anostovn(list + p, col);
    ++r.ncols;
    return col;
}

}  // namespace

void terminit(anovadf& r) { terminit_t(r); }
void mterminit(manovadf& r) {
    terminit_t(r);
    r.ncolsused = 0;
    r.nobs = 0.0;
}

int termfind(const std::vector<std::uint8_t>& list, int k) {
    for (int off = termnext(list, -1); off >= 0; off = termnext(list, off))
        if (anoldvn(list.data() + off + 8) == k) return off;
    return -1;
}

bool ismatch(const std::uint8_t* cell, int n, const float* keys) {
    for (int i = 0; i < n; ++i) {
        const float k = get<float>(cell, 4 + 6 * static_cast<std::size_t>(i));
        if (!(k == keys[i])) return false;
    }
    return true;
}

// Columns count from 0 with the dependent variable at 0 and the constant at 1, so the first cell,
// added while ncols is 0, takes column 2.
int addterm(anovadf& r, int off, const float* keys) { return addterm_u(r, off, keys, r.ncols + 2); }
// With three dependent variables at 0 to 2 and the constant at 3, the first cell takes 0 + 3 + 1 =
// 4.
int addterm(manovadf& r, int off, const float* keys) { return addterm_u(r, off, keys, r.ncols + r.ndeps + 1); }

std::unique_ptr<anovadf> malloc_and_load_anova_struct() {
    return load_anova_image(static_cast<const std::uint8_t*>(dmfind0("anova", kDmEstResult)));
}

// The header is read first, its counts are checked against each other and against the stored size,
// and only then are the arrays copied. The returned record owns its copies, and its cmdline stays
// empty because the image has no field for it.
std::unique_ptr<anovadf> load_anova_image(const std::uint8_t* img) {
    if (!img) return nullptr;
    const std::uint64_t size = dm_used(img);
    if (size < kAnovaHead) return nullptr;
    auto r = std::make_unique<anovadf>();
    const std::int32_t nv = get<std::int32_t>(img, 0), termlen = get<std::int32_t>(img, 4);
    r->ymean = get<double>(img, 8);
    r->depvar = get<std::int16_t>(img, 16);
    std::memcpy(r->depname, img + 18, 33);
    r->depname[32] = '\0';
    r->nvars = get<std::int16_t>(img, 52);
    r->varcap = get<std::int32_t>(img, 72);
    r->nterms = get<std::int16_t>(img, 76);
    r->ncols = get<std::int16_t>(img, 78);
    r->constant = img[80];
    r->dev = img[81];
    r->sstype = img[82];
    r->normwt = img[83];
    r->reserved = img[84];
    r->termcap = get<std::int32_t>(img, 96);
    r->workcap = get<std::int32_t>(img, 100);
    // The number of variables is stored twice and both copies must agree. The size is computed in
    // 64 bits and tested last, when nv and termlen are known to be in range, so the sum cannot
    // wrap.
    if (nv != r->nvars || nv < 0 || termlen < 4 || r->termcap < termlen || r->varcap < nv ||
        size < static_cast<std::uint64_t>(kAnovaHead) + 3u * static_cast<std::uint64_t>(nv) + static_cast<std::uint64_t>(termlen))
        return nullptr;
    r->varno.resize(static_cast<std::size_t>(r->varcap));
    r->varkind.resize(static_cast<std::size_t>(r->varcap));
    for (int i = 0; i < nv; ++i) r->varno[static_cast<std::size_t>(i)] = get<std::int16_t>(img, kAnovaHead + 2 * static_cast<std::size_t>(i));
    std::memcpy(r->varkind.data(), img + kAnovaHead + 2 * nv, static_cast<std::size_t>(nv));
    // Sized to the capacity instead of the used length so that addterm finds room to insert; the
    // zeros behind the copied part are spare.
    r->termlist.assign(static_cast<std::size_t>(r->termcap), 0);
    std::memcpy(r->termlist.data(), img + kAnovaHead + 3 * nv, static_cast<std::size_t>(termlen));
    if (!list_ok(r->termlist, termlen)) return nullptr;
    return r;
}

int save_anova_struct(const anovadf& r) { return save_anova_image(r, "anova", r.ncols + r.constant, kAnovaSubtype); }

int save_anova_image(const anovadf& r, const char* name, int k, int subtype) {
    // Writes the used part of the list only, but records termcap, from which the loader rebuilds
    // the full buffer.
    const int termlen = termstotallength(r.termlist);
    const std::size_t nv = static_cast<std::size_t>(r.nvars);
    // The image starts as zeros, so the header bytes that no field covers have a fixed content.
    std::vector<std::uint8_t> img(kAnovaHead + 3 * nv + static_cast<std::size_t>(termlen), 0);
    std::uint8_t* p = img.data();
    put<std::int32_t>(p, 0, r.nvars);
    put<std::int32_t>(p, 4, termlen);
    put<double>(p, 8, r.ymean);
    put<std::int16_t>(p, 16, r.depvar);
    std::memcpy(p + 18, r.depname, 33);
    put<std::int16_t>(p, 52, r.nvars);
    put<std::int32_t>(p, 72, r.varcap);
    put<std::int16_t>(p, 76, r.nterms);
    put<std::int16_t>(p, 78, r.ncols);
    p[80] = r.constant;
    p[81] = r.dev;
    p[82] = r.sstype;
    p[83] = r.normwt;
    p[84] = r.reserved;
    put<std::int32_t>(p, 96, r.termcap);
    put<std::int32_t>(p, 100, r.workcap);
    for (std::size_t i = 0; i < nv; ++i) put<std::int16_t>(p, kAnovaHead + 2 * i, r.varno[i]);
    std::memcpy(p + kAnovaHead + 2 * nv, r.varkind.data(), nv);
    std::memcpy(p + kAnovaHead + 3 * nv, r.termlist.data(), static_cast<std::size_t>(termlen));
    while (void* old = dmfind0(name, kDmEstResult)) dmrm(old);
    if (!dmsave2(name, kDmEstResult, k, subtype, img.data(), img.size())) return 950;
    return 0;
}

std::unique_ptr<manovadf> malloc_and_load_manova_struct() {
    return load_manova_image(static_cast<const std::uint8_t*>(dmfind0("manova", kDmEstResult)));
}

std::unique_ptr<manovadf> load_manova_image(const std::uint8_t* img) {
    if (!img) return nullptr;
    const std::uint64_t size = dm_used(img);
    if (size < kManovaHead) return nullptr;
    auto r = std::make_unique<manovadf>();
    const std::int32_t nv = get<std::int32_t>(img, 0), nd = get<std::int32_t>(img, 4), termlen = get<std::int32_t>(img, 8);
    r->ndeps = get<std::int16_t>(img, 28);
    r->depcap = get<std::int32_t>(img, 32);
    r->nvars = get<std::int16_t>(img, 52);
    r->varcap = get<std::int32_t>(img, 56);
    r->nterms = get<std::int16_t>(img, 60);
    r->ncols = get<std::int16_t>(img, 62);
    r->ncolsused = get<std::int16_t>(img, 64);
    r->nobs = get<double>(img, 68);
    r->constant = img[76];
    r->dev = img[77];
    r->sstype = img[78];
    r->normwt = img[79];
    r->reserved = img[80];
    r->termcap = get<std::int32_t>(img, 92);
    r->workcap = get<std::int32_t>(img, 96);
    if (nv != r->nvars || nd != r->ndeps || nv < 0 || nd < 0 || termlen < 4 || r->termcap < termlen ||
        r->varcap < nv ||
        size < static_cast<std::uint64_t>(kManovaHead) + 3u * static_cast<std::uint64_t>(nv) + static_cast<std::uint64_t>(termlen))
        return nullptr;
    r->ymean.assign(static_cast<std::size_t>(std::max<std::int32_t>(r->depcap, nd)), 0.0);
    r->depvars.assign(r->ymean.size(), 0);
    r->varno.resize(static_cast<std::size_t>(r->varcap));
    r->varkind.resize(static_cast<std::size_t>(r->varcap));
    for (int i = 0; i < nv; ++i) r->varno[static_cast<std::size_t>(i)] = get<std::int16_t>(img, kManovaHead + 2 * static_cast<std::size_t>(i));
    std::memcpy(r->varkind.data(), img + kManovaHead + 2 * nv, static_cast<std::size_t>(nv));
    r->termlist.assign(static_cast<std::size_t>(r->termcap), 0);
    std::memcpy(r->termlist.data(), img + kManovaHead + 3 * nv, static_cast<std::size_t>(termlen));
    if (!list_ok(r->termlist, termlen)) return nullptr;
    // The dependent variables and their means follow the term list.
    const std::size_t deps = kManovaHead + 3 * static_cast<std::size_t>(nv) + static_cast<std::size_t>(termlen);
    // Ten bytes per dependent variable: a 2-byte number and an 8-byte mean. The earlier size test
    // left these bytes out.
    if (size < deps + 10u * static_cast<std::uint64_t>(nd)) return nullptr;
    for (int i = 0; i < nd; ++i) {
        r->depvars[static_cast<std::size_t>(i)] = get<std::int16_t>(img, deps + 2 * static_cast<std::size_t>(i));
        // The numbers come first as one block, then the means: for nd = 3 the means start at deps
        // + 6.
        r->ymean[static_cast<std::size_t>(i)] = get<double>(img, deps + 2 * static_cast<std::size_t>(nd) + 8 * static_cast<std::size_t>(i));
    }
    return r;
}

int save_manova_struct(const manovadf& r) {
    return save_manova_image(r, "manova", r.ncols + r.constant, kManovaSubtype);
}

int save_manova_image(const manovadf& r, const char* name, int k, int subtype) {
    const int termlen = termstotallength(r.termlist);
    const std::size_t nv = static_cast<std::size_t>(r.nvars);
    const std::size_t nd = static_cast<std::size_t>(r.ndeps);
    std::vector<std::uint8_t> img(kManovaHead + 3 * nv + static_cast<std::size_t>(termlen) + 10 * nd, 0);
    std::uint8_t* p = img.data();
    put<std::int32_t>(p, 0, r.nvars);
    put<std::int32_t>(p, 4, r.ndeps);
    put<std::int32_t>(p, 8, termlen);
    put<std::int16_t>(p, 28, r.ndeps);
    put<std::int32_t>(p, 32, r.depcap);
    put<std::int16_t>(p, 52, r.nvars);
    put<std::int32_t>(p, 56, r.varcap);
    put<std::int16_t>(p, 60, r.nterms);
    put<std::int16_t>(p, 62, r.ncols);
    put<std::int16_t>(p, 64, r.ncolsused);
    put<double>(p, 68, r.nobs);
    p[76] = r.constant;
    p[77] = r.dev;
    p[78] = r.sstype;
    p[79] = r.normwt;
    p[80] = r.reserved;
    put<std::int32_t>(p, 92, r.termcap);
    put<std::int32_t>(p, 96, r.workcap);
    for (std::size_t i = 0; i < nv; ++i) put<std::int16_t>(p, kManovaHead + 2 * i, r.varno[i]);
    std::memcpy(p + kManovaHead + 2 * nv, r.varkind.data(), nv);
    std::memcpy(p + kManovaHead + 3 * nv, r.termlist.data(), static_cast<std::size_t>(termlen));
    const std::size_t deps = kManovaHead + 3 * nv + static_cast<std::size_t>(termlen);
    for (std::size_t i = 0; i < nd; ++i) {
        put<std::int16_t>(p, deps + 2 * i, i < r.depvars.size() ? r.depvars[i] : std::int16_t{0});
        put<double>(p, deps + 2 * nd + 8 * i, i < r.ymean.size() ? r.ymean[i] : 0.0);
    }
    while (void* old = dmfind0(name, kDmEstResult)) dmrm(old);
    if (!dmsave2(name, kDmEstResult, k, subtype, img.data(), img.size())) return 950;
    return 0;
}

}  // namespace talvo
