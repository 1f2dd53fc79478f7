// Colouring of do-file text: one re-entrant scanner over a line and the state
// the line before ended in, following the do-file reader's rules for
// comments ("*" lines, "//", "///", nested "/* */") and quotes (the
// tokenizer's quote scanners), the tokenizer's standard delimiters for
// words and numbers, and the command table and ado path for command words
// (after the prefixes too).
// It never touches the tokenizer's own state.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace talvo::gui::doeditor {

// Class letters: 'c' comment, 's' string, 'm' macro, 'k' command word,
// 'n' number, '.' other.
enum class colour_class : unsigned char { other = 0, comment, string, macro, command, number };
char class_letter(colour_class c);

// Whether a word in command position is a command: the default asks the
// built-in table (abbreviations too) and the ado path, remembering answers.
using command_test = std::function<bool(const std::string& word)>;
bool is_command_word(const std::string& word);

// Where a prefix command leaves the command it runs, as the engine reads
// it: none (not a prefix); the next word (break, nobreak); the next word,
// one ":" before it skipped (quietly, noisily, capture); the word after the
// line's first ":" (by, bysort, version).
enum class prefix_kind : unsigned char { none, next_word, next_word_or_colon, after_colon };
using prefix_test = std::function<prefix_kind(const std::string& word)>;
// The default asks the built-in table which handler the word reaches.
prefix_kind command_prefix(const std::string& word);
// Forgets the remembered ado-path answers (the ado path changed).
void forget_command_words();

// Colours one line (bytes, no terminator) given the state the line before
// ended in (0 at the text's start); fills one class per byte and answers the
// state the line ends in.
// The command after a prefix is coloured too ("quietly summarize x", "by g:
// summarize x").
int colour_line(const std::string& line, int state, std::vector<colour_class>& classes,
                const command_test& test = is_command_word, const prefix_test& prefix = command_prefix);

// The classes per UTF-16 unit of a UTF-8 line's classes per byte.
std::vector<unsigned char> classes_per_unit(const std::string& line, const std::vector<colour_class>& classes);

}  // namespace talvo::gui::doeditor
