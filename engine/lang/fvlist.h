// Factor-variable lists: the reader of variable lists that may hold factor
// variables ("i(a b(2) a*c(x))"), the records of the list it builds, and the
// diagnostic commands testfv and dumpfv.
//
// The records (head, terms, and the information of variables, factors and
// interactions) are owned by this module; they refer to one another by
// index (a handle), never by address, so nothing they hold can dangle when
// other named objects come and go. The named-object store holds the marker
// object "fv_toc" while a list exists; prsperm.parinfo.toc points at the head
// (a process-wide object of this module) for the command that read it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

class builtin_binder;

inline constexpr int kFvMaxTerms = 5000;  // terms of one list
inline constexpr int kFvMaxMembers = 20;  // factors, and continuous members, of one interaction

inline constexpr std::int32_t fvkind_variable = 0;
inline constexpr std::int32_t fvkind_factor = 1;
inline constexpr std::int32_t fvkind_interaction = 2;

// Mean of a variable term; copies of one variable entry share it.
struct fvvarinfodf {
    double mean = 0;
    unsigned char done = 0;
};

// One per factor term: levels in ascending order and each level's share.
struct fvfactorinfodf {
    std::vector<double> means;
    std::vector<std::int32_t> levels;
    std::int32_t nlevels = 0;
    std::int32_t basepref = 0;  // 0 none, 1 freq, 2 a level, 3 none wanted
    std::int32_t baseidx = 0;   // the base level when basepref is 2
};

// One per interaction: its members (entry handles) and its levels.
struct fvinterinfodf {
    std::vector<int> factors;  // entries of kind factor
    std::vector<int> vars;     // entries of kind variable (continuous members)
    std::vector<double> means;
    std::vector<std::array<std::int32_t, kFvMaxMembers>> levels;
    std::int32_t nlevels = 0;
};

// One entry: a term, a copy of one, or a member of an interaction.
struct fvtermdf {
    std::int32_t omit = 0;
    std::int32_t kind = fvkind_variable;
    int info = -1;            // handle into the information table of the kind
    std::int32_t varnum = 0;  // the variable whose data the entry reads
    int recipe = -1;          // index into the recipe store; -1 not operated
    std::int32_t srcvar = 0;  // the variable the recipe applies to
    std::string name;         // variable name, or operator text and name
};

// An implicit variable (only the variable kind is built).
struct fvivardf {
    std::int32_t kind = fvkind_variable;
    int term = -1;  // entry handle
    int info = -1;
};

// The head of a list.
struct fvtocdf {
    std::int32_t state = 0;  // 0 created, 1 tables ready, 2 read, 4 sample info, 5 implicit variables
    std::int32_t nterms = 0, nvars = 0, nfactors = 0, ninteractions = 0;
    std::int32_t nobs = 0;
    double sumw = 0;
    std::int32_t nivars = 0, ndropped = 0;
    std::vector<int> terms;         // entry handles of the terms, in order
    std::vector<fvivardf> ivars;
    unsigned char changed = 0;      // the plain varlist must be rebuilt from the terms
    bool ops = false;               // some term carries time-series operators
    std::vector<fvtermdf> entries;
    std::vector<fvvarinfodf> varinfo;
    std::vector<fvfactorinfodf> factorinfo;
    std::vector<fvinterinfodf> interinfo;

    fvtermdf& term(int t) { return entries[static_cast<std::size_t>(terms[static_cast<std::size_t>(t)])]; }
    fvtermdf& entry(int h) { return entries[static_cast<std::size_t>(h)]; }
    // The newest entry of that kind and name, or -1.
    int find(std::int32_t kind, const std::string& name) const;
    // Appends an entry for variable v under name: a copy of entry old when
    // old >= 0, else a new one with its own variable information. Its handle.
    int push_var(int old, std::int32_t v, const std::string& name);
};

// Whether the current command works through the factor-variable expansion.
struct fvstatedf {
    unsigned char use_fv = 0;
};
extern fvstatedf fvstate;

// The list of the current command (prsperm.parinfo.toc), or null.
fvtocdf* fv_current();
// The list last read, whether or not the current command read it; null when none.
fvtocdf* fv_last();

// Reads the factor-variable varlist at the tokenizer into a new list and the
// plain parsed list. 0 or a return code (reported).
int fvlist();
// Removes the list and its objects.
void fv_cleanup();
// Sets use_fv from the current list (see fvlevels.h, where it is defined
// with the level computations): no list clears it with result 0.
int fv_set_use_fv();

// The object that holds the list.
inline constexpr const char* kFvTocName = "fv_toc";

// The handlers of testfv and dumpfv (fvlist_cmds.cpp).
int testfv();
int dumpfv();

// Binds testfv and dumpfv.
void register_builtins_fvlist(builtin_binder& b);

}  // namespace talvo
