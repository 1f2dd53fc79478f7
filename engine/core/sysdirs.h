// System directories: the installation directory and the system macros.
#pragma once
#include <string>

namespace talvo {

extern std::string sysdir_talvo;

// 0 when an installation directory (one holding "istalvo.100") was found.
int get_talvo_dir();
int initkeys();
// The start-up file name joined onto the installation directory.
std::string athome(const char* name);

}  // namespace talvo
