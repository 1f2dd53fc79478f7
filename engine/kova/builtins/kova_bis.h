// The built-in name table: for each built-in function the name Kova code
// uses, its handler id in cbilist, its declared result type and the least
// and greatest number of arguments; the compile-time look-up.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kKovaBisRows = 470;
inline constexpr int kKovaBuiltinIds = 470;  // handler ids 0 .. 469

struct bidf {
    char name[36];
    std::int32_t id;
    std::int32_t rettype;  // element code in the low byte, organisation in the second
    std::int32_t minargs;
    std::int32_t maxargs;
};

// Null until kovainit filled it; then kKovaBisRows rows and an end row.
extern bidf* bis;

int init_bis();  // 0, or 1 when the table could not be made
void free_bis();
// The row of a built-in name under the version in force, or -1.
int m_findbuiltin(const char* name);
// The argument range of handler id (false when no row names it).
bool bis_argrange(int id, int* minargs, int* maxargs);

}  // namespace talvo
