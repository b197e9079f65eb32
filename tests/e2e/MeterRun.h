// Running the meter command as a user does, and reading back the pictures it writes.
#pragma once

#include "../support/ProcessRun.h"
#include "WindowPicture.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

using CommandRun = ProcessRun;

// ksmeter.exe from beside this program, with the arguments as a command line.
CommandRun RunMeterCommand(const std::string& arguments);

// False when there is no file or it is no PNG.
bool ReadPicture(const std::string& path, Picture* picture);
bool FileExists(const std::string& path);

// A folder of this process's own for the files of a test, removed with what is in it.
class WorkFolder {
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    // The path of a file in the folder.
    std::string File(const std::string& name) const;
    // Every file name in the folder.
    std::vector<std::string> Names() const;

private:
    std::string folder;
};
