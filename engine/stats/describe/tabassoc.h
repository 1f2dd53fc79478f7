// Tests and measures of association for two-way tables: Pearson and
// likelihood-ratio chi-squared, Cramer's V, gamma and tau-b with their
// asymptotic standard errors, the removal of empty rows and columns, and the
// one-line layout of every two-way statistic.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

// An integer table: R + 1 rows with a stride of 81, cell (i, j) for i < R,
// j < C, row totals in column C, column totals in row R, total at (R, C).
inline constexpr int kTabStride = 81;
inline constexpr int kTabMaxRows = 1200;
inline constexpr int kTabMaxCols = 80;
inline int& tcell(int* t, int i, int j) noexcept { return t[i * kTabStride + j]; }
inline int tcell(const int* t, int i, int j) noexcept { return t[i * kTabStride + j]; }

// Kinds of a statistic line.
inline constexpr int kPrlAse = 0;    // value and "ASE = "
inline constexpr int kPrlPr = 1;     // value and " Pr = "
inline constexpr int kPrlExact = 3;  // p-value alone

// Removes table row `row` (rmcol) or column `col` (rmrow) when empty; true
// when removed.
bool rmcol(int row, int* t, int& R, int& C);
bool rmrow(int col, int* t, int& R, int& C);
// Removes empty rows, then (with two rows left) empty columns; the display
// orders (count + 2 entries, the last mapping the margin) follow.
void rmzeros(int* t, int& R, int& C, std::vector<int>& rorder, std::vector<int>& corder);

// The Pearson (kind 0) or likelihood-ratio (kind 1) statistic, missing when
// it cannot be formed.
double getchi(int kind, const int* t, int R, int C);
// Compute, post and print one statistic. The break flag.
int tab2chi(int kind, const int* t, int R, int C);
int tab2crv(const int* t, int R, int C, const int* rorder, const int* corder);
int tab2gma(const int* t, int R, int C, const int* rorder, const int* corder);
int tab2taub(const int* t, int R, int C, const int* rorder, const int* corder);

// P and Q (concordant and discordant pairs, each counted twice) walked in
// display order.
void getpq(const int* t, int R, int C, const int* rorder, const int* corder, double* P, double* Q);

// One statistic line: the label (display width labw, or its length when
// labw <= 0) with its degrees of freedom (df < 0: none), " = " and the
// value with its p-value or standard error. The break flag.
int tab2prl(const char* label, int labw, int df, int kind, double value, double second);

}  // namespace talvo
