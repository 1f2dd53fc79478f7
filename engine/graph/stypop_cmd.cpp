// The stypop command (populate, clear and stylefile of style lists) and its
// registration; the lists themselves are built in stypop.cpp.
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/stypop.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

constexpr std::size_t kNameMax = 32;

// The next blank-delimited word of 1 to max characters into out; false
// when there is none or it is too long. optional: an absent word is fine.
bool read_word(std::string& out, std::size_t max, bool optional = false) {
    out = gettok(prsemat);
    if (out.empty()) return optional;
    return out.size() <= max;
}

bool at_end() { return gettok(prsemat)[0] == '\0'; }

int populate() {
    std::string obj, c, ext;
    if (!read_word(obj, kNameMax) || !read_word(c, kNameMax) || !read_word(ext, kNameMax, true) || !at_end())
        return error(198);
    if (!ext.empty()) stccpy(stypop_state.extension, ext.c_str(), sizeof stypop_state.extension);
    stypop_u(obj, c);
    return breakcode();
}

int clear() {
    std::string obj;
    if (!read_word(obj, kNameMax) || !at_end()) return error(198);
    stypop_clear(obj);
    return 0;
}

int stylefile() {
    std::string c, n, ext;
    if (!read_word(c, kNameMax) || !read_word(n, kNameMax) || !read_word(ext, kNameMax, true) || !at_end())
        return error(198);
    if (!ext.empty()) stccpy(stypop_state.extension, ext.c_str(), sizeof stypop_state.extension);
    retval_clear();
    const stylefiledf r = stypopstylefile(c, n);
    retval_set_scalar("exists", r.exists);
    retval_set_scalar("updateable", r.updateable);
    if (!r.filename.empty()) retval_set_local("filename", r.filename.c_str());
    return 0;
}

}  // namespace

int stypopcmd() {
    stccpy(stypop_state.extension, ".style", sizeof stypop_state.extension);
    const std::string sub = gettok(prsestd);
    if (sub.empty()) return error(198);
    if (cmdcmp(sub.c_str(), "populate", 3)) return populate();
    if (sub == "clear") return clear();
    if (sub == "stylefile") return stylefile();
    return errmsgline("stypop:  unrecognized subcmd " + sub, 198);
}

void register_builtins_stypop(builtin_binder& b) { b.bind("stypopcmd", stypopcmd); }

}  // namespace talvo
