// What the interpreter asks of the class system.
#pragma once

namespace talvo {

// Runs a command whose word begins with "." as a class-object command.
int cls_clscmd();

}  // namespace talvo
