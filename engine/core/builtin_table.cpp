// The built-in command table and the skip table (rows from builtin_table.def
// and skip_table.def), the lookup of a word in its first-character group,
// and the handler bindings.
#include "engine/core/builtin_table.h"

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace talvo {
namespace {

// Finds the table row for a typed command word and runs the handler attached to it. The rows are
// fixed at compile time, checked by static assertions and indexed by first character, so a look-up
// scans one group and takes the first row that fits the word, the language version and the chosen
// program. Handlers sit in separate arrays that share the row index: binding by name fills them,
// and running a row turns its pointer back into that index. A row has to be bound before it is
// run.
constexpr builtin_entry kBuiltins[] = {
#define TV_BUILTIN(g, w, m, h, a, vc, ver, b) {g, w, m, h, a, vc, ver, b},
#include "engine/core/builtin_table.def"
#undef TV_BUILTIN
};

constexpr builtin_entry kSkips[] = {
#define TV_BUILTIN(g, w, m, h, a, vc, ver, b) {g, w, m, h, a, vc, ver, b},
#include "engine/core/skip_table.def"
#undef TV_BUILTIN
};

// Groups in table order: '!', '_', 'a'..'z', '{', 'H'.
constexpr int kGroups = 30;

// The numbers must rise in the order in which both tables list their groups. 'c' gives 4; a
// character that starts no group, such as a digit or a capital other than H, gives -1.
constexpr int group_index(char c) {
    if (c == '!') return 0;
    if (c == '_') return 1;
    if (c >= 'a' && c <= 'z') return 2 + (c - 'a');
    if (c == '{') return kGroups - 2;
    if (c == 'H') return kGroups - 1;
    return -1;
}

// Half-open: rows begin to end - 1. A group without rows has begin == end, so a look-up in it ends
// at once.
struct group_range {
    std::size_t begin = 0;
    std::size_t end = 0;
};
using group_ranges = std::array<group_range, kGroups>;

constexpr int word_length(const char* w) {
    int n = 0;
    while (w[n] != '\0') ++n;
    return n;
}

// Every row lies in a known group, its word begins with the group character,
// its minimum fits the word, and the groups follow each other in order, each
// in one contiguous run.
template <std::size_t N>
constexpr bool well_formed(const builtin_entry (&t)[N]) {
    int last = -1;
    for (const builtin_entry& e : t) {
        const int g = group_index(e.group);
        if (g < 0 || g < last || e.word[0] != e.group || e.minimum < 1 ||
            e.minimum > word_length(e.word))
            return false;
        // A version number without a condition would be ignored by version_applies, so such a row
        // is refused.
        if (e.vc == vercond::any && e.ver != 0) return false;
        if (e.build > bb_app) return false;
        last = g;
    }
    return true;
}

// Depends on the order well_formed checks: i only moves forward, so a row out of order would hold
// it there and leave that row and the ones after it outside the ranges.
template <std::size_t N>
constexpr group_ranges make_ranges(const builtin_entry (&t)[N]) {
    group_ranges r{};
    std::size_t i = 0;
    for (int g = 0; g < kGroups; ++g) {
        r[g].begin = i;
        while (i < N && group_index(t[i].group) == g) ++i;
        r[g].end = i;
    }
    return r;
}

static_assert(well_formed(kBuiltins), "built-in table rows out of group order");
static_assert(well_formed(kSkips), "skip table rows out of group order");

constexpr group_ranges kBuiltinRanges = make_ranges(kBuiltins);
constexpr group_ranges kSkipRanges = make_ranges(kSkips);

// from includes its version and before excludes it, so two rows with ver 8, one of each kind, meet
// without overlap: version 7 takes the before row, version 8 the from row.
bool version_applies(const builtin_entry& e, int vernum) {
    switch (e.vc) {
    case vercond::from:
        return vernum >= e.ver;
    case vercond::before:
        return vernum < e.ver;
    case vercond::any:
        break;
    }
    return true;
}

// The program the table serves, chosen by the front end before start-up.
builtin_build this_program = bb_console;

// Shuts out only the rows of the other program; a row whose build names neither program is seen by
// both.
bool in_this_build(const builtin_entry& e) {
    return e.build != (this_program == bb_app ? bb_console : bb_app);
}

template <std::size_t N>
const builtin_entry* find_in(const builtin_entry (&t)[N], const group_ranges& ranges,
                             const char* word, int vernum) {
    if (word == nullptr) return nullptr;
    const int g = group_index(word[0]);
    if (g < 0) return nullptr;
    // '!' and '{' stand for themselves whatever follows them.
    const bool own = word[0] == '!' || word[0] == '{';
    // Where an abbreviation fits several words, the order of the rows decides, because the first
    // fit is returned.
    for (std::size_t i = ranges[g].begin; i < ranges[g].end; ++i) {
        const builtin_entry& e = t[i];
        if (!in_this_build(e) || !version_applies(e, vernum)) continue;
        if (own || cmdcmp(word, e.word, e.minimum)) return &e;
    }
    return nullptr;
}

// --- bindings, parallel to the two tables ------------------------------

struct binding {
    handler0 f0 = nullptr;
    handler1 f1 = nullptr;
    bool bound() const { return f0 != nullptr || f1 != nullptr; }
};

// Entry i belongs to row i of its table. Keeping the handlers outside the rows lets the tables
// stay constexpr.
std::array<binding, std::size(kBuiltins)> builtin_bindings{};
std::array<binding, std::size(kSkips)> skip_bindings{};

template <std::size_t N, std::size_t M>
binding* binding_in(const builtin_entry (&t)[N], std::array<binding, M>& b,
                    const builtin_entry* e) {
    static_assert(N == M);
    // std::less gives a total order even for pointers into different arrays, which a plain < does
    // not promise. A row of the other table, or a copy of a row, falls outside and gives null.
    const std::less<const builtin_entry*> lt;
    if (lt(e, t) || !lt(e, t + N)) return nullptr;
    return &b[static_cast<std::size_t>(e - t)];
}

binding* binding_of(const builtin_entry* e) {
    if (e == nullptr) return nullptr;
    if (binding* b = binding_in(kBuiltins, builtin_bindings, e)) return b;
    return binding_in(kSkips, skip_bindings, e);
}

template <std::size_t N, std::size_t M, class F>
int visit_named(const builtin_entry (&t)[N], std::array<binding, M>& b,
                std::string_view name, F&& f) {
    int n = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (name == t[i].handler) {
            f(b[i]);
            ++n;
        }
    }
    return n;
}

// Goes over both tables twice: the first pass counts the rows and looks for earlier bindings, the
// second writes. A throw therefore leaves the bindings as they were.
void bind_rows(std::string_view name, handler0 f0, handler1 f1) {
    if (f0 == nullptr && f1 == nullptr)
        throw std::logic_error("null handler bound to built-in \"" + std::string(name) + "\"");
    bool already = false;
    auto check = [&](binding& b) { already = already || b.bound(); };
    const int rows = visit_named(kBuiltins, builtin_bindings, name, check) +
                     visit_named(kSkips, skip_bindings, name, check);
    if (rows == 0)
        throw std::logic_error("no built-in command uses handler \"" + std::string(name) + "\"");
    if (already)
        throw std::logic_error("built-in handler \"" + std::string(name) + "\" bound twice");
    auto set = [&](binding& b) {
        b.f0 = f0;
        b.f1 = f1;
    };
    visit_named(kBuiltins, builtin_bindings, name, set);
    visit_named(kSkips, skip_bindings, name, set);
}

}  // namespace

void select_builtin_program(builtin_build program) { this_program = program == bb_app ? bb_app : bb_console; }
builtin_build builtin_program() { return this_program; }

std::span<const builtin_entry> builtin_table() { return kBuiltins; }
std::span<const builtin_entry> skip_table() { return kSkips; }

const builtin_entry* find_builtin(const char* word, int vernum) {
    return find_in(kBuiltins, kBuiltinRanges, word, vernum);
}

const builtin_entry* find_skip(const char* word, int vernum) {
    return find_in(kSkips, kSkipRanges, word, vernum);
}

void builtin_binder::bind(std::string_view handler, handler0 f) { bind_rows(handler, f, nullptr); }
void builtin_binder::bind(std::string_view handler, handler1 f) { bind_rows(handler, nullptr, f); }

bool builtin_bound(const builtin_entry* e) {
    const binding* b = binding_of(e);
    return b != nullptr && b->bound();
}

int run_builtin(const builtin_entry* e) {
    const binding* b = binding_of(e);
    // A null row, a row outside both tables and a row without a handler all end in this throw.
    if (b == nullptr || !b->bound())
        throw std::logic_error(std::string("built-in command \"") + (e ? e->word : "") +
                               "\" has no handler bound");
    // A row with an argument prefers the handler that takes one, a row without prefers the plain
    // one. If just the other kind is bound, the argument is dropped, or 0 is passed.
    if (e->arg != kNoArg) return b->f1 ? b->f1(e->arg) : b->f0();
    return b->f0 ? b->f0() : b->f1(0);
}

// Once cleared, the same handler names can be bound again without the "bound twice" error.
void reset_builtin_bindings() {
    builtin_bindings.fill(binding{});
    skip_bindings.fill(binding{});
}

}  // namespace talvo
