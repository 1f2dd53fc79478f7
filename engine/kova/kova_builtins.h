// The built-in handler table and the calling protocol's stack primitives.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kKovaBuiltins = 470;

using kova_bihandler = void (*)(int nargs);
extern kova_bihandler cbilist[kKovaBuiltins];

// Fills cbilist: 0 unimplemented (3997), the null handler for 4, 229, 230,
// exit() at 5, opcount() at 273, and the stub (3996) everywhere else.
void kova_builtins_install();
bool kova_builtin_stubbed(int id);  // still the 3996 stub
// The matrix information and constructor built-ins (kova_bi_info.cpp).
void kova_bi_info_install();

void binull(int nargs);
void pushint(std::int32_t x);
void pushhint(std::int64_t x);
void pushstr(const char* text, std::int32_t len);
void popoff(int k);

}  // namespace talvo
