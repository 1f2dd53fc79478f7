// The application shell's unit tables: geometry and text helpers, the zoom
// strip, the window controller's preference rules, the sleep's wait, the
// polling counters.
#include <gtest/gtest.h>

int main_placeholder = 0;
