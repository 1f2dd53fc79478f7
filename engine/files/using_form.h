// The command-line form shared by xmlsave, xmluse and the transport-file
// commands: a line that holds the
// word "using" (or begins with a parser keyword) is parsed as it stands;
// otherwise "using" is put in front of its first word, the file name.
#pragma once
#include <string>

namespace talvo {

// True when the line at the tokenizer's position names its file with
// "using" itself; the tokenizer is put back.
bool line_has_using();
// Points the tokenizer at "using " and the rest of the line (kept in line).
void put_using(std::string& line);
// The parse of a writer: [varlist using] filename [if] [in] [, options],
// the variable list defaulting to all variables.
int parse_saving_line(std::string& line);
// The parse of a reader given only a file name and options.
int parse_file_line(std::string& line);

}  // namespace talvo
