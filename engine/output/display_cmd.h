// The display and format commands: display's directive language (strings,
// expressions, display formats, styles, columns, repeats, new lines, the
// keyboard request), which also fills a macro for the macro commands, and
// format, which sets or lists the display formats of variables.
#pragma once

namespace talvo {

class builtin_binder;

// Runs display over the rest of the command line. With dest (macrolen bytes)
// the text goes into dest instead of the output and the directives that only
// make sense on the screen are read as expressions. Returns a return code,
// or the break flag when all went well.
int displaycmd(char* dest);
// The directive reader behind displaycmd (no by check, no range set-up).
int dispu(char* dest);
// displaycmd when the di_g setting is on; otherwise nothing and 0.
int di_gcmd();

// format: sets the format of a variable list when any word of the command
// begins with "%", otherwise lists formats.
int formatcmd();
int setformatcmd();
int queryformatcmd();

// The markup line "  {hline <width>}" at the text level. Returns the break flag.
int drawline(int width);
// When the next token is "(", reads an integer of at most 400 and the ")"
// into *out; otherwise *out = dflt. 0, or 198 after its message.
int getarg(int* out, int dflt);

// Binds displaycmd, di_gcmd and formatcmd to their rows of the command table.
void register_builtins_display(builtin_binder& b);

}  // namespace talvo
