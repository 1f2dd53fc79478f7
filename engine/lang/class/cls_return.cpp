// The class return value: the one-slot store that class exit fills and the
// class system reads, a text posted as the named object "cret".
#include "engine/lang/class/cls_return.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

clsrtndf talvo_clsrtn{kClsrtnNone, 0.0, nullptr, nullptr};
namespace {

// The text form of a posted number.
char clsrtn_str_space[40] = "";

constexpr const char* kCretName = "cret";

// Removes every node of the class-return type.
void drop_cret_nodes() {
    void* p = dmnext(nullptr, nullptr, kDmClassReturn, nullptr);
    while (p) {
        void* next = dmnext(p, nullptr, kDmClassReturn, nullptr);
        dmrm(p);
        p = next;
    }
}

}  // namespace

// ================================================================ class return value

clsrtn_object_hooks& clsrtn_objects() {
    static clsrtn_object_hooks h{nullptr, nullptr, nullptr, nullptr};
    return h;
}

void clsrtn_clear() {
    if (talvo_clsrtn.kind == kClsrtnString) drop_cret_nodes();
    void* held = talvo_clsrtn.kind == kClsrtnObject ? talvo_clsrtn.key : nullptr;
    talvo_clsrtn = clsrtndf{kClsrtnNone, 0.0, nullptr, nullptr};
    // The pending object's count goes after the slot is empty, since the
    // release may run programs that post values of their own.
    if (held && clsrtn_objects().release) clsrtn_objects().release(held);
}

void clsrtn_post_z(double z) {
    clsrtn_clear();
    talvo_clsrtn.kind = kClsrtnNumber;
    talvo_clsrtn.number = z;
}

int clsrtn_post_s(const char* b, const char* e) {
    const std::size_t n = static_cast<std::size_t>(e - b);
    if (talvo_clsrtn.kind == kClsrtnString && talvo_clsrtn.str == b) {
        // The text already lives in "cret": only its end moves.
        int len = 0;
        char* cur = static_cast<char*>(dmfind(kCretName, kDmClassReturn, &len));
        if (cur == b && n < dm_capacity(cur)) {
            cur[n] = '\0';
            return 0;
        }
    }
    // The text may lie inside the node being replaced: copy it first.
    const std::string text(b, n);
    clsrtn_clear();
    char* p = static_cast<char*>(dmadd(kCretName, kDmClassReturn, static_cast<int>(n), n + 1));
    if (!p) return 1;
    std::memcpy(p, text.c_str(), n + 1);
    talvo_clsrtn.kind = kClsrtnString;
    talvo_clsrtn.str = p;
    return 0;
}

void clsrtn_post_ckey(void* key) {
    clsrtn_clear();
    if (!key) return;
    talvo_clsrtn.kind = kClsrtnObject;
    talvo_clsrtn.key = key;
    if (clsrtn_objects().hold) clsrtn_objects().hold(key);
}

double clsrtn_z() {
    if (talvo_clsrtn.kind == kClsrtnObject && clsrtn_objects().number)
        return clsrtn_objects().number(talvo_clsrtn.key);
    return talvo_clsrtn.kind == kClsrtnNumber ? talvo_clsrtn.number : misval_code(0);
}

const char* clsrtn_str() {
    switch (talvo_clsrtn.kind) {
    case kClsrtnNumber: {
        const unsigned char dpc = numfmtstate.talvo_dpc;
        numfmtstate.talvo_dpc = 0;
        char buf[512];
        safereforms(buf, "%18.0g", talvo_clsrtn.number);
        numfmtstate.talvo_dpc = dpc;
        const char* p = buf;
        while (*p == ' ') ++p;
        const std::size_t n = std::min(std::strlen(p), sizeof clsrtn_str_space - 1);
        std::memcpy(clsrtn_str_space, p, n);
        clsrtn_str_space[n] = '\0';
        return clsrtn_str_space;
    }
    case kClsrtnString:
        return talvo_clsrtn.str ? talvo_clsrtn.str : "";
    case kClsrtnObject:
        return clsrtn_objects().text ? clsrtn_objects().text(talvo_clsrtn.key) : "";
    default:
        return "";
    }
}

void* clsrtn_ckey() { return talvo_clsrtn.kind == kClsrtnObject ? talvo_clsrtn.key : nullptr; }

}  // namespace talvo
