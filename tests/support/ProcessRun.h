// Tests that start another program of the build, the way a user or a host starts it.
// Header only: the test folders compile every other source of their own folder into each program.
#pragma once

#include <windows.h>

#include <string>

// The folder of the running program, with a trailing separator.
inline std::string ProgramFolder()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Starts a command line that inherits the given standard handles; a null folder keeps this
// program's current one.
inline bool StartProcess(std::string command, HANDLE input, HANDLE output, HANDLE error, const char* folder,
                         PROCESS_INFORMATION* process)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = error;
    startup.hStdInput = input;
    return CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder, &startup, process) != 0;
}

struct ProcessRun {
    DWORD status = 0xFFFFFFFF; // stays so when the program does not start
    std::string output;        // standard output and standard error together
};

// Runs a command line to its end, with this program's standard input and one pipe for the
// program's output and errors.
inline ProcessRun RunProgram(const std::string& command, const char* folder)
{
    ProcessRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION process = {};
    const bool started = StartProcess(command, GetStdHandle(STD_INPUT_HANDLE), writeEnd, writeEnd, folder, &process);
    CloseHandle(writeEnd);
    if (started) {
        // Read until the program has ended and its output is drained, not until every writer is
        // gone: the desktop process that Wine starts for the program's first window keeps a copy
        // of the pipe's write end and outlives the program.
        char buffer[4096];
        bool ended = false;
        for (;;) {
            DWORD waiting = 0, read = 0;
            if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr))
                break; // every writer gone
            if (waiting > 0) {
                if (!ReadFile(readEnd, buffer, waiting < sizeof buffer ? waiting : sizeof buffer, &read, nullptr))
                    break;
                run.output.append(buffer, read);
            } else if (ended) {
                break;
            } else {
                ended = WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
            }
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return run;
}
