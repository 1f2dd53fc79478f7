// The command-line form shared by xmlsave and xmluse.
#include "engine/files/xml_cmd_form.h"

#include <cstring>

#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

bool xml_line_has_using() {
    char* args = wheretok();
    bool found = false;
    bool first = true;
    for (;;) {
        const char* t = gettok(prsefls);
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) break;
        // "if" and "in" count only as the first word: after a file name they leave found false, so
        // "using" still gets put in front.
        if (std::strcmp(t, "using") == 0 || (first && (std::strcmp(t, "if") == 0 || std::strcmp(t, "in") == 0))) {
            found = true;
            break;
        }
        first = false;
    }
    settok(args);
    return found;
}

void xml_put_using(std::string& line) {
    line = std::string("using ") + wheretok();
    // The tokenizer now points into line, so the caller must keep that string alive and unchanged
    // during parsing.
    settok(line.data());
}

}  // namespace talvo
