// Start-up and shut-down of the matrix language.
#pragma once

namespace talvo {

void kovainit();
void kovashutdown();

}  // namespace talvo
