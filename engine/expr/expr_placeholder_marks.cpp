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

// Every family is built at present; the list stays for the next one.
constexpr std::array<std::int16_t, 0> kNotBuilt{};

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
