// Stand-in for the matrix store as expressions see it: empty.
#include "engine/matrix/matrix_expr_standin.h"

#include <cstdio>

#include "engine/output/errmsg.h"

namespace talvo {

bool ismatrixname(const char* name) {
    (void)name;
    return false;
}

int sclrld(const char* name, double* value, int noisy) {
    (void)value;
    // A failed look-up leaves value as it was, so the caller must test the return code before
    // reading it.
    return noisy ? gnrnotfound(name) : 111;
}

int ssclrld(const char* name, char* buf, std::size_t size, int noisy) {
    // With size 0 there is no room even for the terminator; otherwise the caller finds an empty
    // string after the failure.
    if (size > 0) buf[0] = '\0';
    return noisy ? gnrnotfound(name) : 111;
}

// Kind 'm' and name "A" give "mA"; 34 bytes hold the kind, 32 characters of the name and the
// terminator, and a longer name is cut.
void mxnmake(char* dest, const char* name, int kind) { std::snprintf(dest, 34, "%c%s", kind, name); }

int umatmk1x1(const char* kname, int rowflag, int colflag, double x) {
    (void)kname;
    (void)rowflag;
    (void)colflag;
    (void)x;
    return 0;
}

int umatrename(const char* from, const char* to) {
    (void)from;
    (void)to;
    return 0;
}

int umatcopy(const char* from, const char* to) {
    (void)from;
    (void)to;
    return 0;
}

int umatfixstripe(const char* kname) {
    (void)kname;
    return 0;
}

int umaterase(const char* name, int kind) {
    (void)name;
    (void)kind;
    return 0;
}

}  // namespace talvo
