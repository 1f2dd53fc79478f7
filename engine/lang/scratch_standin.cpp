// Stand-in for the scratch pool: a stack of blocks from safemalloc.
#include "engine/lang/scratch_standin.h"

#include <vector>

#include "engine/core/interp.h"
#include "engine/core/safemalloc.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

std::vector<char*>& blocks() {
    static std::vector<char*> v;
    return v;
}

void release_to(std::size_t depth) {
    auto& v = blocks();
    while (v.size() > depth) {
        safefree(v.back());
        v.pop_back();
    }
}

}  // namespace

char* allocchar(std::size_t bytes) {
    auto& v = blocks();
    char* p = static_cast<char*>(safemalloc(bytes == 0 ? 1 : bytes));
    if (p == nullptr) {
        const unsigned char old = c_outlev;
        c_outlev = 3;
        spout21("unexpectedly out of memory\n");
        c_outlev = old;
        return nullptr;
    }
    try {
        v.push_back(p);
    } catch (...) {
        safefree(p);
        return nullptr;
    }
    return p;
}

char* allocmacro() { return allocchar(static_cast<std::size_t>(macrolen > 0 ? macrolen : 1)); }

void freechar(char* buf) {
    if (buf == nullptr) return;
    auto& v = blocks();
    for (std::size_t k = v.size(); k-- > 0;)
        if (v[k] == buf) {
            release_to(k);
            return;
        }
}

std::size_t allocchar_depth() { return blocks().size(); }

charmark::~charmark() { release_to(depth_); }

}  // namespace talvo
