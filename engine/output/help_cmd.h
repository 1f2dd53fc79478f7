// The console help viewer: topics, alias and redirection files, display.
#pragma once
#include <string>

namespace talvo {

class builtin_binder;

// A topic as a file name: trimmed, at most 98 characters, runs of blanks
// and colons as "_", lower case, only "_", digits and letters kept; "name()"
// becomes "f_name" ("kova_name()" becomes "kf_name").
std::string scpy(const std::string& topic);
// The line of an alias file that starts with topic and a tab or blank: true
// with the normalised rest in out.
bool findalias(const char* file, const char* topic, std::string& out);
// Finds and shows (or with checkonly only finds) the help of a topic:
// -1 not found (reported unless checkonly), 0 found, or the display's result.
int ashelp(const char* topic, int checkonly);
// chelp and man (0), HELPCHK (1).
int help(int checkonly);

void register_builtins_help(builtin_binder& b);

}  // namespace talvo
