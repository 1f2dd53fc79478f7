// The console program's line input: the prompt, one command line from the
// keyboard (through the line editor) or from the running do-file, the
// console's own "#" lines (#delimit, #review), and the hooks that plug the
// console into the engine.
#pragma once

namespace talvo {

// The console's prompt: its text, ". " unless a command loop of its own
// replaces it.
struct promptdf {
    const char* tv_inp_prompt = ". ";
};
extern promptdf consprompt;

// Reads one command line into console (length bytes): from the do-file when
// one is open and fromdo is set, else from the keyboard. "#" lines the
// console handles are acted on and another line is read; with passhash an
// unknown "#" line is returned as a command. A newline comes before the
// prompt when nlprompt is set and console is not empty. Trailing blanks are
// removed; a keyboard line that is not empty goes to the review buffer. The
// count of characters in the line.
int readcons(int length, int fromdo, int passhash, int nlprompt);
// The rest of reading a line that getline (the front end's getcons) read
// with count n: a typed line goes to the command log, "#" lines the console
// handles are acted on and another line is read, and the line is ended
// (empty when nothing was read, trailing blanks removed). Its count, or
// kLineTooLong (console empty) for a line that did not fit.
int finish_line(int (*getline)(int length, int fromdo, int nlprompt), int n, int length, int dofile, int passhash,
                int nlprompt);
// Shows the prompt and reads one line (from the do-file or with the line
// editor); the count read.
int getcons(int length, int fromdo, int nlprompt);
// Shows the prompt at output level 4 (nothing when that level is suppressed),
// with a newline first when nl is set.
void prompt(int nl);
// A "#" line (line begins with "#"): 1 when the console handled it (another
// line is then to be read), 0 when it is to be returned as a command.
int setstr(const char* line, int fromdo, int passhash);
// One byte of standard input: 3 when a break is pending, a blank after a
// read cut short with break handling off; end of input ends the program.
int eofgetc();

// Installs the console's functions in the engine's front-end hook table.
void install_console_frontend();

}  // namespace talvo
