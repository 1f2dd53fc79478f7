// One-way frequency tables: counting the distinct values of one variable,
// the table with percentages or a bar of stars, and the saved matrices and
// indicator variables.
#pragma once
#include <cstdint>

namespace talvo {

struct vallabdf;

inline constexpr int kTab1Limit = 12000;

int tab1(unsigned char* resultsflag);
// Sets the variable label of the variable added last to describe the value
// of var at obs ("name==value").
void tlabset(std::int32_t var, std::int32_t obs, const vallabdf* vltab);
// The separator line of a one-way table. The break flag.
int drawl2(int plot, int stubwidth);

}  // namespace talvo
