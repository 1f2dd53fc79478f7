// The tabulate and oneway commands: the dispatcher and the pieces the
// frequency tables share (the observation test, the list of distinct
// values with its lookup index, the display orders, the printing of counts,
// string cells and the table stub).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace talvo {

class builtin_binder;

// Handler of tabulate (flag 0) and oneway (flag 1).
int tabulate(int oneway);
int tabulate_u(int oneway, unsigned char* resultsflag);

// -1 skip the observation, 0 use it with weight *w, else a return code
// (401/402 with the message printed, or the break flag).
int tbuse(int missing, std::int32_t obs, double* w);

// The lookup index kept beside a distinct-value list (equality as doubles,
// strings byte for byte); the list's order is that of first meeting.
struct tbindex;
struct tbindex_deleter {
    void operator()(tbindex* p) const noexcept;
};
using tbindex_ptr = std::unique_ptr<tbindex, tbindex_deleter>;
tbindex_ptr tbindex_make();

// The 0-based index of the value of var at obs in list, appending it when
// new; -134 after the message when the count would reach limit. count
// starts at -1 and holds the index of the last entry. idx may be null (a
// linear search).
int tbadd(std::int32_t var, std::int32_t obs, int isstr, std::int32_t* list, int& count, int limit, tbindex* idx);

// Display orders: order[0..count] ascending by value, or by descending
// count with ties ascending by value; order[count + 1] = count + 1.
void tbsrt(std::int32_t var, int isstr, const std::int32_t* list, int* order, int count);
void tbsrtbycnt(std::int32_t var, int isstr, const std::int32_t* list, int* order, int count, const double* counts);

// A frequency right-justified in width (10 or 11) columns with thousands
// separators when they fit. The break flag.
int tabcomma(int width, double value);
// The string cell of var at obs cut to width characters, right-justified.
int tbreformstr(std::int32_t var, std::int32_t obs, int width);
// The top-left stub of a table (title empty: one-way tables).
int tabstub(std::int32_t var, int stubwidth, const char* title, int titlewidth);

void register_builtins_tabulate(builtin_binder& b);

}  // namespace talvo
