// The dynamic-panel instrument request shared by the accumulator commands
// _xtzv, _xta2, _xtwhw and _xtzw: the request record of one call (zwidf,
// reached through zwi_g while the call runs), the parse of the common
// options (zparse, wparse), the reading of the instrument and regressor
// lists from the caller's local macros (mkzvari, mkwvari), the search for a
// panel's first observation (getinfo, getid), one panel's instrument matrix
// (mkz) and the internal-error message (xtaerr).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

struct zwidf {
    // names of the result and work matrices ("" when not given)
    std::string a2name, wtname, hwname, wwname, zhname, zvname, aname, zwname, zyname, ziname, zitname, hzname,
        hztname;
    std::int32_t touse = 0, ivar = 0, tvar = 0;  // variable numbers
    std::vector<std::int32_t> instvars, indvars;           // additional and standard instruments
    std::vector<std::int32_t> gmmper, gmmlag, gmmvar;      // t_c, l_c, v_c
    std::vector<std::int32_t> wvars;                       // regressors
    std::int32_t imax = 0, tmin = 0, tmax = 0, lags = 0;
    std::int32_t curobs = 0;  // a_i of the panel being processed, 0 before the first
    std::int32_t L = 0, nw = 0, T = 0;
    std::int32_t curpanel = 0;
    std::int32_t instwords = 0, indwords = 0, wwords = 0, zwords = 0;
    // "_" + the names of the caller's local macros
    std::string zivars, timac, lvmac, instmac, wvmac, indmac;
    std::vector<double> Zi;  // T x L, row-major, the current panel's instruments
};

// The request of the running accumulator command (null between calls).
extern zwidf* zwi_g;

// The common options into *zwi_g: 0 or a return code (198, 109, chkname's).
int zparse();
// "wvmac" and "wwords": 0 or 198.
int wparse();
// The instrument lists (GMM, standard, additional) and the regressor list:
// 0 or a return code (298 after xtaerr, 908, the variable look-up's).
int mkzvari();
int mkwvari();
// Panel number stored at observation obs of variable var: the integer part,
// or 2147483647 for a missing, negative or too large value.
std::int32_t getid(std::int32_t var, std::int32_t obs);
// Moves *first to the first observation of panel i: 0, 298 or the break code.
int getinfo(std::int32_t* first, std::int32_t var, std::int32_t i);
// Fills zwi_g->Zi for the current panel: 0 or 298.
int mkz();
// The argument of name() as one word of at most 32 characters; empty when
// absent or longer.
std::string zoptname(const char* name, int min);
// The pending break code, 0 without one.
int zbreak();
// "internal zodarer error[: msg]" at the error level; the caller returns 298.
void xtaerr(const char* msg);

// The value of variable var in period t of the current panel: 0 when
// missing or when the period is out of use (touse not 1).
double zvalue(std::int32_t var, std::int32_t t);
// Whether period t of the current panel is in use.
bool zused(std::int32_t t);

}  // namespace talvo
