// The storage-type change and the variable move beneath compress, order and
// _move (compress_cmd.cpp, order_cmds.cpp), the message of a type change,
// and compress's work per variable (donum, dostr), which others call too.
// Both primitives rewrite each record once, in place: a type change converts
// the field and moves the rest of the record by the change in width; a move
// rotates the bytes between the two positions through a small buffer.
// Nothing is allocated per record.
#include "engine/core/base/breakflags.h"
#include "engine/data/compress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/data/data_area.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Renumbering of a variable number by a move of `from` to `to`.
std::int32_t moved(std::int32_t v, std::int32_t from, std::int32_t to) {
    if (v == from) return to;
    // Moving 2 to 5 turns 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 2, 3, 4 into 3, 4, 5 by the
    // next line. Numbers outside the range stay.
    if (from < to && v > from && v <= to) return v - 1;
    if (from > to && v >= to && v < from) return v + 1;
    return v;
}

// The format of a string variable of width t that had format old: the
// default width with old's justification (left "-", centred "~").
void strformat(char* out, const char* old, unsigned char t) {
    // The width is at least 9: old "%-9s" gives "%-20s" for t = 20 and "%-9s" for t = 5.
    const int w = t < 9 ? 9 : t;
    const char* just = old[1] == '-' ? "-" : old[1] == '~' ? "~" : "";
    std::snprintf(out, kFmtSize, "%%%s%ds", just, w);
}

}  // namespace

// ===================================================================================
// Storage-type change

int change_vartype(std::int32_t i, unsigned char t, std::int32_t n) {
    const unsigned char old = dataset.typlist[i - 1];
    if (old == t) return 0;
    if (isstrtype(old) != isstrtype(t)) return error(109);
    // A break is honoured only before the first record is rewritten; stopping halfway would leave
    // records in two layouts under one type list.
    if (breakpending()) return 1;
    const std::int64_t ow = bytlenc(old);
    const std::int64_t nw = bytlenc(t);
    const std::int64_t newu = static_cast<std::int64_t>(usedwidth()) - ow + nw;
    const std::int64_t spare = datastate.sysflag ? 0 : 1;
    // Only a widening can need room, and it is obtained before any field is converted. With
    // syslrecl 40, newu 42 and one spare byte, 3 more bytes are asked for.
    if (nw > ow && newu + spare > dataset.syslrecl) {
        if (const int rc = repartvar(newu + spare - dataset.syslrecl); rc != 0) return error(rc);
    }
    const std::int64_t start = dataset.mapi[i - 1];
    // The type list still holds the old type, so usedwidth is the old total: with 20 bytes used,
    // start 4 and ow 8, the tail is 8 bytes.
    const std::int64_t tail = static_cast<std::int64_t>(usedwidth()) - (start + ow);
    // n can ask for records beyond nobs to be converted too, but the loop stays within maxobs.
    const std::int32_t m = std::min(std::max(n, dataset.nobs), dataset.maxobs);
    for (std::int32_t j = 1; j <= m; ++j) {
        unsigned char* p = obsptr(j) + start;
        if (isstrtype(old)) {
            char text[kStrMax + 1];
            // The text is copied out before the tail moves, because in a narrowing the tail lands
            // on the end of the old field. The numeric branch decodes first for the same reason.
            std::memcpy(text, p, static_cast<std::size_t>(ow));
            text[ow] = '\0';
            if (tail > 0) std::memmove(p + nw, p + ow, static_cast<std::size_t>(tail));
            const std::size_t len = strnlen(text, static_cast<std::size_t>(nw));
            std::memcpy(p, text, len);
            // The rest of the field is zeroed so that no old bytes remain behind the text; a text
            // that fills the field has no null after it.
            if (len < static_cast<std::size_t>(nw)) std::memset(p + len, 0, static_cast<std::size_t>(nw) - len);
        } else {
            const double x = decode_cell(old, p);
            if (tail > 0) std::memmove(p + nw, p + ow, static_cast<std::size_t>(tail));
            encode_cell(t, p, x);
        }
    }
    // The type is changed only after the loop, which depends on the old layout; setmap must follow
    // so that the map agrees with the list.
    dataset.typlist[i - 1] = t;
    setmap();
    if (isstrtype(t)) {
        char fmt[kFmtSize];
        strformat(fmt, dataset.fmtlist[i - 1], t);
        std::memcpy(dataset.fmtlist[i - 1], fmt, kFmtSize);
    }
    datastate.newdata = 1;
    return 0;
}

// ===================================================================================
// Moving variables

int mvvar(std::int32_t from, std::int32_t to, int adjust) {
    if (from == to) return 0;
    const std::size_t w = static_cast<std::size_t>(bytlenc(dataset.typlist[from - 1]));
    const std::int32_t lo = std::min(from, to), hi = std::max(from, to);
    // The bytes of variables lo..hi, rotated by one field.
    const std::size_t a = static_cast<std::size_t>(dataset.mapi[lo - 1]);
    // The span runs from the start of lo to the end of hi. With widths 2, 4 and 1, moving 1 to 3
    // gives span 7: 2 bytes are held, 5 slide to the front and the 2 go back at offset 5.
    const std::size_t span = static_cast<std::size_t>(dataset.mapi[hi - 1]) + static_cast<std::size_t>(bytlenc(dataset.typlist[hi - 1])) - a;
    unsigned char hold[256];
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        unsigned char* r = obsptr(j) + a;
        if (from < to) {  // from's field goes to the end of the span
            std::memcpy(hold, r, w);
            std::memmove(r, r + w, span - w);
            std::memcpy(r + span - w, hold, w);
        } else {          // from's field (at the end) goes to the start
            std::memcpy(hold, r + span - w, w);
            std::memmove(r + w, r, span - w);
            std::memcpy(r, hold, w);
        }
    }
    // The per-variable entries rotate the same way.
    auto rotate = [&](auto* arr) {
        // Entries are moved as raw bytes of their own size, so one routine serves names, labels,
        // formats and types; n covers the hi - lo entries that shift.
        constexpr std::size_t size = sizeof arr[0];
        unsigned char one[size];
        unsigned char* base = reinterpret_cast<unsigned char*>(arr) + (lo - 1) * size;
        const std::size_t n = static_cast<std::size_t>(hi - lo) * size;
        if (from < to) {
            std::memcpy(one, base, size);
            std::memmove(base, base + size, n);
            std::memcpy(base + n, one, size);
        } else {
            std::memcpy(one, base + n, size);
            std::memmove(base + size, base, n);
            std::memcpy(base, one, size);
        }
    };
    rotate(dataset.varlist);
    rotate(dataset.lbllist);
    rotate(dataset.fmtlist);
    rotate(dataset.typlist);
    setmap();
    // The sort list ends at its first 0. Renumbering it keeps the sort keys pointing at the same
    // variables.
    for (int k = 0; dataset.srtlist[k] != 0; ++k) dataset.srtlist[k] = static_cast<std::int16_t>(moved(dataset.srtlist[k], from, to));
    // With adjust set, the current variable list follows the move, so a caller can go on walking
    // it. Entries of 0 or less are left alone, and varlist_rcp may be shorter than the list.
    if (adjust) {
        for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
            std::int32_t& v = vlist.varlist_vr[static_cast<std::size_t>(k)];
            if (v > 0) v = moved(v, from, to);
            if (static_cast<std::size_t>(k) < vlist.varlist_rcp.size()) {
                std::int32_t& rv = vlist.varlist_rcp[static_cast<std::size_t>(k)].varno;
                if (rv > 0) rv = moved(rv, from, to);
            }
        }
    }
    datastate.newdata = 1;
    return 0;
}

int vorder() {
    // Each move renumbers the entries still to come. For the list 3, 1 the first move takes 3 to 1
    // and turns the second entry into 2, which is then already in place.
    for (std::int32_t k = 0; k < vlist.lnvar; ++k)
        if (const int rc = mvvar(vlist.varlist_vr[static_cast<std::size_t>(k)], k + 1, 1); rc != 0) return 1;
    return 0;
}

std::int32_t mvesvartoend(int keepcurrent) {
    // This goes to the end first; the held markers moved afterwards land behind it, so it finishes
    // just before them.
    if (const int v = sysfindvarfromend(esamplename); v > 0) mvvar(v, dataset.nvar, 0);
    std::int32_t held = 0;
    // After a move v stays, because the next variable has slid into its place. The bound shrinks
    // with held, so markers already at the end are not met again.
    for (std::int32_t v = 1; v <= dataset.nvar - held;) {
        if (is_held_marker(dataset.varlist[v - 1])) {
            mvvar(v, dataset.nvar, 0);
            ++held;
        } else {
            ++v;
        }
    }
    const bool current = dataset.nvar - held > 0 && std::strcmp(dataset.varlist[dataset.nvar - held - 1], esamplename) == 0;
    // The answer counts the variables in front of those set aside: with 10 variables, 2 of them
    // held markers and esamplename present, it is 7, or 8 with keepcurrent.
    return dataset.nvar - held - (current && !keepcurrent ? 1 : 0);
}

// ===================================================================================
// The message of a storage-type change

void tmsg(const char* name, unsigned char oldtype, unsigned char newtype) {
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(name);
    spout21(" was ");
    outlevs.c_outlev = 0;
    spout21(exvtype(oldtype));
    outlevs.c_outlev = 1;
    spout21(" now ");
    outlevs.c_outlev = 0;
    spout21(exvtype(newtype));
    newline();
}

int donum(const char* name) {
    const int v = sysfindvar(name);
    if (v == 0) return 0;
    const unsigned char t = dataset.typlist[v - 1];
    // The narrowest type that would be no change.
    const unsigned char same = t == kTypeByte                      ? kTypeByte
                               : t == kTypeInt                     ? kTypeInt
                               : t == kTypeLong || t == kTypeFloat ? kTypeLong
                                                                   : 0;
    // For a type outside the list above, same is 0, which sets no upper limit on the target. A
    // float counts as long, so it changes only when byte or int is enough.
    if (same == kTypeByte || !isnumtype(t)) return 0;
    unsigned char target = kTypeByte;
    const double dot = misval_code(0);
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (breakpending()) return 1;
        const double x = talvo_data(v, j);
        // Missing values do not widen the target, so a variable with nothing else becomes a byte.
        if (x >= dot) continue;
        // One fraction or one value outside the long range ends the attempt with the variable
        // unchanged. The negated comparison also catches NaN, for which a plain one would be
        // false.
        if (!(std::fabs(x) < 2147483648.0) || x != std::trunc(x) || x < -2147483647.0 || x > 2147483620.0) return 0;
        // The target only grows: 5, 200 and 40000 in a double take it from byte to int to long,
        // and max keeps a later 200 from bringing it back to int.
        if (x < -127.0 || x > 100.0) target = std::max(target, kTypeInt);
        if (x < -32767.0 || x > 32740.0) target = kTypeLong;
        // Stops as soon as the target is no narrower than the present type, as when a float holds
        // 40000.
        if (same != 0 && target >= same) return 0;
    }
    if (const int rc = change_vartype(v, target, dataset.nobs); rc != 0) return rc;
    tmsg(name, t, target);
    return 0;
}

int dostr(const char* name) {
    const int v = sysfindvar(name);
    if (v == 0) return 0;
    const unsigned char w = dataset.typlist[v - 1];
    if (!isstrtype(w) || w == 1) return 0;
    // Starting at 1 gives a variable of empty texts the width 1, not 0.
    std::size_t longest = 1;
    for (std::int32_t j = 1; j <= dataset.nobs; ++j) {
        if (breakpending()) return 1;
        const std::size_t len = strnlen(reinterpret_cast<const char*>(dtaptr(v, j)), w);
        // One text that fills the field proves that nothing can be saved, so the remaining records
        // need not be read.
        if (len == w) return 0;
        longest = std::max(longest, len);
    }
    // A string type's code is its width, so the longest length is itself the new type: a width of
    // 10 with texts of at most 4 bytes becomes 4.
    const unsigned char t = static_cast<unsigned char>(longest);
    if (const int rc = change_vartype(v, t, dataset.nobs); rc != 0) return rc;
    tmsg(name, w, t);
    return 0;
}

}  // namespace talvo
