// Characteristics and notes: named texts attached to the dataset (owner
// "_dta") or to a variable (owner = its name), kept as named objects of the
// characteristic type whose object name is the owner; their store, and the
// filter and finish of merge and append, which hold the using dataset's
// characteristics and notes apart until the operation ends (chars.cpp).
// Notes are the characteristics note0 (their count) and note1, note2, ...
// of an owner. The char command is engine/data/labels/char_cmd.h, the char
// extended macro function engine/lang/macro/macro_ext.h.
#pragma once
#include <cstddef>

namespace talvo {

// One characteristic: its name; the contents and their NUL follow it
// directly (charcontents). The object's length is the length of the
// contents with the NUL (1 to 67784).
struct chardf {
    char name[33];
};
inline char* charcontents(chardf* c) noexcept { return reinterpret_cast<char*>(c) + sizeof(chardf); }
inline const char* charcontents(const chardf* c) noexcept {
    return reinterpret_cast<const char*>(c) + sizeof(chardf);
}

inline constexpr std::size_t kCharNameMax = 32;      // characters of a name
inline constexpr std::size_t kCharTextMax = 67783;   // characters of the contents
inline constexpr const char* kCharDta = "_dta";      // the dataset's owner name

// The characteristic of that owner and name, with its stored length (0
// when absent); null when absent.
chardf* charfind(const char* owner, const char* name, int* length);
// Its contents, or null.
const char* stcharptr(const char* owner, const char* name);
// Copies the whole contents into buf; "" when absent.
void charload(const char* owner, const char* name, char* buf);
// Copies at most size bytes and ends buf at size-1; "" when absent.
void charloadshort(const char* owner, const char* name, char* buf, std::size_t size);
// Replaces the characteristic: the old one is removed and, when text is not
// empty, a new one stored (name cut to 32 characters, text to 67783). 0 or
// 950 (reported by the store).
int charsave(const char* owner, const char* name, const char* text);
// Iteration: with an owner over its characteristics, else over every
// characteristic in the store's order; prev null starts. Copies the owner
// (33 bytes), the name (33 bytes) and, when contents is not null, the
// contents out. The next one, or null at the end.
chardf* charnext(chardf* prev, const char* owner, char* outowner, char* outname, char* contents);
// The same iteration by contents pointers.
const char* charnextptr(const char* prevcontents, const char* owner, char* outowner, char* outname);
// Removes every characteristic of owner and its variable label; with a null
// owner every characteristic and every variable label.
void charrm(const char* owner);

// Merge and append: filter one characteristic read from the using dataset
// (held apart, or dropped), then finish the operation. 0 or 950.
int charpreproc(const char* owner, const char* name, const char* text, int keepnotes);
int charspostproc(int failed, int keepnotes);

}  // namespace talvo
