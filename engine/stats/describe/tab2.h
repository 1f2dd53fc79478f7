// Two-way frequency tables: counting the pairs of values of two variables,
// the table in panels with up to seven items per cell and its key, the saved
// matrices, and the tests and measures of association asked for.
#pragma once

namespace talvo {

int tab2(unsigned char* resultsflag);

}  // namespace talvo
