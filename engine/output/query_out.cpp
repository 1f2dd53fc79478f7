// Rows and rules of the settings tables of query commands.
#include "engine/output/query_out.h"

#include <algorithm>

#include "engine/core/base/results.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Writes a row in pieces, labels as markup at level 1 and values at level 0, stores each value in
// r(), and ends with newline(), whose result is returned.
void tml(const std::string& s) {
    spouttmlat(1, s.c_str());
}
void val(const std::string& s) {
    spoutat(0, s.c_str());
}

}  // namespace

int query_out(const std::string& n1, const std::string& v1, const std::string& n2, const std::string& v2) {
    tml(std::string(static_cast<std::size_t>(std::max(0, 22 - static_cast<int>(n1.size()))), ' ') + n1 + " {c |} ");
    val(v1);
    retval_set_local(n1.c_str(), v1.c_str());
    if (!n2.empty()) {
        // If v1 has 5 characters and n2 has 6, pad is 22; long pairs make it negative, which max
        // turns into no padding.
        const int pad = 33 - static_cast<int>(n2.size()) - static_cast<int>(v1.size());
        tml(std::string(static_cast<std::size_t>(std::max(0, pad)), ' ') + n2 + " {c |} ");
        val(v2);
        if (n2 != " ") retval_set_local(n2.c_str(), v2.c_str());
    }
    return newline();
}

int query_rule(const char* markup) {
    tml(markup);
    return newline();
}

}  // namespace talvo
