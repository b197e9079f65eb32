/*
 * Starts the command under test, unpacks the PNG files it writes into comparable pixels, and keeps
 * a temporary folder whose lifetime is that of a WorkFolder object. The destructor relies on the
 * same listing that tests can call.
 */
#include "MeterRun.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

CommandRun RunMeterCommand(const std::string& arguments)
{
    // The quotes keep a program folder with spaces in it as one argument.
    return RunProgram("\"" + ProgramFolder() + "ksmeter.exe\" " + arguments, nullptr);
}

bool ReadPicture(const std::string& path, Picture* picture)
{
    int width = 0, height = 0, channels = 0;
    // The final 3 makes the decoder deliver three bytes a pixel whatever the file holds; channels
    // receives the file's own count.
    unsigned char* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!rgb)
        return false;
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(static_cast<size_t>(width) * height);
    // Packs red, green, blue as 0xRRGGBB: bytes 1, 2, 3 become 0x010203.
    for (size_t k = 0; k < picture->pixels.size(); ++k)
        picture->pixels[k] = static_cast<std::uint32_t>(rgb[3 * k] << 16 | rgb[3 * k + 1] << 8 | rgb[3 * k + 2]);
    stbi_image_free(rgb);
    return true;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

WorkFolder::WorkFolder()
{
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "ksmeter-e2e-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
}

WorkFolder::~WorkFolder()
{
    // RemoveDirectoryA takes only an empty folder, so the files go first.
    for (const std::string& name : Names())
        DeleteFileA(File(name).c_str());
    RemoveDirectoryA(folder.c_str());
}

std::string WorkFolder::File(const std::string& name) const
{
    return folder + name;
}

std::vector<std::string> WorkFolder::Names() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}
