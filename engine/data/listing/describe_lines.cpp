// The header lines, heading and rows of describe listings.
#include "engine/data/listing/describe_lines.h"

#include <cstdio>
#include <cstring>

#include "engine/lang/varlist.h"
#include "engine/output/output.h"

namespace talvo {

// Builds the text that describe listings share, from single numbers and formats up to whole header
// lines and table rows. Header lines are written as plain text with the column tracked by hand,
// while a row is composed as one string of markup and sent in a single call. Widths are fixed by
// padding before braces are escaped, because an escaped brace takes several bytes but one column.
// The heading and the rows rely on the same column widths, so a change to one needs the other
// changed too.
std::string commas(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    const int len = static_cast<int>(digits.size());
    for (int i = 0; i < len; ++i) {
        out += digits[i];
        const int rest = len - 1 - i;
        // A comma follows a digit when the digits still to come form whole groups of three. In
        // 1234567 that happens with 6 and with 3 left, giving 1,234,567.
        if (rest > 0 && rest % 3 == 0) out += ',';
    }
    return n < 0 ? "-" + out : out;
}

std::string tmclsafe(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The replacements contain braces themselves, so escaping has to be done in one pass and
        // once per text; a second pass would escape the directives.
        if (*p == '{') out += "{c -(}";
        else if (*p == '}') out += "{c )-}";
        else out += *p;
    }
    return out;
}

void descline(const char* label, std::int64_t number, int detail, std::int64_t maximum, const char* text) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    spout21(label);
    // col follows the bytes written so far, so that the text can be aligned. A 6-byte label and
    // the 14-column number make 20, leaving 26 blanks before ordinary text; the maximum adds
    // another 20 and leaves 6.
    int col = static_cast<int>(std::strlen(label));
    char buf[64];
    outlevs.c_outlev = 0;
    std::snprintf(buf, sizeof buf, "%14s", commas(number).c_str());
    spout21(buf);
    col += static_cast<int>(std::strlen(buf));
    if (detail) {
        outlevs.c_outlev = 1;
        std::snprintf(buf, sizeof buf, " (max=%13s)", commas(maximum).c_str());
        spout21(buf);
        col += static_cast<int>(std::strlen(buf));
    }
    if (text != nullptr && text[0] != '\0') {
        const bool star = text[0] == '*';
        const int at = star ? 44 : 46;
        // A number too wide for its field can push col past the target; the text then follows at
        // once without padding.
        if (col < at) dupblnk(at - col);
        outlevs.c_outlev = star ? 1 : 0;
        spout21(text);
    }
    spout21("\n");
}

void descheader(int mode) {
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    if (mode == 1) {
        spout21("    variable  storage  display     value\n");
        spout21("      name      type   format      label      variable label\n");
    } else {
        spout21("              storage  display     value\n");
        spout21("variable name   type   format      label      variable label\n");
    }
}

std::string display_format(const char* format) {
    const std::size_t n = std::strlen(format);
    // Up to 11 bytes fit and are padded with blanks. Longer formats end in "..": those starting
    // with %d keep 2 characters, those with %t keep 3, and others keep 9, as 9 + 2 fills the 11
    // columns.
    if (n < 12) {
        std::string s = format;
        s.resize(11, ' ');
        return s;
    }
    std::string s;
    if (std::strncmp(format, "%d", 2) == 0) s = "%d..";
    else if (std::strncmp(format, "%t", 2) == 0) s = std::string(format, 3) + "..";
    else s = std::string(format, 9) + "..";
    s.resize(11, ' ');
    return s;
}

// The row is a paragraph with a hanging indent of 48, so a long variable label wraps beneath
// itself. Each cell sits in a bind directive to keep its padding blanks together.
int descrvar(int mode, int number, const char* name, const char* type, const char* format,
             const char* vlname, const char* varlabel, int hasnotes) {
    outlev_keeper keep;
    outlevs.c_outlev = 0;
    std::string p = "{p 0 48}";
    char buf[128];
    if (mode == 1) {
        std::snprintf(buf, sizeof buf, "{txt}{bind:%5d. }{res}", number);
        p += buf;
        std::snprintf(buf, sizeof buf, "%-9s", abvar(name, 8));
        p += "{bind:" + tmclsafe(buf) + "}";
    } else if (mode == 2) {
        std::snprintf(buf, sizeof buf, "%-15s", name);
        p += "{bind:" + tmclsafe(buf) + "}";
        // A full name over 15 characters stands on a line of its own; the row then resumes after
        // 15 blanks, where the type column begins.
        if (std::strlen(name) > 15) p += "{p_end}\n{p 0 48}{space 15}";
    } else {
        std::snprintf(buf, sizeof buf, "%-15s", abvar(name, 15));
        p += "{bind:" + tmclsafe(buf) + "}";
    }
    std::snprintf(buf, sizeof buf, "{txt}{bind: %-6s }", type);
    p += buf;
    p += "{bind:" + tmclsafe(display_format(format).c_str()) + "}";
    std::snprintf(buf, sizeof buf, "%-9s", vlname);
    p += "{space 1}{bind:" + tmclsafe(buf) + "}";
    // A value label name over 8 characters also breaks the row. The new line starts after 44
    // blanks, which equals 15 + 8 + 11 + 1 + 9, the columns up to the notes mark.
    if (std::strlen(vlname) > 8) p += "{p_end}\n{p 0 48}{space 44}";
    p += hasnotes ? "{bind:* }" : "{bind:  }";
    p += "{res}" + tmclsafe(varlabel);
    p += "{p_end}\n";
    return spouttml(p.c_str());
}

}  // namespace talvo
