// The user's preference store: opened at start-up, saved and closed at exit.
#pragma once

namespace talvo {

int open_prefs();
void sprefs_init();
void sprefs_load();
void sprefs_save();
int write_prefs();
void close_prefs();
void prefshutdown();

}  // namespace talvo
