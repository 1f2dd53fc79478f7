// Style lists (stypop.cpp): the style names of a class gathered from the
// style files along the ado path into class-object arrays, and the file of
// one style located for saving. The command is stypop_cmd.cpp.
#pragma once
#include <cstddef>
#include <string>

namespace talvo {

// Longest style-file extension.
inline constexpr std::size_t kStypopExtMax = 33;

// The current style-file extension; every stypop command resets it to
// ".style".
struct stypopdf {
    char extension[kStypopExtMax + 1] = ".style";
};
extern stypopdf stypop_state;

// Builds the list of class c into the array c of the global object obj and
// the labels into the array c of obj's label object: 0, or 1 when it could
// not be built (nothing reported; a failed label store removes both).
int stypop_u(const std::string& obj, const std::string& c);
// stypop_u with the default extension, or with ext (1 when ext is longer
// than 33 characters, nothing done).
int stypop(const char* obj, const char* c);
int stypopext(const char* obj, const char* c, const char* ext);

// The label object's name: obj cut to 26 characters, then "_LABEL".
std::string stypop_labelname(const std::string& obj);
// Removes obj and its label object where each is an object instance.
void stypop_clear(const std::string& obj);

// Where the style file c-n.<extension> is, or would be saved.
struct stylefiledf {
    int exists = 0;
    int updateable = 0;
    std::string filename;  // empty when none was found or proposed
};
stylefiledf stypopstylefile(const std::string& c, const std::string& n);

}  // namespace talvo
