// Typed fields of the preference file: readers that keep a field when its
// key is absent or does not hold a valid value, and writers ("%d" for
// integers and flags, "%.3f" for sizes). Shared by every module that keeps
// settings in the user's preference file.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The value of a key in the user's store into buf, or null when absent.
const char* pref_value(const char* section, const char* key, char* buf, std::size_t size);

// Whole-text conversions: false (output untouched) unless the text is all
// an integer or a number.
bool pref_to_int(const char* v, int* out);
bool pref_to_double(const char* v, double* out);

// Up to max integers of a list separated by "," (each read as an integer
// prefix); stops at the first item that does not start with a number.
// Returns how many were stored.
int pref_intlist(const char* v, long* out, int max);

void pref_load_int(const char* sec, const char* key, std::int32_t* field);
// 1 when the integer is above 0, else 0.
void pref_load_flag(const char* sec, const char* key, unsigned char* field);
void pref_load_double(const char* sec, const char* key, double* field);

void pref_save_int(const char* sec, const char* key, int v);
void pref_save_double(const char* sec, const char* key, double v);
void pref_save_text(const char* sec, const char* key, const char* v);

}  // namespace talvo
