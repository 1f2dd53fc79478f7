// Entry of the console program talvo-px.
#include "console/console_input.h"
#include "engine/core/base/processors.h"
#include "engine/core/startup.h"

int main(int argc, char** argv) {
    talvo::passive_wait_restart(argv);
    talvo::install_console_frontend();
    talvo::talvo_main(argc, argv);
}
