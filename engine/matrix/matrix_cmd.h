// The matrix command (handler matif2):
//   matrix input name = (# [, # ...] [\ # [, # ...] ...])
//   matrix [define] name = exp      (a copy of a matrix, or a number as 1 x 1)
//   matrix name[i,j] = exp          (an element, or the block a matrix fills)
//   matrix list name [, format(%fmt) title(text) nohalf noheader nonames]
//                                   name, r(name) or e(name)
//   matrix dir
//   matrix drop names | _all
//   matrix rename old new
//   matrix rownames name = names   (equation:operator.name each; one per row)
//   matrix colnames name = names
//   matrix roweq name = eqnames    (one for every row, or one for all)
//   matrix coleq name = eqnames
//   matrix accum, glsaccum, vecaccum, symeigen, eigenvalues, svd, score
//                                   (matrix_subcmds.h)
// and the matrix subcommands of return and ereturn (postmatrixcmd).
#pragma once

namespace talvo {

class builtin_binder;

int matif2();
// The options of the matrix listing.
struct matlistoptdf {
    const char* format = "%10.0g";  // of the elements
    int width = 10;                 // of a column: the format's width
    const char* title = nullptr;    // shown after the header, or none
    int header = 1;                 // the line "name[r,c]"
    int half = 1;                   // a symmetric matrix as its lower triangle
    int names = 1;                  // the column-name line and the row names
};
// The matrix listing: "name[r,c]" (with ":  title"), a line of column names
// right-aligned in columns of the format's width after the row-name stub,
// then each row: its name left-aligned in the stub, then the elements in
// the format one blank apart; a symmetric matrix shows its lower triangle
// unless half is off. Elements are shown times scale.
int matlist(const char* title, const struct matdf& h, const struct mstripedf* rows, const struct mstripedf* cols,
            const matlistoptdf& o, double scale = 1.0);
// The matrix subcommand of return (kind 'R') and ereturn ('E'): name [=]
// matname [, copy]. Moves (or copies) the matrix with its names into the
// pending return() or e() matrix of that name. 0 or a return code.
int postmatrixcmd(int kind);

// Binds matif2 and scalar, and puts postmatrixcmd into the return hooks.
void register_builtins_matrix(builtin_binder& b);

}  // namespace talvo
