// The set command's value readers, which the handlers of set and of the
// other setting commands share; the seed, the confidence level and the Kova
// library path; the
// loading of saved settings into their owners at start-up.
#pragma once
#include <cstdint>

namespace talvo {

// set seed: an integer in 32 bits (a fraction truncated), or a state text as
// c(seed) shows it. Every error leaves the generator as it was.
int setseed();

// The Kova library path, built from the ado path once
// (kovaset.m_libpath_notinited).
void init_m_libpath();

// Start-up: the saved settings (state 3), and the saved confidence level
// once the macro store exists (last state).
void load_set_prefs();
void load_set_prefs_late();

// Validates a confidence level text and makes it the default (dflt_cilevel
// and the global macro S_level); 0 or 198.
int setlevel(const char* text);

// --- value readers shared by the handlers -------------------------------------
// "on" or "off" into *flag (1 on); with endflag nothing may follow. 0, 100
// (nothing given) or 198.
int onoffwrk(unsigned char* flag, int endflag);
// on/off, then the option permanently; records the flag under key name.
int onoffp(const char* name, unsigned char* flag);
// With flag 1: the rest of the line must be empty (parser's message).
int vereol(int flag);
// The next word as an integer: 0 or 198.
int get_nint(std::int32_t* out);
// The next word as an integer into *value; flags: 1 end of line after it,
// 2 negatives allowed, 8 zero allowed, 16 no 16-bit bound. With out given
// and no flag 16 the number must lie in -32768..32766 (else 1000) and is
// stored there too.
int getnumb(std::int64_t* value, std::int32_t* out, int flags);
// Only options, the only one "permanently": *out is 1 when it was given.
int permoption(int* out);

// The confidence level as listed: "%6.2f" trimmed, trailing zero decimals
// dropped (out: at least 16 bytes).
char* levelstr(char* out);

}  // namespace talvo
