// The Do-file Editor text view's editing algorithms as functions over a text
// (UTF-16 units, the positions the text view counts in) and a selection:
// brace pairs and brace search, match brace, the double click on a brace,
// balance, lines, shift left and right, auto-indent, the line placard, go to
// line and the window's snapping to whole character cells. No toolkit here.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvo::gui::doeditor {

using text16 = std::u16string;
// A text read in place (the view's own copy, valid until the next change).
using text16_view = std::u16string_view;

struct range {
    long location = 0, length = 0;
    long end() const { return location + length; }
    bool operator==(const range&) const = default;
};

// The partner of a brace character, or a blank for any other character.
char16_t matchingBraceCharacter(char16_t c);
inline bool is_brace(char16_t c) { return matchingBraceCharacter(c) != u' '; }

// Searches from the brace c at location for its partner d (forward when c
// opens, backward when it closes), counting nesting; the range covering
// both braces, or none when the search runs off the text.
std::optional<range> braceMatch(text16_view t, char16_t c, char16_t d, long location);

// The one-character range of the brace matching the brace at s (or else
// just before s); none when neither is a brace or no partner is found.
std::optional<range> matchBrace(text16_view t, long s);
// Whether match brace applies: a non-empty text, a selection of at most one
// character, and a brace at (or just before) its start.
bool canMatchBrace(text16_view t, range sel);

// Lines with their terminators: the whole lines a range touches (an empty
// range: its line); a range ending just after a line's terminator stays on
// that line.
range lineRange(text16_view t, range r);
// The 0-based number of the line holding position p.
long lineOf(text16_view t, long p);
// "Line: %6d" for the line holding the selection start, 1-based.
std::string placardTitle(text16_view t, long selectionStart);
// The same for a 0-based line number.
std::string placardForLine(long line);

// A word: a run of letters, digits and "_", or one other character.
range wordRange(const text16& t, long p);
// A double click at p: the bracketed range when p holds a brace with a
// partner, the brace alone without one, else the word.
range doubleClickRange(const text16& t, long p);

// The smallest bracketed block enclosing r; none when there is none.
std::optional<range> balance(const text16& t, range r);

// Tab size in blanks: the setting when it lies in 1 to 80, else 4.
int effectiveTabSize(int setting);

// One edit of the text: at location, length characters replaced by text.
struct edit {
    long location = 0, length = 0;
    text16 text;
};
struct shift_result {
    std::vector<edit> edits;  // applied in order, each on the text the ones before left
    range selection;          // the lines afterwards
    bool beep = false;
};
// Shift left of the lines a selection touches: per line n = (leading blanks
// mod T) or T, then n steps on the line's first character: a blank goes, a
// tab goes and ends the line, another character uses the step.
shift_result shiftLeft(const text16& t, range sel, int tabSetting);
// Shift right: a tab at the start of every line the selection touches.
shift_result shiftRight(const text16& t, range sel);
// Applies edits in order.
text16 apply(text16 t, const std::vector<edit>& edits);

// Auto-indent: the run of blanks and tabs starting the line that holds the
// position before caret (after the line break was inserted).
text16 autoIndent(const text16& t, long caret);

// Go to line n (1-based): the caret position; 0 or less goes to line 1, a
// number past the last line to the end of the text.
long goToLine(const text16& t, long n);

// A window size snapped to whole columns and lines: (proposed - chrome)
// rounded to cells plus the chrome (window less visible area).
double snapSize(double proposed, double window, double visible, double cell);

// Text at the boundary: UTF-8 to UTF-16 units and back.
text16 from_utf8(const std::string& s);
std::string to_utf8(const text16& t);

}  // namespace talvo::gui::doeditor
