// What the interpreter asks of the class system and of postfiles.
#pragma once

namespace talvo {

// Runs a command whose word begins with "." as a class-object command.
int cls_clscmd();
// Closes every open postfile at exit.
void post_shutdown();

}  // namespace talvo
