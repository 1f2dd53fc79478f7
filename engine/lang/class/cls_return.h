// The one-slot store of the class return value: what class exit hands back
// (a number, a text or an object) and the class system reads.
#pragma once
#include <cstdint>

namespace talvo {

// --- the class return value ----------------------------------------------------
// Kinds of the pending value.
inline constexpr int kClsrtnNone = 0;
inline constexpr int kClsrtnNumber = 1;
inline constexpr int kClsrtnString = 2;
inline constexpr int kClsrtnObject = 3;

struct clsrtndf {
    std::int32_t kind;  // kClsrtn*
    double number;      // the value of a number
    const char* str;    // the text of a string: the payload of the object "cret" (type 39)
    void* key;          // the class object
};
extern clsrtndf talvo_clsrtn;

// Clears any value, then posts a number.
void clsrtn_post_z(double z);
// Clears any value, then posts the text [b, e) as the object "cret"; a text
// that already is the stored "cret" of exactly that length is only cut at
// its end. 0, or 1 when there is no memory.
int clsrtn_post_s(const char* b, const char* e);
// Clears any value; a non-null key is posted.
void clsrtn_post_ckey(void* key);
// Removes the pending value: kind 0 afterwards.
void clsrtn_clear();
// The number (kind 1), else missing.
double clsrtn_z();
// The text: a number formatted "%18.0g" without its leading blanks, the
// string, or "".
const char* clsrtn_str();
// The object key for kind 3, else null.
void* clsrtn_ckey();
// What the class system does with a posted object: hold it while it is
// pending, release it when cleared, and read its number or text.
struct clsrtn_object_hooks {
    void (*hold)(void* key);
    void (*release)(void* key);
    double (*number)(void* key);
    const char* (*text)(void* key);
};
clsrtn_object_hooks& clsrtn_objects();

}  // namespace talvo
