// The Kova exchange of anova and manova model images: the record's fields
// as one real vector, its arrays and term list as strings. A put checks
// every count and the whole term list (entry lengths against their counts,
// variables, operators' owners and columns within the model) before it
// writes anything, converting each 16- and 32-bit field when the vectors
// come from a machine of the other byte order.
#include "engine/stats/anova/anova_usb.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/anova/anova_rec.h"

namespace talvo {

namespace {

// The subtype is the only thing in the vectors that tells the two records apart: puthead demands
// an exact match, so a manova vector handed to the anova put ends in 459.
constexpr int kAnovaSubtype = 14;
constexpr int kManovaSubtype = 16;
constexpr int kBad = 459;

void swap16(std::uint8_t* p) { std::swap(p[0], p[1]); }
void swap32(std::uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// Builds the string from a pointer and a length, so zero bytes inside the packed arrays are kept
// and do not end it.
std::string bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

// Converts (when swap) and checks a term list of nterms entries in termlen
// bytes: each entry within the list with entlen = 3n + 14 + c(6n + 2), n in
// 1..8, variables below nvars and columns below matsize; then the zero
// terminator closes the list. *varsum receives the variables of all terms.
bool fixlist(std::vector<std::uint8_t>& list, int termlen, int nterms, int nvars, bool swap, long long* varsum) {
    // Works in place on the record's own copy of the list. After a false return the list may be
    // half converted, so the caller must drop the record.
    int off = 0;
    *varsum = 0;
    // Runs one step past the last term on purpose: step nterms reads the terminator, not an entry.
    // With nterms 0 the list is just those four zero bytes.
    for (int t = 0; t <= nterms; ++t) {
        if (off + 4 > termlen) return false;
        std::uint8_t* e = list.data() + off;
        // The length has to be in this machine's order before anything else, since every later
        // offset in the entry depends on it.
        if (swap) swap32(e);
        const std::int32_t len = anold32(e);
        // The terminator must also be the last thing in the list, so bytes left over after it make
        // the record inconsistent.
        if (t == nterms) return len == 0 && off + 4 == termlen;
        // A zero length before all terms are read means the list ends too early. The 14 bytes
        // tested here cover the fixed head, which is read and converted next.
        if (len == 0 || off + 14 > termlen) return false;
        if (swap) {
            swap32(e + 4);
            swap16(e + 8);
            swap16(e + 11);
        }
        // The variable count is a single byte and needs no conversion; the cell count is two bytes
        // and was converted just above.
        const int n = e[10], c = anoldvn(e + 11);
        // With n = 2 and c = 3 the length must be 6 + 14 + 3 * 14 = 62. Because len is compared
        // with this formula before off + len is formed, a huge typed length cannot overflow the
        // sum. Once this line passes, all variable and cell reads below stay inside the list.
        if (n < 1 || n > 8 || c < 0 || len != 3 * n + 14 + c * (6 * n + 2) || off + len > termlen) return false;
        // Accepts -2, -1 or the index of a term in this list: with three terms, -2 to 2.
        const int et = anold32(e + 4);
        if (et < -2 || et >= nterms) return false;
        for (int i = 0; i < n; ++i) {
            if (swap) swap16(e + 14 + 2 * i);
            const int v = anoldvn(e + 14 + 2 * i);
            if (v < 0 || v >= nvars) return false;
        }
        // The cells start after the head, the n two-byte variable numbers and n further single
        // bytes. A cell holds a two-byte column and then six bytes for each variable.
        for (int k = 0; k < c; ++k) {
            std::uint8_t* cell = e + 14 + 3 * n + k * (6 * n + 2);
            if (swap) swap16(cell);
            const int col = anoldvn(cell);
            if (col < 0 || col >= memlimits.matsize) return false;
            // The six bytes of a variable are a two-byte and a four-byte field, converted
            // separately. Their values are not tested here, only the column is.
            for (int i = 0; i < n; ++i) {
                if (swap) {
                    swap16(cell + 2 + 6 * i);
                    swap32(cell + 4 + 6 * i);
                }
            }
        }
        *varsum += n;
        off += len;
    }
    // Reached only with a negative nterms, because the step t == nterms always returns from inside
    // the loop.
    return false;
}

// The int16 array of string s (2 n bytes), converted when swap.
bool int16s(const std::string& s, int n, bool swap, std::vector<std::int16_t>& out, std::size_t cap) {
    if (s.size() != 2 * static_cast<std::size_t>(n)) return false;
    // The array gets its full capacity, with zeros after the values sent. For n = 3 and cap = 10
    // the string has 6 bytes and seven elements stay 0.
    out.assign(std::max(cap, static_cast<std::size_t>(n)), 0);
    for (int i = 0; i < n; ++i) {
        // The two bytes go through a small buffer so that the conversion leaves the caller's
        // string unchanged.
        std::uint8_t b[2] = {static_cast<std::uint8_t>(s[2 * i]), static_cast<std::uint8_t>(s[2 * i + 1])};
        if (swap) swap16(b);
        std::memcpy(&out[static_cast<std::size_t>(i)], b, 2);
    }
    return true;
}

// The counts and flags a put takes from the real vector.
struct recfields {
    // Kept as long long, the type the range checks fill; fillrec narrows them to the record's
    // types only after those checks.
    long long nv, varcap, nterms, ncols, cons, dev, sst, normwt, termcap, workcap, termlen;
    bool swap;
};

// The fields, the variables, their kinds and the checked term list of a
// record from a put's vectors; false when they are not consistent.
template <class Rec>
bool fillrec(Rec& r, const recfields& f, const std::string& varno, const std::string& varkind, const std::string& list) {
    // The narrowing casts here and below lose nothing because both puts have already limited each
    // value to the range of its field.
    r.nvars = static_cast<std::int16_t>(f.nv);
    r.varcap = static_cast<std::int32_t>(f.varcap);
    if (!int16s(varno, static_cast<int>(f.nv), f.swap, r.varno, static_cast<std::size_t>(f.varcap))) return false;
    r.varkind.assign(static_cast<std::size_t>(f.varcap), 0);
    // Needs varkind.size() <= varcap. The puts ensure it by demanding exactly nv bytes and varcap
    // >= nv; the copy of the term list below relies on termlen <= termcap in the same way.
    std::memcpy(r.varkind.data(), varkind.data(), varkind.size());
    r.nterms = static_cast<std::int16_t>(f.nterms);
    r.ncols = static_cast<std::int16_t>(f.ncols);
    r.constant = static_cast<std::uint8_t>(f.cons);
    r.dev = static_cast<std::uint8_t>(f.dev);
    r.sstype = static_cast<std::uint8_t>(f.sst);
    r.normwt = static_cast<std::uint8_t>(f.normwt);
    r.termcap = static_cast<std::int32_t>(f.termcap);
    r.workcap = static_cast<std::int32_t>(f.workcap);
    r.termlist.assign(static_cast<std::size_t>(f.termcap), 0);
    std::memcpy(r.termlist.data(), list.data(), list.size());
    long long varsum = 0;
    // The variables of all terms together must fit workcap. Terms a, b and a*b use 1 + 1 + 2 = 4,
    // so a workcap of 3 is refused although it covers the number of terms.
    return fixlist(r.termlist, static_cast<int>(f.termlen), static_cast<int>(f.nterms), static_cast<int>(f.nv), f.swap,
                   &varsum) &&
           varsum <= f.workcap;
}

// The common head of a put: version (element 0), k (1), subtype (2), the
// byte order (4). 0, 459 or 610.
int puthead(const std::vector<double>& rv, int subtype, long long* k, bool* swap) {
    // Reads elements up to 4 without looking at the size, so each put tests the length of rv
    // before calling.
    long long ver = 0, sub = 0, ord = 0;
    // A missing version must be caught before the next test, which would otherwise take it for a
    // newer format. Version 2 gives 610, a missing one 459.
    if (!(rv[0] < stmissing)) return kBad;
    if (std::trunc(rv[0]) > 1) return 610;
    if (!trunc_in_range(rv[0], 1, 1, &ver)) return kBad;
    if (!trunc_in_range(rv[1], 0, 2147483647.0, k)) return kBad;
    if (!trunc_in_range(rv[2], subtype, subtype, &sub)) return kBad;
    if (!trunc_in_range(rv[4], 0, 2147483647.0, &ord)) return kBad;
    // Only the low byte counts, so 258 is read as 2. The gets write 2 for this machine's order; 1
    // therefore asks for conversion.
    ord &= 0xff;
    if (ord != 1 && ord != 2) return kBad;
    *swap = ord == 1;
    return 0;
}

}  // namespace

// The object's user integer k must equal the number of design columns plus the constant, the same
// rule the put applies, so what is read out here can be put back.
int get_usb_anova(const char* name, std::vector<double>& rv, std::vector<std::string>& sv) {
    int k = 0;
    const auto* img = static_cast<const std::uint8_t*>(dmfind(name, kDmEstResult, &k));
    if (!img) return kBad;
    const auto r = load_anova_image(img);
    if (!r || k < 0) return kBad;
    const int termlen = termstotallength(r->termlist);
    // The put takes element 5 for the number of variables and wants the same number again in
    // element 9. Elements 3 and 17 are fillers it does not read.
    rv = {1, static_cast<double>(k), static_cast<double>(dm_subtype(img)), stmissing, 2, static_cast<double>(r->nvars),
          static_cast<double>(termlen), r->ymean, static_cast<double>(r->depvar), static_cast<double>(r->nvars),
          static_cast<double>(r->varcap), static_cast<double>(r->nterms), static_cast<double>(r->ncols),
          static_cast<double>(r->constant), static_cast<double>(r->dev), static_cast<double>(r->sstype),
          static_cast<double>(r->normwt), 0, static_cast<double>(r->termcap), static_cast<double>(r->workcap)};
    // This test comes after rv is filled, so a 459 from here leaves numbers in rv while sv is
    // untouched. Callers should look at the return code first.
    if (k != r->ncols + r->constant) return kBad;
    const std::size_t nv = static_cast<std::size_t>(r->nvars);
    sv = {r->depname, bytes(r->varno.data(), 2 * nv), bytes(r->varkind.data(), nv),
          bytes(r->termlist.data(), static_cast<std::size_t>(termlen))};
    return 0;
}

int put_usb_anova(const char* name, const std::vector<double>& rv, const std::vector<std::string>& sv) {
    // The fixed sizes come first since every index used below depends on them.
    if (rv.size() != 20 || sv.size() != 4) return kBad;
    long long k = 0;
    bool swap = false;
    if (const int rc = puthead(rv, kAnovaSubtype, &k, &swap); rc) return rc;
    long long nv = 0, termlen = 0, depvar = 0, nv2 = 0, varcap = 0, nterms = 0, ncols = 0, cons = 0, dev = 0, sst = 0,
              normwt = 0, termcap = 0, workcap = 0;
    // The order inside this condition matters: nv must be set before it serves as a bound for
    // elements 9 and 10, and termlen before it bounds element 18. The smallest termlen is 4, a
    // bare terminator.
    if (!trunc_in_range(rv[5], 0, 32767, &nv) || !trunc_in_range(rv[6], 4, 4194304, &termlen) || !trunc_in_range(rv[8], 0, 32767, &depvar) ||
        !trunc_in_range(rv[9], nv, nv, &nv2) || !trunc_in_range(rv[10], nv, 32767, &varcap) || !trunc_in_range(rv[11], 0, 32767, &nterms) ||
        !trunc_in_range(rv[12], 0, 32767, &ncols) || !trunc_in_range(rv[13], 0, 1, &cons) || !trunc_in_range(rv[14], 0, 1, &dev) ||
        !trunc_in_range(rv[15], 1, 2, &sst) || !trunc_in_range(rv[16], 0, 1, &normwt) || !trunc_in_range(rv[18], termlen, 4194304, &termcap) ||
        !trunc_in_range(rv[19], 0, 32767, &workcap))
        return kBad;
    // Ties the strings to the counts. The 32-byte limit on the name and the exact sizes of the
    // kinds and the list are what bound the memcpy calls that follow; the size of sv[1] is tested
    // later in int16s.
    if (k != ncols + cons || sv[0].size() > 32 || sv[2].size() != static_cast<std::size_t>(nv) ||
        sv[3].size() != static_cast<std::size_t>(termlen) || workcap < nterms || workcap < nv)
        return kBad;
    anovadf r;
    r.ymean = rv[7];
    r.depvar = static_cast<std::int16_t>(depvar);
    std::memcpy(r.depname, sv[0].data(), sv[0].size());
    const recfields f{nv, varcap, nterms, ncols, cons, dev, sst, normwt, termcap, workcap, termlen, swap};
    if (!fillrec(r, f, sv[1], sv[2], sv[3])) return kBad;
    // The only write of the put, reached when fillrec has accepted the whole record.
    return save_anova_image(r, name, static_cast<int>(k), kAnovaSubtype);
}

int get_usb_manova(const char* name, std::vector<double>& rv, std::vector<std::string>& sv) {
    int k = 0;
    const auto* img = static_cast<const std::uint8_t*>(dmfind(name, kDmEstResult, &k));
    if (!img) return kBad;
    const auto r = load_manova_image(img);
    if (!r || k < 0) return kBad;
    const int termlen = termstotallength(r->termlist);
    // The layout differs from anova from element 6 on: the number of dependents stands in 6 and 8,
    // the list length in 7, and the number of variables in 5 and 10.
    rv = {1, static_cast<double>(k), static_cast<double>(dm_subtype(img)), stmissing, 2, static_cast<double>(r->nvars),
          static_cast<double>(r->ndeps), static_cast<double>(termlen), static_cast<double>(r->ndeps),
          static_cast<double>(r->depcap), static_cast<double>(r->nvars), static_cast<double>(r->varcap),
          static_cast<double>(r->nterms), static_cast<double>(r->ncols), static_cast<double>(r->ncolsused), r->nobs,
          static_cast<double>(r->constant)};
    if (k != r->ncols + r->constant) return kBad;
    rv.insert(rv.end(), {static_cast<double>(r->dev), static_cast<double>(r->sstype), static_cast<double>(r->normwt), 0,
                         static_cast<double>(r->termcap), static_cast<double>(r->workcap)});
    // The means follow the 23 fixed elements, so a model with two dependents gives a vector of 25.
    for (int i = 0; i < r->ndeps; ++i) rv.push_back(r->ymean[static_cast<std::size_t>(i)]);
    const std::size_t nv = static_cast<std::size_t>(r->nvars), nd = static_cast<std::size_t>(r->ndeps);
    // The dependent numbers come last here, whereas the anova form has the dependent name first.
    // The put must index the strings in this same order.
    sv = {bytes(r->varno.data(), 2 * nv), bytes(r->varkind.data(), nv),
          bytes(r->termlist.data(), static_cast<std::size_t>(termlen)), bytes(r->depvars.data(), 2 * nd)};
    return 0;
}

int put_usb_manova(const char* name, const std::vector<double>& rv, const std::vector<std::string>& sv) {
    // At least 23 elements are needed before element 6 can be read; that count then fixes the
    // exact length of the vector.
    if (rv.size() <= 22 || sv.size() != 4) return kBad;
    long long nd0 = 0;
    if (!trunc_in_range(rv[6], 0, 32767, &nd0) || rv.size() != static_cast<std::size_t>(23 + nd0)) return kBad;
    long long k = 0;
    bool swap = false;
    if (const int rc = puthead(rv, kManovaSubtype, &k, &swap); rc) return rc;
    long long nv = 0, termlen = 0, nd = 0, depcap = 0, nv2 = 0, varcap = 0, nterms = 0, ncols = 0, used = 0, cons = 0,
              dev = 0, sst = 0, normwt = 0, termcap = 0, workcap = 0;
    if (!trunc_in_range(rv[5], 0, 32767, &nv) || !trunc_in_range(rv[7], 4, 4194304, &termlen) || !trunc_in_range(rv[8], nd0, nd0, &nd) ||
        !trunc_in_range(rv[9], nd, 2147483647.0, &depcap) || !trunc_in_range(rv[10], nv, nv, &nv2) || !trunc_in_range(rv[11], nv, 32767, &varcap) ||
        !trunc_in_range(rv[12], 0, 32767, &nterms) || !trunc_in_range(rv[13], 0, 32767, &ncols) || !trunc_in_range(rv[14], 0, 32767, &used) ||
        !trunc_in_range(rv[16], 0, 1, &cons) || !trunc_in_range(rv[17], 0, 1, &dev) || !trunc_in_range(rv[18], 1, 2, &sst) ||
        !trunc_in_range(rv[19], 0, 1, &normwt) || !trunc_in_range(rv[21], termlen, 4194304, &termcap) || !trunc_in_range(rv[22], 0, 32767, &workcap))
        return kBad;
    if (k != ncols + cons || sv[1].size() != static_cast<std::size_t>(nv) ||
        sv[2].size() != static_cast<std::size_t>(termlen) || workcap < nterms || workcap < nv)
        return kBad;
    manovadf r;
    r.ndeps = static_cast<std::int16_t>(nd);
    r.depcap = static_cast<std::int32_t>(depcap);
    // The dependents get their own pass because fillrec handles only the fields both record types
    // share.
    if (!int16s(sv[3], static_cast<int>(nd), swap, r.depvars, static_cast<std::size_t>(depcap))) return kBad;
    // Sized like depvars, so both arrays have the same capacity; the elements beyond nd stay 0.
    r.ymean.assign(r.depvars.size(), 0.0);
    for (int i = 0; i < nd; ++i) r.ymean[static_cast<std::size_t>(i)] = rv[static_cast<std::size_t>(23 + i)];
    r.ncolsused = static_cast<std::int16_t>(used);
    r.nobs = rv[15];
    const recfields f{nv, varcap, nterms, ncols, cons, dev, sst, normwt, termcap, workcap, termlen, swap};
    if (!fillrec(r, f, sv[0], sv[1], sv[2])) return kBad;
    return save_manova_image(r, name, static_cast<int>(k), kManovaSubtype);
}

}  // namespace talvo
