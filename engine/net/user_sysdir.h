// The user's own directory of the system, below the home directory, where
// the personal and downloaded ado-files live.
#pragma once
#include <string>

namespace talvo {

// "~/Library/Application Support/Talvo" with the home directory put in
// place of "~" (HOME, else the password database), made with its parents
// when missing. With no home directory at all the "~" form is answered and
// nothing is made. No trailing "/".
std::string mac_get_sysdir();

}  // namespace talvo
