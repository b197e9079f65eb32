// Where the host's tests find their modules, and a copy of the test module without its
// resource file, whose open fails.
#pragma once

#include "../support/ProcessRun.h"

#include <string>

std::string TestModulePath();
// A copy of the test module with no resource file beside it, removed again with the object.
// Each process gets its own, so programs and cases running side by side do not share it.
class ModuleWithoutResources {
public:
    ModuleWithoutResources();
    ~ModuleWithoutResources();
    ModuleWithoutResources(const ModuleWithoutResources&) = delete;
    ModuleWithoutResources& operator=(const ModuleWithoutResources&) = delete;
    const std::string& Path() const;

private:
    std::string path;
};
