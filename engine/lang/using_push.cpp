// Parsing a file-name argument as a using clause (see using_push.h).
#include "engine/lang/using_push.h"

#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

int parse_pushed_using(std::string& hold, parseperm using_perm) {
    hold = "using ";
    hold += wheretok();
    settok(hold.data());
    return parse_using_only(using_perm);
}

int parse_using_only(parseperm using_perm) {
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .uable = using_perm, .wable = perm_notallowed, .wgtable = perm_notallowed,
                  .opable = perm_allowed});
}

}  // namespace talvo
