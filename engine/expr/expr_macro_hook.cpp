// The `=exp' reference of macro expansion: the text is compiled by the
// expression compiler on a tokenizer pointed at it, evaluated for the first
// observation over the whole dataset, and handed back as a number or a
// string to the macro store, which formats and substitutes it.
#include "engine/expr/expr_macro_hook.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/macros.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

namespace {

constexpr std::size_t kResultChars = 244;  // longest string result

// Sets the observation range to the whole dataset and puts the range in
// force back on scope exit.
class whole_range {
public:
    whole_range() noexcept : n1_(ifin.nobs1), n2_(ifin.nobs2), s1_(ifin.nobss1), s2_(ifin.nobss2) {
        ifin.nobs1 = ifin.nobss1 = 1;
        ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    }
    ~whole_range() {
        ifin.nobs1 = n1_;
        ifin.nobs2 = n2_;
        ifin.nobss1 = s1_;
        ifin.nobss2 = s2_;
    }
    whole_range(const whole_range&) = delete;
    whole_range& operator=(const whole_range&) = delete;

private:
    std::int32_t n1_, n2_, s1_, s2_;
};

}  // namespace

int expr_macro_evalexp(const char* text, double* num, char* str) {
    str[0] = '\0';
    // The tokenizer works on a writable copy of the text.
    charmark mark;
    const std::size_t len = std::strlen(text);
    char* line = allocchar(len + 1);
    if (line == nullptr) return -1;
    std::memcpy(line, text, len + 1);

    tokhold_guard keep;
    settok(line);
    initialize_compexp_xeq();
    auto pgm = std::make_unique<exppgmdf>();
    if (compexp(pgm.get(), 3, 0, 0) != 0) return -1;

    whole_range range;
    if (pgm->restype == restype_str) {
        char buf[strslot_size];
        sxeq(pgm.get(), 1, buf);
        const std::size_t n = strnlen(buf, kResultChars);
        std::memcpy(str, buf, n);
        str[n] = '\0';
        return 1;
    }
    if (pgm->restype != restype_num) return -1;
    *num = xeq(pgm.get(), 1);
    return 0;
}

void register_expr_macro_hooks() {
    macrohooks().evalexp = expr_macro_evalexp;
}

}  // namespace talvo
