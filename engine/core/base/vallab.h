// The value-label store and variable labels. A value-label table is one
// contiguous block, the payload of a named object of the value-label type
// under the table's name, and the same bytes go to and come from dataset
// files:
//
//   int32 n          entries, 0 to 65536
//   int32 txtlen     bytes of the text area
//   int32 off[n]     offset of entry i's text in the text area
//   int32 val[n]     value of entry i as a long storage code (integers as
//                    themselves, .a ... .z as 2147483622 ... 2147483647),
//                    strictly ascending
//   char  txt[txtlen] the texts, each ended by a NUL, in the order added
//
// Operations that change a table build a new object under the same name and
// remove the old one, so every earlier pointer to the table is stale after
// a change. A variable label is a named object of the variable-label type
// under the variable's name holding the text and its NUL.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvo {

// The fixed head of a table; off, val and the text area follow it.
struct vallabdf {
    std::int32_t n;
    std::int32_t txtlen;
};

inline constexpr std::int32_t kVlMaxEntries = 65536;  // entries of one table
inline constexpr std::size_t kVlMaxText = 32000;      // characters of one text

// Accessors of the parts that follow the head.
inline std::int32_t* vloff(vallabdf* t) noexcept { return reinterpret_cast<std::int32_t*>(t + 1); }
inline const std::int32_t* vloff(const vallabdf* t) noexcept {
    return reinterpret_cast<const std::int32_t*>(t + 1);
}
inline std::int32_t* vlval(vallabdf* t) noexcept { return vloff(t) + t->n; }
inline const std::int32_t* vlval(const vallabdf* t) noexcept { return vloff(t) + t->n; }
inline char* vltxt(vallabdf* t) noexcept { return reinterpret_cast<char*>(vlval(t) + t->n); }
inline const char* vltxt(const vallabdf* t) noexcept { return reinterpret_cast<const char*>(vlval(t) + t->n); }
// Bytes of a table with n entries and txtlen text bytes.
inline std::int64_t vlsize(std::int64_t n, std::int64_t txtlen) noexcept { return 8 + 8 * n + txtlen; }

// Outcome of the last store operation that can fail: 0 success, 134 too
// many entries or too much text, 950 out of memory (reported by the store),
// 9270 no table given.
struct vlstatedf {
    int vlrc = 0;
};
extern vlstatedf vlstate;

// --- tables ----------------------------------------------------------------

// A new table object of 8 + 8n + txtlen bytes with n and txtlen set and the
// rest unset (an existing table of that name stays). Null with vlrc 134 when
// n is over 65536, 950 without memory.
vallabdf* vlallocate(const char* name, std::int64_t n, std::int64_t txtlen);
// The table of that name, or null.
vallabdf* vlfind(const char* name);
// Entries of the named table; -1 for an empty or unknown name or a count over 65536.
int vlgetcount(const char* name);
// Binary search for value: its index, or the one's complement of the
// insertion position (-1 for no table or an empty one). With a buffer, a hit
// copies its text: at most size-1 characters and a NUL when size is at most
// 32000, the whole text otherwise.
int vlfindval(const vallabdf* table, char* buf, std::size_t size, double value);
// 0 when value can be labelled (integers -2147483647 ... 2147483620 and .a
// ... .z), else 198, with "may not label <value>" when noisy.
int vlable(int noisy, double value);
// 1 and the text (copied as vlfindval does) when the table exists, the
// value can be labelled and it is in the table; else 0.
int vlfindzval(const vallabdf* table, char* buf, std::size_t size, double value);
// Linear search in value order for an entry whose text equals text exactly:
// 0 and its value, or 1 (also for no table).
int vlfindtxt(const vallabdf* table, const char* text, double* value);
// The value labelled text, or `.` when there is none (or no table).
double vlsearch(const vallabdf* table, const char* text);
// Entry i's text pointer and raw stored value (no table: untouched).
void vlgetofi(const vallabdf* table, int i, const char** text, std::int32_t* value);
// Entry i's text copied into buf and its value decoded (no table: untouched).
void vlgetofz(const vallabdf* table, int i, char* buf, double* value);
// Entries of the table; 0 for no table.
int vlnmappings(const vallabdf* table);
// Entry i's value and text; `.` and "" for no table or i outside 0..n-1.
void vlgetmapping(const vallabdf* table, int i, double* value, char* buf);
// Smallest and largest labelled value below `.` (both `.` when there is
// none), whether .a ... .z are labelled, and the count.
void vlinfo(const vallabdf* table, double* min, double* max, int* hasext, int* k);
// Inserts (text, value) as entry i (0 <= i <= n; the caller takes i from
// vlfindval to keep the order): the new table, or null with vlrc set and the
// old table unchanged.
vallabdf* vladdlab(vallabdf* table, int i, const char* text, double value);
// Removes entry i: the new table, or null with vlrc set and the old one intact.
vallabdf* vlrmlab(vallabdf* table, int i);
// Adds text to the named table under the next free code (the largest stored
// value plus one; 1 when the table is new or every value is negative) and
// returns the code; 0 when nothing was added (an empty name, no room, or no
// code left after .z or after 2147483620, vlrc 134).
std::int32_t vladdcode(const char* name, const char* text);
// Builds the named table from the oldest file format: count 16-bit values
// and texts of up to 8 characters without a NUL; the first text of a value
// wins. 0, or 1 with the table removed.
int vloldvlab(const char* name, int count, const std::int16_t* values, const char (*texts)[8]);
// Prints the entries, "%12.0g" value, a blank and the text per line. 0 or
// the break flag.
int vllist(const vallabdf* table);
// Writes the table as label define lines to descriptor fd (nothing for no
// table or an empty one). 0, the break flag, or 693 when a write fails.
int vlwrite(int fd, const vallabdf* table);
// Length of the longest text; 0 for no table or an empty one.
int vlmaxlen(const vallabdf* table);
// Display width of the widest text (UTF-8 characters, not bytes); 0 for no
// table or an empty one.
int vlmaxwidth(const vallabdf* table);
// Reverses the byte order of n, txtlen and every off and val entry in place
// (n first; the reversed n bounds the loop). The text area is untouched.
void vlrevbytes(vallabdf* table);
// vlrc, after printing the message of 134 when it is 134.
int vlwhy();

// Checks a table of len bytes read from a dataset file before it is stored:
// length 8 + 8n + txtlen with 0 <= n <= 65536 and txtlen >= 0, each offset
// inside the text area with its NUL there, texts of at most 32000
// characters, values that can be labelled and strictly ascending. With swap
// set the integers are in the other byte order; they are reversed in place
// once the length matches. 0, or 688 (corrupt; nothing is printed).
int vallab_validate(void* table, std::int64_t len, int swap);

// --- variable labels (variables numbered from 1) -----------------------------

// Variable i's whole label into buf; "" when it has none.
void getvarlab(std::int32_t i, char* buf);
// The stored label of the variable of that name, or null.
const char* ptrvarlab(const char* name);
// Variable i's label cut to size-1 characters; "" when it has none.
void getvarlabshort(std::int32_t i, char* buf, std::size_t size);
// Removes variable i's label, then stores text as its label unless it is
// null or empty; marks the variable list as changed. 0 or 950.
int putvarlab(std::int32_t i, const char* text);

}  // namespace talvo
