// The label command (_label): variable and data labels, value-label
// attachments, and the definition, listing, copying, dropping and saving of
// value-label tables; label languages are handed to label_lang.
#pragma once

namespace talvo {

class builtin_binder;

inline constexpr int kLabelMax = 80;  // characters kept of a variable or data label

// The handler of the _label command word.
int labelcmd();

// Binds labelcmd.
void register_builtins_label(builtin_binder& b);

}  // namespace talvo
