// Checks of names typed by the user.
#pragma once

namespace talvo {

// 0 for a valid name (1 to 32 characters, first a letter or underscore,
// then letters, digits and underscores); otherwise 198, with the message
// only when the report flag is set.
int chkname(const char* name, int report);

}  // namespace talvo
