// The compiler's type table: declared and computed types as element and
// organisation codes, a function flag and a pointer target or struct name;
// shared entries, equality and the words of type messages.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kMaxTypes = 500;
inline constexpr int kTypNameArea = 4000;  // bytes of structure names per program

// Element codes of declared types.
inline constexpr int kTyTransmorphic = 0, kTyReal = 1, kTyString = 2, kTyComplex = 3,
                     kTyNumeric = 4, kTyPointer = 5, kTyStruct = 6;
// Organisation codes.
inline constexpr int kOrgMatrix = 0, kOrgScalar = 1, kOrgVector = 2, kOrgRowvector = 3,
                     kOrgColvector = 4, kOrgVoid = 5;

struct mtypdf {
    std::int32_t el = 0;
    std::int32_t org = 0;
    std::int32_t fcn = 0;      // a function returning this type
    std::int32_t target = -1;  // pointer target type
    std::int32_t name = -1;    // struct name: its offset in the name area
};
// Structure names are kept once each, NUL-terminated, in names.
struct m_typtabdf {
    std::int32_t count = 0;
    std::int32_t nameused = 0;
    mtypdf t[kMaxTypes];
    char names[kTypNameArea];
};

// Appends a type; "no room to add more types" beyond the table.
int mtyp_new(const mtypdf& type);
int mtyp_add(int el, int org, int fcn);
// The struct entry of that name, organisation and flag, shared.
int mtyp_addstruct(const char* sname, int org, int fcn);
// mtyp_addstruct for a struct, else mtyp_add.
int mtyp_addany(int el, const char* sname, int org, int fcn);
// The offset of a structure name in the name area, added when new; "no room
// to record more structure names" when the area is full.
int findoraddstring(const char* sname);
// The struct name of an entry; "" for an entry without one.
const char* mtyp_sname(int type);
int mtyp_refcn(int type);
void mtyp_replto(int ptrtype, int target);
int mtyp_add_ptrtotm(int org, int fcn);
int mtyp_add_ptrtotidx(int org, int fcn, int target);
int mtyp_dup(int type);
bool mtyp_isequal(int a, int b, bool strict);
const char* elwordofel(int code);
// The element word, "struct <name>" for a struct (one static buffer).
const char* elwordoftidx(int type);
// The assignment check of a store: the target type, or a compile error.
int osc_assignment(int target, int value);

// The element-type name of a declared element code.
const char* fcneltypestr(int code);

}  // namespace talvo
