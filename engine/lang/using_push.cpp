// Parsing a file-name argument as a using clause (see using_push.h).
#include "engine/lang/using_push.h"

#include "engine/core/interp.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

int parse_pushed_using(std::string& hold, unsigned char using_perm) {
    hold = "using ";
    hold += wheretok();
    settok(hold.data());
    return parse_using_only(using_perm);
}

int parse_using_only(unsigned char using_perm) {
    prsperm.vable = prsperm.ifable = prsperm.oable = perm_notallowed;
    prsperm.wable = prsperm.wgtable = perm_notallowed;
    prsperm.uable = using_perm;
    prsperm.opable = perm_allowed;
    return parse();
}

}  // namespace talvo
