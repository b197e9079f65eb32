// The meter command of the stand-in host: see MeterCommand.h.
#include "MeterCommand.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Skips the program name, so a run without arguments gives an empty list.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // This scan comes before parsing, so a help flag in any position wins even when other
    // arguments are invalid.
    for (const std::string& a : arguments) {
        if (a == "-h" || a == "--help") {
            std::fputs(MeterUsage(), stdout);
            return kMeterDone;
        }
    }
    MeterOptions options;
    std::string error;
    if (!ParseMeterOptions(arguments, &options, &error)) {
        std::fprintf(stderr, "ksmeter: %s (ksmeter --help lists the options)\n", error.c_str());
        return kMeterUsage;
    }
    return RunMeter(options, stdout, stderr);
}
