// The command language's matrix store (no matrices are stored yet).
#include "engine/matrix/matrix_store.h"

namespace talvo {

bool check_matrix_assumptions() { return true; }

bool matrix_dims(const void*, int, int*, int*) { return false; }

}  // namespace talvo
