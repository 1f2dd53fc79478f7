// The sort engine: the cell comparison shared by every sort, the seeded
// shuffle, the quicksort, serial or shared among threads; sorting the dataset
// (the `sort` command and syssort), restoring an order recorded in an index
// variable, the index sorts that order observation numbers held in a long
// variable without moving data, the bookkeeping of the recorded sort order
// (srtlist), and the rename of a variable. The commands sort and rename are
// in sort_cmd.cpp and rename_cmd.cpp.
#pragma once
#include <cstdint>

namespace talvo {


// --- the sort engine's state ------------------------------------------------
struct sortstatedf {
    std::int32_t rseed = 1001;        // sort seed
    unsigned char bParallel = 0;      // the sort command allows the parallel engine
    std::int32_t sortvarm = 0;        // sortvar: last index entry holding a selected observation
};
extern sortstatedf sortstate;

// --- the sort seed and its random draws ------------------------------------
std::int32_t sortseed();
void setsortseed(std::int32_t seed);
// Sets the range a..b of rndobs.
void srndobs(std::int32_t a, std::int32_t b);
// Next draw in a..b: rseed = rseed * 68969 mod 2^31; a + trunc(rseed / 2147483646 * (b - a) + 0.5).
std::int32_t rndobs();


// --- sorting the dataset -----------------------------------------------------
// Sorts observations ifin.nobs1..nobs2 by the parsed variable list; with stable,
// ties keep their order. Records the sort order when the whole dataset was
// sorted. 0, 1 (break), 103, 909.
int syssort(int stable);
// The work of syssort once its checks are done.
int syssort_u(int stable);
// Puts the observations in the order recorded in the long variable named
// idxname, then sorts by the parsed variable list with it as last key and
// records the parsed list as the sort order. Called from outside the sort
// command (fromcmd 0) the break key is held off meanwhile. 0 or a code.
int sysidxsort(const char* idxname, int fromcmd);
// Adds a temporary long variable holding 1..nobs and writes its name into
// name (33 bytes). 0 or the code of addvar.
int mkidxvar(char* name);
// -1, 0 or 1: observations a and b on the parsed variable list.
int sortcmpr(std::int32_t a, std::int32_t b);

// --- index sorts: entries first..last of the long variable idx hold
// observation numbers, which are reordered; the data do not move ----------
// By one variable v. 0, 1 (break) or 909.
int sortvar0(std::int32_t v, std::int32_t idx, std::int32_t first, std::int32_t last);
// Fills entries first..last with observations first..last, those selected by
// the current if and in qualifiers (and with marker > 0, non-missing in the
// marker variable) first, then sorts the selected part by v.
int sortvar(std::int32_t v, std::int32_t idx, std::int32_t first, std::int32_t last, std::int32_t marker);
// By the key list keys (ended by 0). With useorder, nothing when the dataset
// is known to be sorted by the keys.
int sortvar1(const std::int32_t* keys, std::int32_t idx, std::int32_t first, std::int32_t last, int useorder);

// --- the recorded sort order ---------------------------------------------------
// Ends the sort order at the first key that is in the parsed variable list.
void chksort();
// Position (0-based) of variable v in the sort order, or -1.
int var_in_sort(std::int32_t v);
// Ends the sort order at position k when 0 <= k < maxmaxvar.
void reset_sort(int k);

// --- rename ------------------------------------------------------------------------
// Renames variable v to newname (its label and characteristics follow).
int sysrenam(std::int32_t v, const char* newname);

}  // namespace talvo
