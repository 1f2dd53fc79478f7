// Estimation-sample markers for programs: mark (a byte marker from if, in
// and a weight), markout (zero where listed variables are missing),
// marksample (both, from the locals syntax left) and markin (the narrowest
// in-range covering the selected observations). Each loop has a serial and
// a parallel form; the parallel forms split the observations by the
// work-split rule and give the same results at any processor count.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

class builtin_binder;

int markcmd();
int markout();
int markscmd();
int markin();

// The loops, serial and parallel, over the parsed command (mark: marker
// variable var; markout: the parsed list, marker first).
int markcmd_nsmp(std::int32_t var, bool zeroweight, std::int32_t byv, std::int32_t group);
int markcmd_smp(std::int32_t var, bool zeroweight, std::int32_t byv, std::int32_t group);
int markout_nsmp(bool strok);
int markout_smp(bool strok);
// markin: flags[j - ifin.nobs1] for j = ifin.nobs1..nobs2, and the first and last
// flagged observation (0 and -1 when none).
int markin_nsmp(std::int32_t byv, std::int32_t group, unsigned char* flags, std::int32_t& first,
                std::int32_t& last);
int markin_smp(std::int32_t byv, std::int32_t group, unsigned char* flags, std::int32_t& first,
               std::int32_t& last);

// The by-index variable and the current by-group; 0, 111 or 197.
int getbyinfo(std::int32_t& byv, std::int32_t& group);

// The texts marksample runs, built from the caller's locals weight, exp,
// if, in and varlist; 0 or 198 when the text would reach the macro length.
int loadmac1(std::string& out, const char* tmpname, bool zeroweight, bool by);
int loadmac2(std::string& out, const char* tmpname, bool strok);

void register_builtins_mark(builtin_binder& b);

}  // namespace talvo
