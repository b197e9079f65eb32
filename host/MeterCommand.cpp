#include "MeterCommand.h"

#include "HostInstance.h"
#include "ModuleClock.h"
#include "ModuleDrawing.h"
#include "Programme.h"
#include "WavReader.h"
#include "WindowPicture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits with an optional sign, point and exponent: no hexadecimal, no "inf", no spaces.
bool IsDecimal(const std::string& text)
{
    size_t k = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    size_t digits = 0;
    for (; k < text.size() && IsDigit(text[k]); ++k)
        ++digits;
    if (k < text.size() && text[k] == '.')
        for (++k; k < text.size() && IsDigit(text[k]); ++k)
            ++digits;
    if (digits == 0)
        return false;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        ++k;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        const size_t exponent = k;
        while (k < text.size() && IsDigit(text[k]))
            ++k;
        if (k == exponent)
            return false;
    }
    return k == text.size();
}

bool ParseNumber(const std::string& text, double* value)
{
    if (!IsDecimal(text))
        return false;
    *value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(*value);
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// A time the user gave, in as many digits as it takes to tell it apart from every other.
std::string TimeAsGiven(double seconds)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, written.ptr) + " s";
}

// The frames played when a picture at a time is due: all those that begin before it. In seconds,
// as the time was checked against the audio's length, so that a time equal to the length is
// reached by the last frame.
std::int64_t FramesPlayedAt(double seconds, long rate)
{
    auto frames = static_cast<std::int64_t>(std::ceil(seconds * rate));
    while (frames > 0 && static_cast<double>(frames - 1) / rate >= seconds)
        --frames;
    while (static_cast<double>(frames) / rate < seconds)
        ++frames;
    return frames;
}

// A picture taken at a time, kept until the run has succeeded, so a failed run writes nothing.
struct TakenPicture {
    std::string path;
    std::vector<unsigned char> png;
};

// The host's window as this command needs it: closing it ends the run, while the window itself
// stays until the editor is gone; and it may be taller than the screen, as the editor is on a
// small one, so that the picture holds the whole editor.
WNDPROC gWindowProcedure = nullptr;
bool gCloseAsked = false;

LRESULT CALLBACK MeterWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_CLOSE) {
        gCloseAsked = true;
        return 0;
    }
    if (message == WM_GETMINMAXINFO) {
        LRESULT result = CallWindowProcA(gWindowProcedure, window, message, w, l);
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);
        limits->ptMaxTrackSize.x = limits->ptMaxSize.x = 0x7FFF;
        limits->ptMaxTrackSize.y = limits->ptMaxSize.y = 0x7FFF;
        return result;
    }
    return CallWindowProcA(gWindowProcedure, window, message, w, l);
}

class MeterRun {
public:
    MeterRun(const MeterOptions& options, std::FILE* out, std::FILE* err) : options(options), out(out), err(err) {}
    int Run();

private:
    int Fail(int status, const std::string& message)
    {
        std::fprintf(err, "ksmeter: %s\n", message.c_str());
        return status;
    }
    int OpenSource();
    int StartModule();
    int Play();
    void Idle();
    void UpdateBeforePicture();
    bool Take(const std::string& path);
    int WritePictures();
    void Pace(std::int64_t audioMs);
    void ReportProgress(std::int64_t played);
    void StayOpen();

    const MeterOptions& options;
    std::FILE* out;
    std::FILE* err;
    std::unique_ptr<AudioSource> source;
    HostModule module;
    // After the module: they give the module its imports back before it is unloaded.
    ModuleClock clock;
    ModuleDrawing drawing;
    bool drawingGated = false; // the editor draws only for the pictures
    HostWindow window;
    HostInstance instance{module}; // last: it goes before the window it shows its editor in
    std::vector<TakenPicture> pictures;
    DWORD startTick = 0;
    DWORD lastIdleTick = 0; // the tick count the editor read in its last idle pass
    int progressShown = 0;  // tenths reported
};

int MeterRun::OpenSource()
{
    if (options.input.empty()) {
        source.reset(new Programme);
        return kMeterDone;
    }
    auto reader = std::make_unique<WavReader>();
    switch (reader->Open(options.input)) {
    case WavStatus::Opened:
        source = std::move(reader);
        return kMeterDone;
    case WavStatus::Missing:
        return Fail(kMeterNoInput, reader->Error());
    case WavStatus::NotWav:
    case WavStatus::Truncated:
    case WavStatus::Unsupported:
    case WavStatus::UnsupportedEncoding:
        break;
    }
    return Fail(kMeterBadInput, reader->Error());
}

int MeterRun::StartModule()
{
    const std::string path = options.module.empty() ? ProgramFolder() + "DynamicRangeMeter.dpm" : options.module;
    if (module.Load(path) != ModuleStatus::Loaded)
        return Fail(kMeterModuleFailed, module.Error());
    HMODULE handle = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(module.Protocol().getIdentity), &handle);
    // Before the editor exists: it reads the tick count from its construction on. Live, the
    // audio keeps to the wall clock, and so does the editor, also while a control is dragged.
    clock.Set(0);
    if (!options.live && !clock.Install(handle))
        return Fail(kMeterModuleFailed, "'" + path + "' reads no tick count, so its editor cannot follow the audio");
    // Before the module draws or looks up a drawing function; drawing stays on while the editor
    // opens, which is when it prepares its bitmaps.
    drawingGated = !options.live && !options.drawEveryPass && drawing.Install(handle);
    const int type = module.FindType(MakeOSType("RTST"));
    if (type < 0)
        return Fail(kMeterModuleFailed, "'" + path + "' offers no stereo real-time type");
    long result = instance.Insert(type);
    if (result == 0)
        result = instance.Prepare(source->SampleRate(), options.maxBlock);
    if (result != 0)
        return Fail(kMeterModuleFailed, "the stereo real-time type could not be inserted and prepared (host error " +
                                            std::to_string(result) + ")");
    Rect bounds = {0, 0, 0, 0};
    result = instance.ViewBounds(&bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (result != 0 || width <= 0 || height <= 0)
        return Fail(kMeterModuleFailed, "the module shows no editor (host error " + std::to_string(result) + ")");
    // Shown even without a display: only a shown window keeps what its children draw.
    const std::string title =
        std::string(module.Identity().product) + " - " + (options.input.empty() ? "built-in programme" : options.input);
    if (!window.Create(title.c_str(), width, height, true))
        return Fail(kMeterModuleFailed,
                    "no window could be made for the editor (Windows error " + std::to_string(GetLastError()) + ")");
    gCloseAsked = false;
    gWindowProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MeterWindowProcedure)));
    window.Resize(width, height);
    result = instance.OpenView(window);
    if (result != 0 || !instance.HasView())
        return Fail(kMeterModuleFailed, "the editor could not be opened (host error " + std::to_string(result) + ")");
    HostWindow::PumpMessages();
    lastIdleTick = options.live ? GetTickCount() : clock.Now(); // the editor's update clock starts at its open
    if (drawingGated)
        drawing.SetDrawing(false);
    return kMeterDone;
}

void MeterRun::Idle()
{
    instance.Idle();
    lastIdleTick = options.live ? GetTickCount() : clock.Now();
}

// The editor updates only when more than an interval has passed since its last update, so the
// last blocks before a picture may not have been shown yet. As in a player, the editor's clock
// runs on without audio until an update is due, and the editor gets its pass.
void MeterRun::UpdateBeforePicture()
{
    const DWORD due = lastIdleTick + kIdleIntervalMs + 1;
    if (options.live) {
        while (static_cast<LONG>(GetTickCount() - due) < 0 && !gCloseAsked && HostWindow::PumpMessages())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    } else {
        clock.RunOnTo(due);
    }
    Idle();
}

// The picture is taken with drawing on: the capture repaints the whole window from what the
// editor shows.
bool MeterRun::Take(const std::string& path)
{
    UpdateBeforePicture();
    const ModuleDrawing::On forPicture(drawing);
    HostWindow::PumpMessages();
    std::vector<unsigned char> png = EncodePng(CaptureWindow(window.Handle()));
    if (png.empty())
        return false;
    pictures.push_back({path, std::move(png)});
    return true;
}

// Live, the audio may not run ahead of the wall clock; the window stays responsive meanwhile.
void MeterRun::Pace(std::int64_t audioMs)
{
    for (;;) {
        HostWindow::PumpMessages();
        const std::int64_t wallMs = static_cast<DWORD>(GetTickCount() - startTick);
        if (wallMs >= audioMs || gCloseAsked)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<std::int64_t>(audioMs - wallMs, 10)),
                                  QS_ALLINPUT);
    }
}

void MeterRun::ReportProgress(std::int64_t played)
{
    const double total = static_cast<double>(source->Frames()) / source->SampleRate();
    if (options.quiet || options.live || total < kProgressFromSeconds)
        return;
    const int tenths = static_cast<int>(played * 10 / source->Frames());
    if (tenths <= progressShown || tenths >= 10)
        return;
    progressShown = tenths;
    std::fprintf(err, "ksmeter: %d%% (%s of %s)\n", tenths * 10,
                 Seconds(static_cast<double>(played) / source->SampleRate()).c_str(), Seconds(total).c_str());
    std::fflush(err);
}

int MeterRun::Play()
{
    const long rate = source->SampleRate();
    const long block = options.maxBlock;
    std::vector<float> inLeft(block), inRight(block), outLeft(block), outRight(block);
    float* inputs[] = {inLeft.data(), inRight.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    std::vector<double> times = options.pictureTimes;
    std::sort(times.begin(), times.end());
    size_t nextPicture = 0;
    std::int64_t played = 0;
    std::int64_t nextIdleMs = kIdleIntervalMs;
    startTick = GetTickCount();
    for (;;) {
        for (; nextPicture < times.size() && FramesPlayedAt(times[nextPicture], rate) <= played; ++nextPicture)
            if (!Take(PicturePathAt(options.output, times[nextPicture])))
                return Fail(kMeterNoPicture, "the editor's window could not be read");
        if (gCloseAsked)
            break;
        // The blocks keep their places; the one that holds a picture's time is cut there.
        long frames = block - static_cast<long>(played % block);
        if (nextPicture < times.size())
            frames =
                static_cast<long>(std::min<std::int64_t>(frames, FramesPlayedAt(times[nextPicture], rate) - played));
        frames = source->Read(inLeft.data(), inRight.data(), frames);
        if (frames < 0)
            return Fail(kMeterBadInput, source->Error());
        if (frames == 0)
            break;
        const long result = instance.Render(inputs, 2, outputs, 2, static_cast<int>(frames));
        if (result != 0)
            return Fail(kMeterModuleFailed, "rendering failed with host error " + std::to_string(result));
        played += frames;
        const std::int64_t audioMs = played * 1000 / rate;
        clock.FollowAudio(audioMs);
        // One pass per block at most: a block longer than the interval still gets one.
        if (audioMs >= nextIdleMs) {
            Idle();
            nextIdleMs = (audioMs / kIdleIntervalMs + 1) * kIdleIntervalMs;
        }
        ReportProgress(played);
        if (options.live)
            Pace(audioMs);
    }
    if (!Take(options.output))
        return Fail(kMeterNoPicture, "the editor's window could not be read");
    return kMeterDone;
}

// After the audio the editor stays up until its window is closed.
void MeterRun::StayOpen()
{
    while (!gCloseAsked && HostWindow::PumpMessages()) {
        instance.Idle();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleIntervalMs, QS_ALLINPUT);
    }
}

int MeterRun::WritePictures()
{
    for (size_t k = 0; k < pictures.size(); ++k) {
        const TakenPicture& picture = pictures[k];
        HANDLE file = CreateFileA(picture.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        const bool ok =
            file != INVALID_HANDLE_VALUE &&
            WriteFile(file, picture.png.data(), static_cast<DWORD>(picture.png.size()), &written, nullptr) &&
            written == picture.png.size();
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        if (!ok) {
            // Only what this run wrote goes: a file it could not open is left as it was.
            const size_t writtenHere = file != INVALID_HANDLE_VALUE ? k + 1 : k;
            for (size_t j = 0; j < writtenHere; ++j)
                DeleteFileA(pictures[j].path.c_str());
            return Fail(kMeterNoPicture, "the picture could not be written to '" + picture.path + "' (Windows error " +
                                             std::to_string(error) + ")");
        }
    }
    return kMeterDone;
}

int MeterRun::Run()
{
    int status = OpenSource();
    if (status != kMeterDone)
        return status;
    const double total = static_cast<double>(source->Frames()) / source->SampleRate();
    for (double t : options.pictureTimes)
        if (t > total)
            return Fail(kMeterUsage,
                        "a picture at " + TimeAsGiven(t) + " lies past the end of the audio (" + Seconds(total) + ")");
    status = StartModule();
    if (status == kMeterDone)
        status = Play();
    if (status == kMeterDone)
        status = WritePictures();
    if (status != kMeterDone)
        return status;
    std::fprintf(out, "Metered %s of %s in blocks of at most %ld frame%s.\n", Seconds(total).c_str(),
                 source->Description().c_str(), options.maxBlock, options.maxBlock == 1 ? "" : "s");
    for (const TakenPicture& picture : pictures)
        std::fprintf(out, "Picture: %s\n", picture.path.c_str());
    std::fflush(out);
    if (options.live)
        StayOpen();
    return kMeterDone;
}

} // namespace

const char* MeterUsage()
{
    return "usage: ksmeter [options] [AUDIO.wav]\n"
           "Meters a WAV file (16-, 24-, 32-bit integer or 32-bit float, mono or stereo, 8 to 192 kHz),\n"
           "or the built-in programme when none is given, and writes a picture of the meter.\n"
           "  -o, --output FILE   the picture at the end, PNG (default meter.png)\n"
           "  --at SECONDS        also a picture after SECONDS of audio, as FILE-SECONDSs.png; repeatable\n"
           "  --block FRAMES      the largest block handed to the meter, 1 to 8192 (default 512)\n"
           "  --module FILE       the module (default DynamicRangeMeter.dpm beside this program)\n"
           "  --live              show the meter in a window, in real time, until it is closed\n"
           "  --quiet             no progress lines\n";
}

bool ParseMeterOptions(const std::vector<std::string>& arguments, MeterOptions* options, std::string* error)
{
    *options = MeterOptions();
    bool haveInput = false;
    for (size_t k = 0; k < arguments.size(); ++k) {
        const std::string& a = arguments[k];
        const bool takesValue = a == "-o" || a == "--output" || a == "--at" || a == "--block" || a == "--module";
        if (takesValue && k + 1 >= arguments.size()) {
            *error = a + " needs a value";
            return false;
        }
        double number = 0.0;
        if (a == "-o" || a == "--output") {
            options->output = arguments[++k];
        } else if (a == "--module") {
            options->module = arguments[++k];
        } else if (a == "--at") {
            if (!ParseNumber(arguments[++k], &number) || number < 0.0) {
                *error = "--at takes a time in seconds, 0 or more, not '" + arguments[k] + "'";
                return false;
            }
            options->pictureTimes.push_back(number == 0.0 ? 0.0 : number); // "-0" is 0
        } else if (a == "--block") {
            if (!ParseNumber(arguments[++k], &number) || number != std::floor(number) || number < 1 ||
                number > kLargestMaxBlock) {
                *error = "--block takes a whole number of frames from 1 to " + std::to_string(kLargestMaxBlock) +
                         ", not '" + arguments[k] + "'";
                return false;
            }
            options->maxBlock = static_cast<long>(number);
        } else if (a == "--live") {
            options->live = true;
        } else if (a == "--quiet") {
            options->quiet = true;
        } else if (a == "--draw-every-pass") {
            options->drawEveryPass = true;
        } else if (a.size() > 1 && a[0] == '-') {
            *error = "unknown option '" + a + "'";
            return false;
        } else if (haveInput) {
            *error = "one audio file at a time";
            return false;
        } else {
            options->input = a;
            haveInput = true;
        }
    }
    if (options->output.empty()) {
        *error = "the picture needs a file name";
        return false;
    }
    return true;
}

std::string PicturePathAt(const std::string& output, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "-%gs", seconds);
    const size_t slash = output.find_last_of("\\/");
    const size_t dot = output.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? output.substr(0, dot) + time + output.substr(dot) : output + time;
}

int RunMeter(const MeterOptions& options, std::FILE* out, std::FILE* err)
{
    return MeterRun(options, out, err).Run();
}
