// The expression functions whose routines are not built yet. An opcode
// listed here compiles nowhere: the compiler answers as for a function it
// does not know ("unknown function", 133), so no value is ever computed from
// a placeholder routine. Whoever builds a family's routines removes the
// family's opcodes from this list (and fills the family's file fn_*.cpp);
// the unit test of the marks fails while a routine that gives only `.` or ""
// is not listed here, or one that answers still is.
#include <array>

#include "engine/expr/expr_tables.h"

namespace talvo {

namespace {

constexpr std::int16_t kNotBuilt[] = {
    // calendar dates: mdy, dow, day, month, year, dofy .. dofw, hofd .. wofd,
    // halfyear, quarter, week, doy, yw, ym, yq, yh, date/daily, yearly ..
    // weekly
    op_mdy, op_dow, op_day, op_month, op_year, op_dofy, op_dofh, op_dofq, op_dofm, op_dofw,
    op_hofd, op_qofd, op_mofd, op_wofd, op_halfyear, op_quarter, op_week, op_doy, op_yw, op_ym,
    op_yq, op_yh, op_date_old2, op_date_old3, op_date2, op_date3, op_yearly2, op_yearly3,
    op_halfyearly2, op_halfyearly3, op_quarterly2, op_quarterly3, op_monthly2, op_monthly3,
    op_weekly2, op_weekly3,
    // clock values: clock, Clock, Cofc, cofC, hours, minutes, seconds, hh, mm,
    // ss, hhC, mmC, ssC, dofc, dofC, cofd, Cofd, dhms, Cdhms, mdyhms,
    // Cmdyhms, msofhours, msofminutes, msofseconds, hms, Chms
    op_clock2, op_clock3, op_Clock2, op_Clock3, op_Cofc, op_cofC, op_hours, op_minutes,
    op_seconds, op_hh, op_mm, op_ss, op_hhC, op_mmC, op_ssC, op_dofc, op_dofC, op_cofd, op_Cofd,
    op_dhms, op_Cdhms, op_mdyhms, op_Cmdyhms, op_msofhours, op_msofminutes, op_msofseconds,
    op_hms, op_Chms,
    // functions of matrices: trace, det, rowsof, colsof, diag0cnt, matmissing,
    // issymmetric, mreldif, rownumb, colnumb, el
    op_trace, op_det, op_rowsof, op_colsof, op_diag0cnt, op_matmissing, op_issym, op_mreldif,
    op_rownumb, op_colnumb, op_el,
    // services of the class system and of series sets: cls, scls, serset,
    // strserset
    op_cls, op_scls, op_serset, op_strserset,
};

constexpr std::array<bool, op_max + 1> make_marks() {
    std::array<bool, op_max + 1> m{};
    for (const std::int16_t op : kNotBuilt) m[static_cast<std::size_t>(op)] = true;
    return m;
}

constexpr std::array<bool, op_max + 1> kMarks = make_marks();

int lifts = 0;

}  // namespace

placeholder_lift::placeholder_lift() noexcept { ++lifts; }
placeholder_lift::~placeholder_lift() { --lifts; }
bool placeholder_lift::active() noexcept { return lifts > 0; }

bool op_placeholder(int op) noexcept { return op >= 0 && op <= op_max && kMarks[static_cast<std::size_t>(op)]; }

}  // namespace talvo
