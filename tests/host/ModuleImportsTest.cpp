#include "HostFixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

struct Import {
    std::vector<unsigned> ordinals; // imports by number
    int byName = 0;                 // imports by name
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The DLLs a module imports from, read from its import directory without running it.
std::map<std::string, Import> ImportsOf(const std::string& path)
{
    std::map<std::string, Import> imports;
    HMODULE image = LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!image)
        return imports;
    const unsigned char* base = reinterpret_cast<const unsigned char*>(image);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; directory.VirtualAddress && descriptor->Name; ++descriptor) {
        Import& entry = imports[Lower(reinterpret_cast<const char*>(base + descriptor->Name))];
        DWORD table = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
        for (auto thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + table); thunk->u1.Ordinal; ++thunk) {
            if (IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal))
                entry.ordinals.push_back(IMAGE_ORDINAL32(thunk->u1.Ordinal));
            else
                ++entry.byName;
        }
    }
    FreeLibrary(image);
    return imports;
}

bool IsSystemDll(const std::string& name)
{
    char folder[MAX_PATH] = {0};
    GetSystemDirectoryA(folder, MAX_PATH);
    return GetFileAttributesA((std::string(folder) + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ExpectOnlyWindowsAndTheEngineLibraries(const std::string& path)
{
    std::map<std::string, Import> imports = ImportsOf(path);
    ASSERT_FALSE(imports.empty()) << path;
    ASSERT_EQ(imports.count("digiext.dll"), 1u) << path;
    const Import& digiExt = imports["digiext.dll"];
    EXPECT_EQ(digiExt.byName, 0) << "DigiExt is imported by number only";
    EXPECT_FALSE(digiExt.ordinals.empty());
    for (unsigned ordinal : digiExt.ordinals) {
        bool known = ordinal == 7 || ordinal == 305 || ordinal == 7002 || (ordinal >= 400 && ordinal <= 403);
        EXPECT_TRUE(known) << "ordinal " << ordinal;
    }
    EXPECT_EQ(imports.count("dae.dll"), 1u) << path;
    for (const auto& entry : imports) {
        if (entry.first == "dae.dll" || entry.first == "digiext.dll")
            continue;
        EXPECT_TRUE(IsSystemDll(entry.first)) << path << " needs " << entry.first;
    }
}

TEST(ModuleImports, AModuleNeedsOnlyWindowsAndTheEngineLibrariesAndTakesDigiExtByNumber)
{
    ExpectOnlyWindowsAndTheEngineLibraries(TestModulePath());
}

TEST(ModuleImports, TheProductModuleNeedsOnlyWindowsAndTheEngineLibraries)
{
    const std::string product = ProgramFolder() + "DynamicRangeMeter.dpm";
    if (GetFileAttributesA(product.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the module is not built";
    ExpectOnlyWindowsAndTheEngineLibraries(product);
}

} // namespace
