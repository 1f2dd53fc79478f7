// Small dense matrices for the factor commands (extraction, rotation,
// scores): row-major storage, the products they need, the sweep inverse,
// and loading and saving the solution's named matrices among the
// estimation objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talvo {

struct dmat {
    int r = 0, c = 0;
    std::vector<double> v;
    dmat() = default;
    dmat(int rows, int cols)
        : r(rows), c(cols), v(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0) {}
    double& operator()(int i, int j) { return v[static_cast<std::size_t>(i) * static_cast<std::size_t>(c) + j]; }
    double operator()(int i, int j) const { return v[static_cast<std::size_t>(i) * static_cast<std::size_t>(c) + j]; }
};

// a·b, or a′·b with ta.
dmat dmul(const dmat& a, const dmat& b, bool ta = false);
// The first c columns of a.
dmat firstcols(const dmat& a, int c);
// The inverse of a symmetric matrix by the sweep operator (a dropped pivot
// leaves its row and column 0); 0 or a code.
int syminv(const dmat& a, dmat* out);
// The named matrix of the estimation objects; false when absent.
bool facload(const char* name, dmat* m);
// Stores m under name among the estimation objects; false on failure or
// when m is empty.
bool facsave(const char* name, const dmat& m);

}  // namespace talvo
