// The command-line form shared by xmlsave and xmluse: a line that holds the
// word "using" (or begins with a parser keyword) is parsed as it stands;
// otherwise "using" is put in front of its first word, the file name.
#pragma once
#include <string>

namespace talvo {

// True when the line at the tokenizer's position names its file with
// "using" itself; the tokenizer is put back.
bool xml_line_has_using();
// Points the tokenizer at "using " and the rest of the line (kept in line).
void xml_put_using(std::string& line);

}  // namespace talvo
