// File-name expansion for the Kova directory built-ins: a trailing dot, a
// default suffix and a leading "~" or "~user".
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

struct mobjdf;

inline constexpr std::size_t kFnameSize = 500;

// In place in name (kFnameSize bytes): a final '.' removed, or the suffix
// appended after a '.' when the name has no '.' at all; the text from the
// first '~' to the next '/' replaced by the home directory it names (left
// as it is when the result would not fit); a final '.' removed again.
void m_fnamefix(char* name, const char* suffix);
// "~" or "~user" in buf (kFnameSize bytes) replaced by its home directory;
// unchanged when there is none or it does not fit.
void expandpath(char* buf);
// Changes the working directory: "" is the home directory; "." and ".."
// are used as they are; other names go through m_fnamefix. 0, or 1.
int m_chdir(char* name);

// A path argument of a built-in: a matrix, an array, a string and 1x1, in
// that order (m_xrc set and true at the first that fails); its text in *out.
bool notpatharg(const mobjdf* m, std::string* out);

}  // namespace talvo
