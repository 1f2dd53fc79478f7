// The console's renderer of the results stream.
#pragma once

namespace talvo {

struct tmldf;

int unixlblrenderer(void* user, unsigned char* tpl, int code);
void bind_terminal_renderer(tmldf* stream);

}  // namespace talvo
