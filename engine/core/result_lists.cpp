// The list subcommand of return, ereturn and sreturn: reads the names typed
// and lists the results through the stored results' listing, with the name
// check and the matrix dimensions it takes from here.
#include <string>
#include <vector>

#include "engine/core/base/results.h"
#include "engine/core/return_cmd.h"
#include "engine/lang/lexical.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"

namespace talvo {

int retval_parse_and_list(int family) {
    std::vector<std::string> names;
    for (const char* t = gettok(prsestd); t[0] != '\0'; t = gettok(prsestd)) names.emplace_back(t);
    charmark mark;
    char* scratch = allocmacro();
    if (!scratch) return 9710;
    return retval_list(family, names, scratch, {.checkname = chkname, .dimsof = matrix_dims});
}

}  // namespace talvo
