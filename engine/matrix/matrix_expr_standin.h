// Stand-in for what expressions use of the matrix store until it lands: no
// matrix and no scalar exists; the making, renaming, copying and erasing
// operations succeed without doing anything.
#pragma once
#include <cstddef>

namespace talvo {

bool ismatrixname(const char* name);
// 0 and the value when a numeric scalar of that name exists; otherwise 111
// (with "<name> not found" when noisy).
int sclrld(const char* name, double* value, int noisy);
// The same for a string scalar, into buf (size bytes).
int ssclrld(const char* name, char* buf, std::size_t size, int noisy);
// The kind-prefixed store name ('m' user, 'r' r(), 'e' e()) into dest (34 bytes).
void mxnmake(char* dest, const char* name, int kind);
int umatmk1x1(const char* kname, int rowflag, int colflag, double x);
int umatrename(const char* from, const char* to);
int umatcopy(const char* from, const char* to);
int umatfixstripe(const char* kname);
int umaterase(const char* name, int kind);

}  // namespace talvo
