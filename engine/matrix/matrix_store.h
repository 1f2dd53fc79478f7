// The command language's matrix store: what other subsystems ask of it.
#pragma once

namespace talvo {

// Verifies the layout assumptions of the matrix code at start-up; false when
// they fail (the program then ends).
bool check_matrix_assumptions();

// Rows and columns of a stored matrix payload of the given object type;
// false when the payload is not a matrix.
bool matrix_dims(const void* payload, int type, int* rows, int* cols);

}  // namespace talvo
