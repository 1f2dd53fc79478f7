// Tab completion of variable names in a command line being typed.
#pragma once

namespace talvo {

// The completion buffer: at most 32 characters, a blank and the NUL.
inline constexpr int kComplBufSize = 34;

// Tab completion: the text to insert at the cursor (into out, kComplBufSize
// bytes) for the word that ends at index cursor of buf; its length.
int expand_line(const char* buf, char* out, int cursor);
// The completion of a non-empty word over the dataset's variable names, into
// cand (kComplBufSize bytes): the first name beginning with the word and a
// blank, cut to the part it shares with every later such name; "" when none.
void expand_variable(const char* word, char* cand);
// A word that cannot be completed: the front end beeps.
void expand_err();

}  // namespace talvo
