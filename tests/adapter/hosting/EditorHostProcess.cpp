// A second host process for the editor tests: it loads the built module, inserts the meter and
// opens or closes its editor on command, one command a line on standard input, one answer a line
// on standard output:
//   open   -> "hook <hex>": the module's shared hook value right after this process's editor opened
//   close  -> "removed" or "left": whether the hook this process installed is gone
//   shared -> "hook <hex>": the module's shared hook value now
//   quit
#include "HostInstance.h"
#include "HostModule.h"
#include "HostWindow.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The module's shared data section holds the hook handle and nothing else.
HHOOK* SharedHookOf(HMODULE module)
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (std::strncmp(reinterpret_cast<const char*>(section->Name), ".shared", 8) == 0)
            return reinterpret_cast<HHOOK*>(base + section->VirtualAddress);
    return nullptr;
}

void Answer(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void AnswerHook(HHOOK hook)
{
    char line[32];
    std::snprintf(line, sizeof line, "hook %p", static_cast<void*>(hook));
    Answer(line);
}

// Waits for the next command while the window messages (and with them the hook) are served.
bool NextCommand(std::string* command)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        HostWindow::PumpMessages();
        DWORD available = 0;
        if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr))
            return false;
        if (available > 0)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    *command = std::string(line, std::strcspn(line, "\r\n"));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    HostModule module;
    if (module.Load(argv[1]) != ModuleStatus::Loaded)
        return 3;
    HHOOK* shared = SharedHookOf(GetModuleHandleA(argv[1]));
    if (!shared)
        return 4;
    HostInstance instance(module);
    if (instance.Insert(module.FindType(MakeOSType("RTST"))) != 0 || instance.Prepare(44100, 512) != 0)
        return 5;
    HostWindow window;
    if (!window.Create("second host", 400, 900, true))
        return 6;

    HHOOK own = nullptr;
    std::string command;
    while (NextCommand(&command)) {
        if (command == "open") {
            if (instance.OpenView(window) != 0)
                return 7;
            own = *shared;
            AnswerHook(own);
        } else if (command == "close") {
            instance.CloseView();
            // Unhooking succeeds only for a hook that was left installed.
            Answer(own && UnhookWindowsHookEx(own) ? "left" : "removed");
            own = nullptr;
        } else if (command == "shared") {
            AnswerHook(*shared);
        } else if (command == "quit") {
            break;
        }
    }
    return 0;
}
