// Puts the operator handlers of the binary operators, subscripts, ranges
// and the listing into the machine's handler table.
#include "engine/kova/vm/kova_operators.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo {

// Stores each operator handler in coplist at the index given by its opcode, so the row {21,
// opmult} makes coplist[21] point to opmult. Running it again writes the same pointers.
void kova_operators_install() {
    // Each row carries its own opcode, so row order has no effect unless a number is repeated,
    // when the later row wins. The numbers have gaps, such as 20 and 25 to 31; those entries of
    // coplist are left as they were.
    static const struct {
        int op;
        kova_handler h;
    } kRows[] = {
        {13, opand},        {14, opee},         {15, opge},         {16, ople},         {17, opgt},
        {18, oplt},         {19, opne},         {21, opmult},       {22, oprsubscr},    {23, oppower},
        {24, oprstosmat},   {32, opplus},       {36, opsub},        {41, oplist2},      {43, opor},
        {44, oprstosmatp},  {58, opaddc},       {59, opcor},        {60, opcand},       {61, opcsub},
        {62, opcmult},      {63, opcdiv},       {64, opcee},        {65, opcge},        {66, opcle},
        {67, opclt},        {68, opcgt},        {69, opcne},        {70, opcadd},       {73, opdiv},
        {74, opaddr},       {77, opcpower},     {86, opdmult},      {87, oprowto},      {88, opcolto},
        {91, oplsubscr},    {92, oplstosmat2},  {93, oplsubscr1},   {94, oplstosmat1},  {95, oplstosmat2p},
        {96, oplstosmat1p}, {115, oplsstosmat1}, {116, oplsstosmat2}, {117, oprsstosmat},
    };
    // The index is not range-checked here: coplist needs at least 118 entries, since the highest
    // opcode in the rows is 117.
    for (const auto& r : kRows) coplist[r.op] = r.h;
}

}  // namespace talvo
