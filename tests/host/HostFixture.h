// Where the host's tests find their modules, and a copy of the test module without its
// resource file, whose open fails.
#pragma once

#include <string>

// The folder of the running program, with a trailing backslash.
std::string ProgramFolder();
std::string TestModulePath();
// Makes (once) and returns a copy of the test module that has no resource file beside it.
std::string ModuleWithoutResourcesPath();
