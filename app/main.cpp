/*
 * Reads the command line, answers help and version requests itself and hands everything else to
 * Run, whose result becomes the exit code; bad options give 2.
 */
#include <cstdio>

#include "app/App.h"
#include "app/Options.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = larkmoor_app::ParseOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "larkmoor: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(larkmoor_app::HelpText(), stdout);
        return 0;
    }
    // Set before Run so that it governs the whole run; quiet wins over verbose.
    lark::Log::SetStderrLevel(options->quiet     ? lark::LogLevel::Error
                              : options->verbose ? lark::LogLevel::Info
                                                 : lark::LogLevel::Warning);
    if (options->version) {
        std::puts("larkmoor " LARKMOOR_VERSION);
        return 0;
    }
    return larkmoor_app::Run(*options);
}
