// The meter command: loads a module, inserts its stereo real-time type, plays a WAV file (or the
// built-in programme) through it block by block, gives the editor its idle passes on the audio's
// clock and writes pictures of the editor as the host's window shows it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Exit statuses, one per way the command can fail.
enum MeterExit {
    kMeterDone = 0,
    kMeterUsage = 2,
    kMeterNoInput = 3,      // the audio file does not exist
    kMeterBadInput = 4,     // not audio, truncated, unsupported or unreadable
    kMeterModuleFailed = 5, // the module did not load, insert, prepare, render or show its editor
    kMeterNoPicture = 6,    // a picture could not be taken or written
};

struct MeterOptions {
    std::string input;                // empty: the built-in programme
    std::string output = "meter.png"; // the picture at the end
    std::vector<double> pictureTimes; // seconds of audio after which a picture is taken too
    long maxBlock = 512;              // the largest block the host hands over
    std::string module;               // empty: the module beside this program
    bool live = false;                // the editor in a window, metering in real time
    bool quiet = false;               // no progress
    // Every idle pass draws, as in a real host; otherwise the editor draws only for the pictures.
    // The pictures are the same either way (--draw-every-pass, not in the usage text).
    bool drawEveryPass = false;
};

constexpr long kLargestMaxBlock = 8192;
// The editor gets an idle pass every this many milliseconds of audio, and updates in a pass only
// when more than this has passed since its last update.
constexpr long kIdleIntervalMs = 20;
// Audio at least this long reports its progress.
constexpr double kProgressFromSeconds = 30.0;

const char* MeterUsage();
// False with a one-line reason for arguments that make no command.
bool ParseMeterOptions(const std::vector<std::string>& arguments, MeterOptions* options, std::string* error);
// Runs the command; results go to out, progress and errors to err. Answers a MeterExit.
int RunMeter(const MeterOptions& options, std::FILE* out, std::FILE* err);
// Where the picture for a time goes: "out/demo.png" at 2.5 s is "out/demo-2.5s.png".
std::string PicturePathAt(const std::string& output, double seconds);
