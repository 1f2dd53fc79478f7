// Text and PostScript text translations: an input fed through a fresh
// markup stream into a print job whose page renderer writes plain text or
// PostScript, into a file or into a temporary print file handed to a
// printer's command; the text page renderer; and the print command, split
// into words and run without a shell.
#pragma once
#include <string>
#include <vector>

#include "engine/output/trsettings.h"

namespace talvo {

// The page renderer of the text translators (a tmlrenderfn over a trtextdf
// copy); always 0.
int textrenderer(void* state, unsigned char* tpl, int code);

// Translations of the input descriptor into outpath (opened with the
// tv_open flags; an empty path prints through sel.printcmd). The copy
// holds the options already read. 0 or a return code, with its message.
int tr_2text(int infd, const char* outpath, unsigned flags, trtextdf& copy, int code, const printsel& sel);
int tr_2ps(int infd, const char* outpath, unsigned flags, trpsdf& copy, int code, const printsel& sel);

// The PostScript page geometry of a copy: margins from inches to points,
// then columns, lines, left and top in character cells.
void tr_ps_geometry(trpsdf& copy, int* left, int* top);

// The words of a print command for the file path: the command split at
// blanks (a double-quoted part is one word), the first "@" within its word
// replaced by the path, and a "<" word before the path's word making the
// path standard input (stdinpath; the word then leaves the list).
// 0, or 1 when the command holds shell syntax (| ; & > $ ` ( )), a "<"
// elsewhere, or no words.
int print_words(const std::string& command, const std::string& path, std::vector<std::string>& words,
                std::string& stdinpath);

// Prints the file through the printer's command: 0, 198 for a command
// holding shell syntax, 693 when the program cannot start or fails.
int print_file(const printsel& sel, const std::string& path);

// The output of a translation: the file at outpath opened with the tv_open
// flags, or a new print file when outpath is empty (path receives the
// name). The descriptor, or minus the return code after its message.
int open_output(const char* outpath, unsigned flags, std::string& path);
// Closes it: a failed write or close removes the file and reports 693 with
// the file's name; a print file is printed and removed; a file reports
// "written" with the format word. 0 or the return code.
int close_output(int fd, const std::string& path, bool printing, bool failed, const printsel& sel,
                 const char* format);
// "(file <path> written in <format> format)" at output level 1.
void filewritten(const char* path, const char* format);
// Removes an output file a translation made (never a device).
void remove_output(const std::string& path);

// Creates a new print file (kind letter P) exclusively with mode 0600,
// taking the next name while one exists: descriptor and path, or -1.
int create_printfile(std::string& path);

}  // namespace talvo
