// Commands whose first argument is a file name parse it as a using clause:
// the word "using" is put in front of the rest of the line first.
#pragma once
#include <string>

#include "engine/lang/parser.h"

namespace talvo {

// Points the tokenizer at "using " followed by the rest of the line, kept in
// hold (which must outlive the option finders), and parses it with no
// variable list, if, in or weight, options allowed and the using clause
// under the permission given. 0 or the parser's code (reported).
int parse_pushed_using(std::string& hold, parseperm using_perm);
// The same parse from the tokenizer position, with nothing pushed.
int parse_using_only(parseperm using_perm);

}  // namespace talvo
