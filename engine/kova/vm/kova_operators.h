// Kova binary operators, subscripts, ranges and the listing of values, as
// opcode handlers on the operand stack (left operand one below the top,
// right operand on the top); and the equality and symmetry predicates the
// built-ins share with them.
#pragma once

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

// Addition, subtraction, comparisons and logic (kova_arith.cpp).
void opplus();  // 32
void opsub();   // 36
void oplt();    // 18
void ople();    // 16
void opgt();    // 17
void opge();    // 15
void opee();    // 14
void opne();    // 19
void opand();   // 13
void opor();    // 43

// Colon operators (kova_colon.cpp).
void opcadd();    // 70
void opcsub();    // 61
void opcmult();   // 62
void opcdiv();    // 63
void opcpower();  // 77
void opcee();     // 64
void opcne();     // 69
void opcgt();     // 68
void opcge();     // 65
void opclt();     // 67
void opcle();     // 66
void opcand();    // 60
void opcor();     // 59

// Joins, range and list subscripts and ranges (kova_subscr.cpp).
void opaddc();        // 58
void opaddr();        // 74
void oprsubscr();     // 22
void oprstosmat();    // 24
void oprstosmatp();   // 44
void oprsstosmat();   // 117
void oprowto();       // 87
void opcolto();       // 88
void oplsubscr1();    // 93
void oplsubscr();     // 91
void oplstosmat1();   // 94
void oplstosmat1p();  // 96
void oplstosmat2();   // 92
void oplstosmat2p();  // 95
void oplsstosmat1();  // 115
void oplsstosmat2();  // 116

// Products, power, division and the Kronecker product (kova_mult.cpp).
void opmult();   // 21
// The product's 32-byte register tiles where the processor has them (on,
// the default) or its 16-byte ones everywhere; both give the same bits.
void kova_mult_wide_tiles(bool on);
void oppower();  // 23
void opdiv();    // 73
void opdmult();  // 86

// Listing of the value on the top of the stack (kova_list.cpp).
void oplist2();  // 41

// Equality of two values of any element types; never an error.
int matricesequal(const mobjdf* a, const mobjdf* b);
// Equality of two struct instances (the same one, or members equal in order).
int structmbrsequal(const mobjdf* s, const mobjdf* t);
// Square and equal to its conjugate transpose (issym) or to its plain
// transpose (issymonly); views are read through the dataset.
bool issym(const mobjdf* m);
bool issymonly(const mobjdf* m);

// Puts every operator handler above into the handler table.
void kova_operators_install();

}  // namespace talvo
