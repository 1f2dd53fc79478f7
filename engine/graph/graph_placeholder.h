// What start-up and shut-down ask of the graphics engine.
#pragma once

namespace talvo {

void gi_zap_wins();
void serset_init();
void serset_discard();
void close_gio();

}  // namespace talvo
