// The one application of a GUI test process, made by the first call (its
// name is the program name the toolkit sees) and never destroyed: the
// toolkit's own statics and the windows a test leaves open go first at exit.
#pragma once
#include <string>

#include "gui/kit/tvkit_windows.h"

namespace tvkit_tests {

inline tvkit::application& test_app(const char* name) {
    static std::string arg0 = name;
    static char* argv[] = {arg0.data(), nullptr};
    static int argc = 1;
    static tvkit::application* a = new tvkit::application(argc, argv);
    return *a;
}

}  // namespace tvkit_tests
