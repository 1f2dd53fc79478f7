// erase and dir.
#pragma once
#include <string>
#include <vector>

namespace talvo {

class builtin_binder;

// The argument vector of the lister for a file specification: "ls", "-F",
// "-C" (wide) or "-l", then the names the specification matches (the
// specification itself when nothing does). No shell ever reads it.
std::vector<std::string> dir_argv(const std::string& spec, bool wide);

void register_builtins_erasedir(builtin_binder& b);

}  // namespace talvo
