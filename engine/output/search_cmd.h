// The keyword search: word lists of search words and keywords.
#pragma once
#include <string>
#include <vector>

namespace talvo {

// A word of a search or keyword list and the fewest of its letters that
// match it.
struct kwword {
    std::string word;
    int minlen = 0;
};

// Lower case; hyphens to blanks unless kept; split at blanks; "r(...)" kept
// whole; other words lose ' ( ) + - / [ ] { } and "of", "to", "on", "into",
// "for" and "with" are dropped; the minimum is the position of the last
// hyphen (not a first one) or the word's length. At most 20 words, later
// ones replacing the 20th. minlen 0 makes every minimum the full length, a
// positive minlen sets every minimum to it, -1 keeps them.
std::vector<kwword> fixwords(const std::string& text, bool keephyphens, int minlen);

// The local part of a keyword search: every keyword file along the ado path
// ("talvo1" to "talvo15", "site", "user") read for the words, the matching
// entries written to the current output. The number listed goes to
// *entries; 0 or the first file's failing code (a break stops it).
int search_keyfiles(const std::string& words, long* entries);

}  // namespace talvo
