// Stored results r(), e(), s() and the pending results of r-class programs:
// the fast scalar arrays, the named objects of the result types, the lookup
// state and its getters, the moves between families, the name lists and the
// listings of return list, ereturn list and sreturn list.
#include "engine/core/base/results.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// A scalar of r() or e() lives either in a slot of these arrays or as a named object in the dm
// store; macros and matrices are objects only. In retval_flag, bit 1 means the r() slots are in
// use, and bit 2 tells retval_clear that there are r() objects to remove.
retarraysdf retarrays;
// The one record of the last lookup. The find functions write it and the retval_get functions read
// it, so a value must be fetched before the next find replaces it.
retfounddf retfound;
// A lastest of zero means no current estimation, and esample_exists then answers false.
estresdf estres;

namespace {

// A result that could not be stored since the dispatcher last looked.
bool result_lost = false;

// Hands the code back, so a caller can record the loss and return in one statement.
int store_fault(int rc) {
    result_lost = true;
    return rc;
}

}  // namespace

// Reads the mark and sets it anew in one step, so a loss is reported to one reader only.
bool result_store_failed(bool reset_to) {
    const bool was = result_lost;
    result_lost = reset_to;
    return was;
}

namespace {

// Stands in the type slots that s() lacks. val_find, dir_chain and matrices_of test for it before
// they go to the store.
constexpr int kNever = -2;  // a type that no object has

// The five types of one family: scalars, macros, matrices, row names, column names.
struct famtypes {
    // A matrix and its two name lists are three separate objects stored under the same name, and
    // must be moved and removed together.
    int scalar, macro, matrix, rownames, colnames;
};
constexpr famtypes kRTypes{kDmRScalar, kDmRMacro, kDmRMatrix, kDmRMatrixRowNames, kDmRMatrixColNames};
constexpr famtypes kETypes{kDmEScalar, kDmEMacro, kDmEMatrix, kDmEMatrixRowNames, kDmEMatrixColNames};

// The level comes from the type number of the current local macros. It is clamped to 0 through
// kDmLevels - 1, so the types computed from it stay within the range of levels.
int pending_level() {
    int level = macstate.typelmac - kDmLocalMacroBase;
    if (level < 0) level = 0;
    if (level >= kDmLevels) level = kDmLevels - 1;
    return level;
}

// Each level has five types of its own, which keeps the pending results of a nested program apart
// from those of its caller.
famtypes pending_types(int level) {
    return {dm_pend_scalar_type(level), dm_pend_macro_type(level), dm_pend_matrix_type(level),
            dm_pend_matrix_rownames_type(level), dm_pend_matrix_colnames_type(level)};
}

double missing() { return misval_code(0); }

// --- store helpers ------------------------------------------------------------

// Removes every object of that name and type.
void rm_all(const char* name, int type) {
    while (void* p = dmfind0(name, type)) dmrm(p);
}

// Removes the matrix of that name with its row and column names.
void rm_matrix(const char* name, const famtypes& t) {
    rm_all(name, t.matrix);
    rm_all(name, t.rownames);
    rm_all(name, t.colnames);
}

// Removes the scalar, macro and matrix results of that name.
void rm_result(const char* name, const famtypes& t) {
    rm_all(name, t.scalar);
    rm_all(name, t.macro);
    // The name lists go only when a matrix of that name exists; lists without a matrix are left in
    // place.
    if (dmfind0(name, t.matrix)) rm_matrix(name, t);
}

void zap_family(const famtypes& t) {
    dmzap(t.scalar);
    dmzap(t.macro);
    dmzap(t.matrix);
    dmzap(t.rownames);
    dmzap(t.colnames);
}

// The payload is the raw bytes of the double, and readers copy it out with memcpy, so no alignment
// of the object is assumed.
void* save_scalar(const char* name, int type, double value) {
    return dmsave(name, type, 0, &value, sizeof value);
}

void* save_macro(const char* name, int type, const char* text) {
    // The NUL is counted in the stored size, so the payload can be read directly as a C string.
    const std::size_t n = std::strlen(text) + 1;
    return dmsave(name, type, static_cast<int>(n), text, n);
}

// Removes every object of a type whose name passes the test; the next node
// is taken before one is removed.
template <class Pred>
void rm_where(int type, Pred pred) {
    void* p = dmnext(nullptr, nullptr, type, nullptr);
    while (p) {
        void* next = dmnext(p, nullptr, type, nullptr);
        if (pred(dm_name(p))) dmrm(p);
        p = next;
    }
}

// --- the fast arrays -------------------------------------------------------------

struct fastarray {
    // Points into retarrays rather than holding data, so one set of helpers serves both r() and
    // e(), and a change of *n is seen by all users of the array.
    double* value;
    char (*name)[33];
    int* n;
};
const fastarray kRArray{retarrays.local_retval, retarrays.local_retval_name, &retarrays.local_retval_n};
const fastarray kEArray{retarrays.local_estval, retarrays.local_estval_name, &retarrays.local_estval_n};

// Copies at most size - 1 bytes of text and a NUL (size > 0).
void copy_cut(char* dest, const char* src, std::size_t size) {
    // strnlen looks at no more than size - 1 bytes. With size 33, a name of 40 characters is kept
    // as its first 32.
    const std::size_t n = strnlen(src, size - 1);
    std::memmove(dest, src, n);
    dest[n] = '\0';
}

// Returns the first slot of that name, or -1. slot_store does not look for duplicates, so of two
// slots with one name the earlier is found.
int slot_of(const fastarray& a, const char* name) {
    for (int i = 0; i < *a.n; ++i)
        if (std::strcmp(a.name[i], name) == 0) return i;
    return -1;
}

// The caller must have checked that *n is below kRetvalSlots; nothing is tested here.
void slot_store(const fastarray& a, const char* name, double value) {
    copy_cut(a.name[*a.n], name, sizeof a.name[0]);
    a.value[*a.n] = value;
    ++*a.n;
}

// Closes the gap by moving later slots down, which keeps their order: removing slot 1 of 4 moves
// slots 2 and 3 to 1 and 2 and leaves a count of 3. Indexes found earlier are stale afterwards.
void slot_remove(const fastarray& a, int i) {
    for (int k = i + 1; k < *a.n; ++k) {
        std::memcpy(a.name[k - 1], a.name[k], sizeof a.name[0]);
        a.value[k - 1] = a.value[k];
    }
    --*a.n;
}

// Moves the array into scalar objects of the type, in slot order. On store
// exhaustion the objects made are removed and the array stays.
int array_to_dynamic(const fastarray& a, int type) {
    // Remembers the new objects so that a failure can undo them. The slot count is reset only
    // after the last save has succeeded, so a scalar is not lost halfway.
    std::vector<void*> made;
    made.reserve(static_cast<std::size_t>(*a.n));
    for (int i = 0; i < *a.n; ++i) {
        void* p = save_scalar(a.name[i], type, a.value[i]);
        if (!p) {
            for (void* q : made) dmrm(q);
            return store_fault(950);
        }
        made.push_back(p);
    }
    *a.n = 0;
    return 0;
}

// --- texts ---------------------------------------------------------------------------

// "%18.0g" without blanks at either end.
std::string sendbackasstr(double value) {
    // The width of 18 pads a short number on the left, so 3 arrives as blanks and a "3"; the
    // trimming leaves "3".
    char buf[512];
    safereforms(buf, "%18.0g", value);
    const char* b = buf;
    while (*b == ' ') ++b;
    std::string s(b);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Copies at most size - 1 bytes of text and a NUL.
void copy_text(char* buf, std::size_t size, const char* text) {
    // copy_cut subtracts 1 from the unsigned size, which would wrap around for 0.
    if (size == 0) return;
    copy_cut(buf, text, size);
}

// Used in the full listing, where a pending result appears as R(x); the listing of named results
// uses family_word and shows return(x).
char family_letter(int family) {
    switch (family) {
    case kFamilyR: return 'r';
    case kFamilyPending: return 'R';
    case kFamilyE: return 'e';
    default: return 's';
    }
}

const char* family_word(int family) {
    switch (family) {
    case kFamilyR: return "r(";
    case kFamilyPending: return "return(";
    case kFamilyE: return "e(";
    default: return "s(";
    }
}

// Returns false for an unknown family and then leaves *t as it was.
bool family_has_types(int family, famtypes* t) {
    switch (family) {
    case kFamilyR: *t = kRTypes; return true;
    case kFamilyE: *t = kETypes; return true;
    case kFamilyPending: *t = pending_types(pending_level()); return true;
    case kFamilyS: *t = {kNever, kDmSMacro, kNever, kNever, kNever}; return true;
    default: return false;
    }
}

// --- output ------------------------------------------------------------------------

// Writes text at an output level; the break flag.
int out(unsigned char level, const char* text) {
    // The level stays set after the call. A nonzero return means a break, and callers pass it up
    // at once to end the listing.
    outlevs.c_outlev = level;
    return spout21(text);
}
int out(unsigned char level, const std::string& text) { return out(level, text.c_str()); }

constexpr unsigned char kResult = 0;
constexpr unsigned char kText = 1;

// A macro's text in the full listing: quoted, cut to the room left on the line.
int display_string(const char* text) {
    // A line width of 80 gives a room of 51, and a width of 30 gives 1, raised to 10. The upper
    // bound of 246 also keeps the shortened text within cut[248].
    int room = outpage.talvo_linewidth - 29;
    if (room < 10) room = 10;
    if (room > 246) room = 246;
    const std::size_t len = std::strlen(text);
    if (int rc = out(kText, "\""); rc) return rc;
    // With a room of 51, a text of 51 bytes is shown whole; one of 52 shows its first 50 bytes
    // followed by two dots inside the closing quote.
    if (len > static_cast<std::size_t>(room)) {
        char cut[248];
        std::memcpy(cut, text, static_cast<std::size_t>(room - 1));
        cut[room - 1] = '\0';
        if (int rc = out(kResult, cut); rc) return rc;
        return out(kText, "..\"\n");
    }
    if (int rc = out(kResult, text); rc) return rc;
    return out(kText, "\"\n");
}

// The macro's text copied into the scratch buffer (macrolen bytes).
const char* scratch_copy(const void* payload, char* scratch) {
    // scratch must hold macrolen bytes, and a longer text is cut to macrolen - 1.
    copy_text(scratch, static_cast<std::size_t>(curcmd.macrolen), static_cast<const char*>(payload));
    return scratch;
}

int scalar_entry(char letter, const char* name, double value) {
    if (int rc = display_name(letter, name, '='); rc) return rc;
    if (int rc = out(kResult, sendbackasstr(value)); rc) return rc;
    return newline();
}

int list_scalars(int family, const famtypes& t) {
    // The r() count is looked at only when bit 1 is set, since retval_set_scalar restarts the
    // count when it turns that bit on. Pending and s() results have no slots.
    const fastarray* a = family == kFamilyR ? ((retarrays.retval_flag & 1) ? &kRArray : nullptr)
                         : family == kFamilyE ? &kEArray
                                              : nullptr;
    // Decided before anything is printed, so a family without scalars gets no heading.
    const bool any = (a && *a->n > 0) || dmnext(nullptr, nullptr, t.scalar, nullptr);
    if (!any) return 0;
    const char letter = family_letter(family);
    if (int rc = newline(); rc) return rc;
    if (int rc = out(kText, "scalars:\n"); rc) return rc;
    if (a)
        for (int i = 0; i < *a->n; ++i)
            if (int rc = scalar_entry(letter, a->name[i], a->value[i]); rc) return rc;
    for (void* p = dmnext(nullptr, nullptr, t.scalar, nullptr); p; p = dmnext(p, nullptr, t.scalar, nullptr)) {
        double v;
        std::memcpy(&v, p, sizeof v);
        if (int rc = scalar_entry(letter, dm_name(p), v); rc) return rc;
    }
    return 0;
}

int list_macros(int family, const famtypes& t, char* scratch) {
    if (!dmnext(nullptr, nullptr, t.macro, nullptr)) return 0;
    const char letter = family_letter(family);
    if (int rc = newline(); rc) return rc;
    if (int rc = out(kText, "macros:\n"); rc) return rc;
    for (void* p = dmnext(nullptr, nullptr, t.macro, nullptr); p; p = dmnext(p, nullptr, t.macro, nullptr)) {
        if (int rc = display_name(letter, dm_name(p), ':'); rc) return rc;
        if (int rc = display_string(scratch_copy(p, scratch)); rc) return rc;
        // Lets the user stop between two macros when the list is long.
        if (breakpending()) return breakcode();
    }
    return 0;
}

// One matrix of the matrices section, when its dimensions can be had.
struct matentry {
    std::string name;
    int rows, cols;
};

// For e(), the estimation objects "_b" and "VCE" come first, under the names b and V. A
// coefficient object of 3 rows and 4 columns is listed as 1 x 12. An object whose dimensions
// cannot be had is left out without an error.
std::vector<matentry> matrices_of(int family, const famtypes& t, const retlist_services& s) {
    const auto matrix_dims = s.dimsof;
    std::vector<matentry> list;
    int r = 0, c = 0;
    if (family == kFamilyE) {
        // e(b) is one row even when the results keep a row per equation.
        if (void* b = dmfind0("_b", kDmEstResult); b && matrix_dims(b, kDmEstResult, &r, &c))
            list.push_back({"b", 1, r * c});
        if (void* v = dmfind0("VCE", kDmEstResult); v && matrix_dims(v, kDmEstResult, &r, &c))
            list.push_back({"V", r, c});
    }
    if (t.matrix == kNever) return list;
    for (void* p = dmnext(nullptr, nullptr, t.matrix, nullptr); p; p = dmnext(p, nullptr, t.matrix, nullptr))
        if (matrix_dims(p, t.matrix, &r, &c)) list.push_back({dm_name(p), r, c});
    return list;
}

int list_matrices(int family, const famtypes& t, const retlist_services& s) {
    // Gathered first, because the heading may be printed only when at least one matrix has usable
    // dimensions.
    const std::vector<matentry> list = matrices_of(family, t, s);
    if (list.empty()) return 0;
    const char letter = family_letter(family);
    if (int rc = newline(); rc) return rc;
    if (int rc = out(kText, "matrices:\n"); rc) return rc;
    for (const auto& m : list) {
        if (int rc = display_name(letter, m.name.c_str(), ':'); rc) return rc;
        char buf[40];
        // Two int values of up to 11 characters each, with the fixed text and the NUL, need 27
        // bytes at most.
        std::snprintf(buf, sizeof buf, " %d x %d", m.rows, m.cols);
        if (int rc = out(kResult, buf); rc) return rc;
        if (int rc = newline(); rc) return rc;
    }
    return 0;
}

int list_functions() {
    if (!esample_exists()) return 0;
    if (int rc = newline(); rc) return rc;
    if (int rc = out(kText, "functions:\n"); rc) return rc;
    if (int rc = display_name('e', "sample", ' '); rc) return rc;
    return newline();
}

int listall(int family, char* scratch, const retlist_services& s) {
    famtypes t{};
    // An unknown family lists nothing and is not an error.
    if (!family_has_types(family, &t)) return 0;
    if (family != kFamilyS)
        if (int rc = list_scalars(family, t); rc) return rc;
    if (int rc = list_macros(family, t, scratch); rc) return rc;
    if (family != kFamilyS)
        if (int rc = list_matrices(family, t, s); rc) return rc;
    if (family == kFamilyE) return list_functions();
    return 0;
}

// "scalar r(x)" and the like, padded for a name shorter than 9 characters.
std::string named_head(const char* kind, int family, const char* name, const char* tail) {
    std::string s(kind);
    s += family_word(family);
    s += name;
    s += ')';
    const std::size_t n = std::strlen(name);
    // A one-letter name gets 8 blanks and a name of 8 characters gets 1, so the tails line up;
    // longer names push the tail to the right.
    if (n < 9) s.append(9 - n, ' ');
    s += tail;
    return s;
}

// Runs over the names twice. The first pass checks that each name is valid and found, so one bad
// name gives an error before anything is listed. The second pass must look each name up again,
// because retfound keeps only the last lookup.
int list_named(int family, const std::vector<std::string>& names, char* scratch, const retlist_services& s) {
    for (const auto& nm : names) {
        if (const int rc = s.checkname(nm.c_str(), 1); rc != 0) return rc;
        if (gretval_find(family, nm.c_str()) == kFoundNothing) {
            char bound[64];
            lhs_bind(bound, family, nm.c_str());
            return error2(5, bound);
        }
    }
    for (const auto& nm : names) {
        if (breakpending()) return breakcode();
        const char* name = nm.c_str();
        switch (gretval_find(family, name)) {
        case kFoundScalar: {
            // Fetched while retfound still describes this name.
            const double v = retval_get_as_double();
            if (int rc = out(kText, named_head("scalar ", family, name, "=  ")); rc) return rc;
            if (int rc = out(kResult, sendbackasstr(v)); rc) return rc;
            if (int rc = newline(); rc) return rc;
            break;
        }
        case kFoundMacro: {
            const char* text = scratch_copy(retval_get_strptr(), scratch);
            if (int rc = out(kText, named_head("local ", family, name, ": \"")); rc) return rc;
            if (int rc = out(kResult, text); rc) return rc;
            if (int rc = out(kText, "\"\n"); rc) return rc;
            break;
        }
        // For a matrix only this heading line is written here, not its elements.
        case kFoundMatrix:
            if (int rc = out(kText, named_head("matrix ", family, name, "\n")); rc) return rc;
            break;
        default: break;
        }
    }
    return 0;
}

// Appends a name to the blank-separated list in buf; 1000 when the list
// would reach the macro length limit.
int dir_add(char* buf, std::size_t* len, const char* name) {
    const std::size_t n = std::strlen(name);
    // Counts the separating blank only when the list is not empty. With macrolen 10 and 7 bytes in
    // use, a name of 1 byte needs 9 and fits, while one of 2 bytes needs 10 and is refused, which
    // keeps a byte for the NUL. On refusal buf keeps the names added so far.
    const std::size_t need = *len + (*len ? 1 : 0) + n;
    if (need >= static_cast<std::size_t>(curcmd.macrolen)) return 1000;
    if (*len) buf[(*len)++] = ' ';
    std::memcpy(buf + *len, name, n);
    *len += n;
    buf[*len] = '\0';
    return 0;
}

int dir_chain(char* buf, std::size_t* len, int type) {
    if (type == kNever) return 0;
    for (void* p = dmnext(nullptr, nullptr, type, nullptr); p; p = dmnext(p, nullptr, type, nullptr))
        if (const int rc = dir_add(buf, len, dm_name(p)); rc) return rc;
    return 0;
}

// --- macro-expansion references ----------------------------------------------------

template <int Family>
void fcn_result(const char* arg, char* dest, std::size_t size) {
    // The kind found is not needed: after a failed lookup retval_get_as_string writes an empty
    // string, so a reference to an absent result expands to nothing.
    gretval_find(Family, arg);
    retval_get_as_string(dest, size);
}

}  // namespace

// --- r() ------------------------------------------------------------------------------

int retval_set_scalar(const char* name, double value) {
    // The first scalar after a clear switches the slots on and restarts them at zero. The name is
    // appended without a search for an earlier one.
    if (!(retarrays.retval_flag & 1)) {
        retarrays.retval_flag |= 1;
        retarrays.local_retval_n = 0;
    }
    if (retarrays.local_retval_n < kRetvalSlots) {
        slot_store(kRArray, name, value);
        return 0;
    }
    // Once the slots are full, further scalars become objects. Bit 2 must be set for that, or
    // retval_clear would skip the store and leave them behind.
    retarrays.retval_flag |= 2;
    return save_scalar(name, kDmRScalar, value) ? 0 : store_fault(950);
}

// Changes a value already held in a slot. It adds no name and does not reach a scalar stored as an
// object.
void retval_reset_scalar(const char* name, double value) {
    if (!(retarrays.retval_flag & 1)) return;
    if (const int i = slot_of(kRArray, name); i >= 0) retarrays.local_retval[i] = value;
}

int retval_set_local(const char* name, const char* text) {
    // An empty macro is not stored, since a later lookup that finds nothing reads as empty text
    // anyway. An existing macro of the name is not removed by this.
    if (text[0] == '\0') return 0;
    retarrays.retval_flag |= 2;
    return save_macro(name, kDmRMacro, text) ? 0 : store_fault(950);
}

// A slot of that name is removed alone and ends the call; only without one are the scalar, macro
// and matrix objects of the name removed.
void retval_erase(const char* name) {
    if (retarrays.retval_flag & 1) {
        if (const int i = slot_of(kRArray, name); i >= 0) {
            slot_remove(kRArray, i);
            return;
        }
    }
    rm_result(name, kRTypes);
}

int retval_clear() {
    // Clearing costs no pass over the store when only slots were used.
    if (retarrays.retval_flag & 2) zap_family(kRTypes);
    retarrays.local_retval_n = 0;
    retarrays.retval_flag = 0;
    return 0;
}

// Unlike retval_clear, empties the store whatever the flag says, for callers that must be sure no
// r() object is left.
void retval_zap() {
    zap_family(kRTypes);
    retarrays.local_retval_n = 0;
    retarrays.retval_flag = 0;
}

// On success the slots are empty and the scalars are found as objects; with 950 the slots are
// unchanged.
int retval_internal_to_dynamic() { return array_to_dynamic(kRArray, kDmRScalar); }

// On false *value is untouched, and a macro of that name also counts as not found.
bool retval_get_scalar(const char* name, double* value) {
    if (retval_find(name) != kFoundScalar) return false;
    *value = retval_get_as_double();
    return true;
}

// --- e() ------------------------------------------------------------------------------

int estval_set_scalar(const char* name, double value) {
    // There is no flag for e(): the count alone tells which slots are in use, so whatever clears
    // e() scalars must also reset it.
    if (retarrays.local_estval_n < kRetvalSlots) {
        slot_store(kEArray, name, value);
        return 0;
    }
    return save_scalar(name, kDmEScalar, value) ? 0 : store_fault(950);
}

// The old result is erased first, because estval_set_scalar only appends and the earlier slot
// would still be the one found. The scalar thereby moves behind the others in listings.
int estval_reset_scalar(const char* name, double value) {
    estval_erase(name);
    return estval_set_scalar(name, value);
}

int estval_set_local(const char* name, const char* text) {
    if (text[0] == '\0') return 0;
    return save_macro(name, kDmEMacro, text) ? 0 : store_fault(950);
}

// With empty text this only erases, as estval_set_local then stores nothing.
int estval_reset_local(const char* name, const char* text) {
    estval_erase(name);
    return estval_set_local(name, text);
}

// Works as retval_erase does: a slot of the name is taken first, and the objects are touched only
// when there is none.
void estval_erase(const char* name) {
    if (const int i = slot_of(kEArray, name); i >= 0) {
        slot_remove(kEArray, i);
        return;
    }
    rm_result(name, kETypes);
}

int estval_internal_to_dynamic() { return array_to_dynamic(kEArray, kDmEScalar); }

// Besides the e() family this drops the estimation objects and the global macros, scalars and
// matrices whose names begin with "S_E_". Those must go too, since use_twice would otherwise fall
// back on values of an earlier estimation.
void estval_clear() {
    estres.lastest = 0;
    estres.lastest_op = 0;
    retarrays.local_estval_n = 0;
    dmzap(kDmEstResult);
    dmzap(kDmEstNames);
    zap_family(kETypes);
    const auto legacy = [](const char* name) { return std::strncmp(name, "S_E_", 4) == 0; };
    rm_where(kDmGlobalMacro, legacy);
    rm_where(kDmScalar, legacy);
    // The names are copied before anything is removed: dm_name may point into an object about to
    // go, and the walk must not continue from a removed node.
    std::vector<std::string> matrices;
    for (void* p = dmnext(nullptr, nullptr, kDmMatrix, nullptr); p; p = dmnext(p, nullptr, kDmMatrix, nullptr))
        if (legacy(dm_name(p))) matrices.emplace_back(dm_name(p));
    for (const auto& name : matrices) {
        rm_all(name.c_str(), kDmMatrix);
        rm_all(name.c_str(), kDmMatrixRowNames);
        rm_all(name.c_str(), kDmMatrixColNames);
    }
}

// The scalars, macros and matrices of the e() family stay and can still be found; only the
// estimation objects and their names go.
void estval_partial_clear_for_post() {
    estres.lastest = 0;
    estres.lastest_op = 0;
    dmzap(kDmEstResult);
    dmzap(kDmEstNames);
}

// The counterpart for scalars and macros: matrices, estimation objects and estres are kept. The
// slot count is reset together with the scalar objects because e() scalars may be in either place.
void estval_partial_clear_for_huber() {
    retarrays.local_estval_n = 0;
    dmzap(kDmEScalar);
    dmzap(kDmEMacro);
}

namespace {

constexpr std::size_t kUseSize = 245;  // 244 bytes and a NUL

// The e() macro when there is one (with scalars too), else the global macro.
void use_twice(char* buf, const char* ename, const char* global, bool scalar_too) {
    // buf must hold kUseSize bytes and ends up empty when neither source has a value. A scalar
    // under ename does not count unless scalar_too is set, and the global macro is then used.
    buf[0] = '\0';
    const int kind = estval_find(ename);
    if (kind == kFoundMacro || (scalar_too && kind == kFoundScalar)) {
        retval_get_as_string(buf, kUseSize);
        return;
    }
    if (const char* g = macptr(global)) copy_text(buf, kUseSize, g);
}

// Both arguments are evaluated before the call, so the second store is attempted even when the
// first failed; the code of the e() store takes precedence.
int first_failure(int a, int b) { return a != 0 ? a : b; }

}  // namespace

// Kept twice, as e(vcetype) and as the global S_E_vce, which use_twice reads when the e() macro is
// absent. This form expects no e(vcetype) yet; estval_resave_vcetype erases an existing one first.
int estval_save_vcetype(const char* text) {
    return first_failure(estval_set_local("vcetype", text), macresave("S_E_vce", text));
}

int estval_resave_vcetype(const char* text) {
    return first_failure(estval_reset_local("vcetype", text), macresave("S_E_vce", text));
}

void estval_use_vcetype(char* buf) { use_twice(buf, "vcetype", "S_E_vce", false); }

int estval_save_clustvar(const char* text) {
    return first_failure(estval_set_local("clustvar", text), macresave("S_E_cvn", text));
}

// Both copies must be erased, or estval_use_clustvar would find the remaining global.
void estval_erase_clustvar() {
    estval_erase("clustvar");
    macerase("S_E_cvn");
}

void estval_use_clustvar(char* buf) { use_twice(buf, "clustvar", "S_E_cvn", false); }

int estval_save_N_clust(int n) {
    // An int needs at most 11 characters and a NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return first_failure(estval_set_scalar("N_clust", n), macresave("S_E_cn", text));
}

void estval_erase_N_clust() {
    estval_erase("N_clust");
    macerase("S_E_cn");
}

// The count is stored as a scalar, so scalars are accepted here and written as text: 25 becomes
// "25".
void estval_use_N_clust(char* buf) { use_twice(buf, "N_clust", "S_E_cn", true); }

void estval_use_prefix(char* buf) {
    buf[0] = '\0';
    // There is no global macro to fall back on, so buf stays empty without e(prefix).
    if (estval_find("prefix") == kFoundMacro) retval_get_as_string(buf, kUseSize);
}

void estuseshort(const char* name, char* buf, int n) {
    // n counts the NUL. For zero or less, buf is not even emptied.
    if (n <= 0) return;
    buf[0] = '\0';
    if (estval_find(name) == kFoundMacro) copy_text(buf, static_cast<std::size_t>(n), retval_get_strptr());
}

double estval_get_double(const char* name) {
    // A macro holding a number also gives missing, because only scalars are accepted.
    if (estval_find(name) != kFoundScalar) return missing();
    return retval_get_as_double();
}

// --- s() ------------------------------------------------------------------------------

int sretval_reset_local(const char* name, const char* text) {
    // Removal comes first, so empty text deletes the result.
    rm_all(name, kDmSMacro);
    if (text[0] == '\0') return 0;
    return save_macro(name, kDmSMacro, text) ? 0 : store_fault(950);
}

void sretval_clear() { dmzap(kDmSMacro); }

// --- pending results -------------------------------------------------------------------

int myretval_reset_scalar(const char* name, double value) {
    const famtypes t = pending_types(pending_level());
    // Clears the name across scalars, macros and matrices, so a pending name has one kind at a
    // time and the search order of val_find cannot hide the new value.
    rm_result(name, t);
    return save_scalar(name, t.scalar, value) ? 0 : store_fault(950);
}

int myretval_reset_local(const char* name, const char* text) {
    const famtypes t = pending_types(pending_level());
    rm_result(name, t);
    if (text[0] == '\0') return 0;
    return save_macro(name, t.macro, text) ? 0 : store_fault(950);
}

void myretval_erase(const char* name) {
    const famtypes t = pending_types(pending_level());
    rm_all(name, t.scalar);
    rm_all(name, t.macro);
    // Called without a test for the matrix, so row and column names left without one are removed
    // as well.
    rm_matrix(name, t);
}

void myretval_clear() { zap_family(pending_types(pending_level())); }

int myretval_find(const char* name) {
    const famtypes t = pending_types(pending_level());
    return val_find(name, t.scalar, t.macro, t.matrix);
}

// Adds the current r() results to the pending results of this level and then empties r(). The two
// parts settle clashes differently: a scalar from a slot gives way to a pending result of its
// name, while an r() object replaces the pending object of the same name and type.
int myretval_add() {
    const famtypes pend = pending_types(pending_level());
    // The array scalars: an existing pending result of the name wins.
    if (retarrays.retval_flag & 1) {
        for (int i = 0; i < retarrays.local_retval_n; ++i) {
            const char* name = retarrays.local_retval_name[i];
            if (val_find(name, pend.scalar, pend.macro, pend.matrix) != kFoundNothing) continue;
            // A failure returns before retval_clear, so r() is still whole, though some scalars
            // may already have been added.
            if (!save_scalar(name, pend.scalar, retarrays.local_retval[i])) return store_fault(950);
        }
    }
    // The objects replace pending objects of the same name and type, so that
    // no two pending objects share a name and a type.
    if (retarrays.retval_flag & 2) {
        // The two arrays are read in parallel, so position k must stand for the same kind in both.
        const int from[5] = {kRTypes.scalar, kRTypes.macro, kRTypes.matrix, kRTypes.rownames, kRTypes.colnames};
        const int to[5] = {pend.scalar, pend.macro, pend.matrix, pend.rownames, pend.colnames};
        for (int k = 0; k < 5; ++k) {
            // The walk follows the r() chain while removals happen in the pending chain, so the
            // current node stays valid. Only then is the whole chain given its new type.
            for (void* p = dmnext(nullptr, nullptr, from[k], nullptr); p; p = dmnext(p, nullptr, from[k], nullptr))
                rm_all(dm_name(p), to[k]);
            dmretypeall(from[k], to[k]);
        }
    }
    // The objects no longer have r() types at this point, so this empties the slots and the flag
    // without removing what was moved.
    retval_clear();
    return breakcode();
}

// Turns the pending results of a level into r(). A level out of range is ignored here, not
// clamped. With rclass other than 1 the pending results are thrown away and r() stays as it is.
void results_move_pending(int level, int rclass) {
    if (level < 0 || level >= kDmLevels) return;
    const famtypes pend = pending_types(level);
    if (rclass != 1) {
        zap_family(pend);
        return;
    }
    // The old r() must be gone before the types change, or old and new results would end up mixed
    // under the same types.
    retval_zap();
    bool moved = false;
    if (dmchains.dm_dtyp[pend.scalar]) {
        dmretypeall(pend.scalar, kDmRScalar);
        moved = true;
    }
    if (dmchains.dm_dtyp[pend.macro]) {
        dmretypeall(pend.macro, kDmRMacro);
        moved = true;
    }
    // Name lists without their matrix go; the rest move with the matrices.
    const auto orphan = [&](const char* name) { return dmfind0(name, pend.matrix) == nullptr; };
    // Must come before the matrices are retyped, since orphan looks for the matrix under its
    // pending type; afterwards every list would seem to lack one.
    rm_where(pend.rownames, orphan);
    rm_where(pend.colnames, orphan);
    if (dmchains.dm_dtyp[pend.matrix]) {
        dmretypeall(pend.matrix, kDmRMatrix);
        dmretypeall(pend.rownames, kDmRMatrixRowNames);
        dmretypeall(pend.colnames, kDmRMatrixColNames);
        moved = true;
    }
    // Pending results are objects only, so bit 2 alone is set. Bit 1 stays off, and the next
    // retval_set_scalar starts with empty slots.
    retarrays.retval_flag = moved ? 2 : 0;
}

// --- finding and reading -----------------------------------------------------------------

int val_find(const char* name, int scalartype, int macrotype, int matrixtype) {
    // The order decides which result wins when a name exists in more than one kind: scalar, then
    // macro, then matrix.
    const struct {
        int type, cls, kind;
    } order[] = {{scalartype, kFoundClassScalar, kFoundScalar},
                 {macrotype, kFoundClassMacro, kFoundMacro},
                 {matrixtype, kFoundClassMatrix, kFoundMatrix}};
    for (const auto& o : order) {
        if (o.type == kNever) continue;
        if (void* p = dmfind(name, o.type, nullptr)) {
            retfound.retval_found_class = o.cls;
            retfound.retval_found_loc = p;
            return o.kind;
        }
    }
    // Resets the record, so that a getter called after a failed search gives missing or empty text
    // instead of the previous result.
    retval_not_found();
    return kFoundNothing;
}

int retval_find(const char* name) {
    // Slots are searched before the store, so a slot hides an object of the same name.
    if (retarrays.retval_flag & 1) {
        if (const int i = slot_of(kRArray, name); i >= 0) {
            retfound.retval_found_class = kFoundClassRSlot;
            // Only the index is recorded. The pointer may still be from an earlier lookup, which
            // does no harm because the getters choose the field by class.
            retfound.retval_found_i = i;
            return kFoundScalar;
        }
    }
    return val_find(name, kDmRScalar, kDmRMacro, kDmRMatrix);
}

int estval_find(const char* name) {
    if (const int i = slot_of(kEArray, name); i >= 0) {
        retfound.retval_found_class = kFoundClassESlot;
        retfound.retval_found_i = i;
        return kFoundScalar;
    }
    return val_find(name, kDmEScalar, kDmEMacro, kDmEMatrix);
}

int sretval_find(const char* name) { return val_find(name, kNever, kDmSMacro, kNever); }

int gretval_find(int family, const char* name) {
    switch (family) {
    case kFamilyR: return retval_find(name);
    case kFamilyPending: return myretval_find(name);
    case kFamilyE: return estval_find(name);
    case kFamilyS: return sretval_find(name);
    // An unknown family also resets the record, so old data cannot be read as its result.
    default: retval_not_found(); return kFoundNothing;
    }
}

void retval_not_found() {
    retfound.retval_found_class = kFoundClassNone;
    retfound.retval_found_i = 0;
    retfound.retval_found_loc = nullptr;
}

// Macros, matrices and a failed lookup all give missing; retval_get_as_double_any is the form that
// also converts macro text.
double retval_get_as_double() {
    switch (retfound.retval_found_class) {
    case kFoundClassRSlot: return retarrays.local_retval[retfound.retval_found_i];
    case kFoundClassESlot: return retarrays.local_estval[retfound.retval_found_i];
    case kFoundClassScalar: {
        double v;
        std::memcpy(&v, retfound.retval_found_loc, sizeof v);
        return v;
    }
    default: return missing();
    }
}

int retval_get_as_double_any(double* out) {
    switch (retfound.retval_found_class) {
    case kFoundClassRSlot:
    case kFoundClassESlot:
    case kFoundClassScalar: *out = retval_get_as_double(); return 0;
    case kFoundClassMacro: {
        // Only the first 244 bytes take part in the conversion, and trailing blanks are dropped
        // first, so "12  " is converted as "12".
        char text[kUseSize];
        copy_text(text, sizeof text, static_cast<const char*>(retfound.retval_found_loc));
        std::size_t n = std::strlen(text);
        while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
        return cnvstoz(text, out, 1) == 0 ? 0 : 1;
    }
    // A matrix or a failed lookup returns 1 and leaves *out untouched.
    default: return 1;
    }
}

void retval_get_as_string(char* buf, std::size_t size) {
    if (size == 0) return;
    switch (retfound.retval_found_class) {
    case kFoundClassRSlot:
    case kFoundClassESlot:
    case kFoundClassScalar: copy_text(buf, size, sendbackasstr(retval_get_as_double()).c_str()); return;
    case kFoundClassMacro: copy_text(buf, size, static_cast<const char*>(retfound.retval_found_loc)); return;
    // A matrix has no text form, so the word itself stands for it.
    case kFoundClassMatrix: copy_text(buf, size, "matrix"); return;
    default: buf[0] = '\0'; return;
    }
}

const char* retval_get_strptr() {
    // Points at the stored object, not at a copy, so it must not be used after that macro is
    // removed or replaced.
    return retfound.retval_found_class == kFoundClassMacro ? static_cast<const char*>(retfound.retval_found_loc) : nullptr;
}

void lhs_bind(char* buf, int family, const char* name) {
    // Writes without a bound. The longest frame, "return(" with ")" and the NUL, takes 9 bytes, so
    // a buffer of 64 has room for a name of 55.
    std::strcpy(buf, family_word(family));
    std::strcat(buf, name);
    std::strcat(buf, ")");
}

// buf needs macrolen bytes. The kinds are 1 scalars, 2 macros, 3 matrices and 4 functions; an
// unknown kind, a pending family or a kind the family lacks gives an empty list and 0.
int retvals_dir(int family, int kind, char* buf) {
    buf[0] = '\0';
    std::size_t len = 0;
    famtypes t{};
    if (family == kFamilyPending || !family_has_types(family, &t)) return 0;
    switch (kind) {
    case 1: {
        if (family == kFamilyS) return 0;
        const fastarray* a = family == kFamilyR ? ((retarrays.retval_flag & 1) ? &kRArray : nullptr) : &kEArray;
        if (a)
            for (int i = 0; i < *a->n; ++i)
                if (const int rc = dir_add(buf, &len, a->name[i]); rc) return rc;
        return dir_chain(buf, &len, t.scalar);
    }
    case 2: return dir_chain(buf, &len, t.macro);
    case 3:
        if (family == kFamilyS) return 0;
        if (family == kFamilyE) {
            // The estimation objects come before the stored matrices and appear as b and V, the
            // same names and order as in matrices_of.
            if (dmfind0("_b", kDmEstResult))
                if (const int rc = dir_add(buf, &len, "b"); rc) return rc;
            if (dmfind0("VCE", kDmEstResult))
                if (const int rc = dir_add(buf, &len, "V"); rc) return rc;
        }
        return dir_chain(buf, &len, t.matrix);
    case 4:
        if (family == kFamilyE && esample_exists()) return dir_add(buf, &len, "sample");
        return 0;
    default: return 0;
    }
}

int retval_list(int family, const std::vector<std::string>& names, char* scratch, const retlist_services& s) {
    outlev_keeper keep;
    // No names means everything. "_all" as the first name must stand alone, so "_all x" is error
    // 198.
    if (names.empty() || names[0] == "_all") {
        if (names.size() > 1) return error(198);
        return listall(family, scratch, s);
    }
    return list_named(family, names, scratch, s);
}

// buf needs 4 bytes for "off" and its NUL.
void distat(char* buf, int flag) { std::strcpy(buf, flag ? "on" : "off"); }

int display_name(char letter, const char* name, char sep) {
    const std::size_t n = std::strlen(name);
    outlev_keeper keep;
    std::string s;
    // Names are aligned on the right: a name of 1 character gets 18 blanks in front and one of 17
    // gets 2, so sep follows after 23 columns either way.
    if (n <= 17) {
        s.assign(19 - n, ' ');
        s += letter;
        s += '(';
        s += name;
        s += ") ";
    } else {
        s = "  ";
        s += letter;
        s += '(';
        // A longer name is split after 17 characters. One of 20 puts 3 on the second line, where
        // ")" falls in column 8 and 15 blanks bring sep back to its usual place.
        s.append(name, 17);
        s += '\n';
        if (int rc = out(kText, s); rc) return rc;  // a line end only ends a piece of text
        s = "    ";
        s.append(name + 17);
        s += ')';
        const std::size_t col = 4 + (n - 17) + 1;  // column of the ")"
        if (col < 23) s.append(23 - col, ' ');
    }
    s += sep;
    s += ' ';
    return out(kText, s);
}

namespace {
results_hooks g_results_hooks;
}  // namespace

// Returned by reference so that the module that knows the estimation sample can install its test.
results_hooks& resultshooks() { return g_results_hooks; }

bool esample_exists() {
    // The order matters: the hook is called only when there is an estimation and a hook is
    // installed, and without either the answer is false.
    return estres.lastest != 0 && g_results_hooks.has_esample_var && g_results_hooks.has_esample_var();
}

// Connects the four family words of macro expansion with their readers; "return" reads the pending
// results of the current level.
void register_fcnsub_results() {
    bind_fcnsub("r", fcn_result<kFamilyR>);
    bind_fcnsub("return", fcn_result<kFamilyPending>);
    bind_fcnsub("e", fcn_result<kFamilyE>);
    bind_fcnsub("s", fcn_result<kFamilyS>);
}

}  // namespace talvo
