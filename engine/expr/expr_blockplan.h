// The plans of the block evaluation: what the evaluator reads off a
// parallel-safe program and the dataset's layout (the variables' offsets in
// the records, their storage types, whether the observation map is the
// identity) before it evaluates blocks of observations. make_blockplan and
// make_storeplan (expr_eval.h) make them once per command; they are only
// read after, so every thread of the command shares one. A plan holds while
// the program and the dataset's layout stay as they were when it was made.
#pragma once
#include <cstdint>

namespace talvo {

// The variables a block program loads, so that each block of records is
// read once for all of them: a record's fields share its cache lines, and
// one pass keeps many records' loads in flight where a pass per variable
// would wait for each record again.
inline constexpr int kPlanVars = 8;    // distinct variables loaded in one pass
inline constexpr int kPlanLoads = 32;  // loads of the program
struct loadplan {
    int nvars = 0;  // 0: each load reads its variable by itself
    bool alldouble = true;
    std::int32_t offset[kPlanVars];
    unsigned char type[kPlanVars];
    unsigned char slot[kPlanLoads];  // the variable of the program's k-th load
};

// A program that compares one variable with a constant (`y > 30`,
// `30 <= y`), the commonest if condition: evaluated in one pass over the
// records, each value by the same comparison as the evaluator's.
struct cmpplan {
    bool ok = false;
    bool konstleft = false;  // the constant is the left operand
    bool isdouble = false;
    unsigned char type = 0;
    int op = 0;
    std::int32_t offset = 0;
    double k = 0;
};

// A program of one or two arithmetic operations (+ - * /) on variables and
// numbers, at least one of them a variable (`2*x1 + x2`, `x/y`, `y - 1`):
// the commonest generate. It is evaluated record by record in one pass
// that reads the operands, computes and stores the value while the
// record's lines are in cache, each operation the evaluator's own.
struct arithleaf {
    bool konst = true;
    unsigned char type = 0;
    std::int32_t offset = 0;
    double k = 0;
};
struct arithplan {
    bool ok = false;
    int nops = 0;            // 1: a op1 b; 2: see nestright
    bool nestright = false;  // a op2 (b op1 c), else (a op1 b) op2 c
    int op1 = 0, op2 = 0;
    arithleaf leaf[3];       // a, b, c
};

// The plans of a program for its blocks: the one-pass comparison, or the
// block evaluator with its load plan, or (vector false) genxeq observation
// by observation.
struct blockplan {
    bool vector = false;
    cmpplan cmp;
    loadplan load;
};

// The plans of the store of a program's values into a variable's cells
// under a selection program: the program's one-pass arithmetic or its
// blocks, and the selection's blocks.
struct storeplan {
    arithplan arith;
    blockplan pgm;        // the program's blocks (the store's when arith does not apply)
    blockplan sel;        // the selection's blocks (made when there is one)
    bool fused = false;   // the selection's comparison read in the arithmetic's pass
};

}  // namespace talvo
