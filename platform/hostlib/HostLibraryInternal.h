// What the library's own files share and no plug-in needs.
#pragma once

#include <cstdint>
#include <string>

// Opens the plug-in's resource file; false when it is missing or not a resource file.
bool OpenPlugInResourceFile(const std::string& path);
void ClosePlugInResourceFile();

// Deletes every instance the host left when the module closes.
void DeleteAllInstances();

// Big-endian 32-bit numbers in chunks.
void WriteBigEndian32(unsigned char* out, std::uint32_t value);
std::uint32_t ReadBigEndian32(const unsigned char* in);

// Copies text into a length-prefixed buffer of at most 32 bytes (length byte and 31 characters).
void CopyLengthPrefixed(const char* text, char* out);
