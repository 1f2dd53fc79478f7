// The subcommands of matrix that live outside matrix_cmd.cpp; matif2 calls
// them with the tokenizer just after the subcommand's word. Each returns 0
// or a return code whose message was printed.
//   matrix accum A = varlist [if] [in] [weight] [, noconstant deviations means(name)]
//   matrix vecaccum a = y varlist [if] [in] [weight] [, noconstant]
//   matrix symeigen X v = A
//   matrix eigenvalues re im = A
//   matrix svd U w V = A
//   matrix score newvar = b [if] [in] [, equation(eq) replace missval(#)]
//   matrix dissimilarity A = varlist [if] [in] [, measure]
#pragma once

namespace talvo {

// accum (vec 0) and vecaccum (vec 1).
int matrix_accum(int vec);
//   matrix glsaccum A = varlist [if] [in], group(var) glsmat(W|strvar) row(var) [noconstant]
int matrix_glsaccum();
int matrix_symeigen();
int matrix_eigenvalues();
int matrix_svd();
int matrix_score();
int matrix_dissimilarity();

}  // namespace talvo
