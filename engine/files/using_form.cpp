// The command-line form shared by the XML and transport-file commands.
#include "engine/files/using_form.h"

#include <cstring>

#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

// Scans ahead for a using, then rewinds, so the later parse starts at the same word. When using
// has to be added, the line is rebuilt in the caller's string, which must stay alive and unchanged
// while tokens are read from it.
bool line_has_using() {
    char* args = wheretok();
    bool found = false;
    bool first = true;
    for (;;) {
        const char* t = gettok(prsefls);
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) break;
        // A leading if or in counts, but not a later one: "auto if x>1" gives false and is parsed
        // as "using auto if x>1".
        if (std::strcmp(t, "using") == 0 || (first && (std::strcmp(t, "if") == 0 || std::strcmp(t, "in") == 0))) {
            found = true;
            break;
        }
        first = false;
    }
    settok(args);
    return found;
}

void put_using(std::string& line) {
    line = std::string("using ") + wheretok();
    settok(line.data());
}

int parse_saving_line(std::string& line) {
    if (!line_has_using()) put_using(line);
    return parse({.vable = perm_allowed, .ifable = perm_allowed, .oable = perm_allowed, .uable = perm_required,
                  .byable = perm_notallowed, .opable = perm_allowed});
}

int parse_file_line(std::string& line) {
    put_using(line);
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .uable = perm_required, .byable = perm_notallowed, .opable = perm_allowed});
}

}  // namespace talvo
