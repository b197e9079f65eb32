// Tells the meter command's shell wrapper whether a WAV file needs converting first: exits 1 when
// its samples are in an encoding the meter does not read, 0 otherwise (the meter command itself
// says what else is wrong with a file). Prints nothing.
#include "WavReader.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 0;
    WavReader reader;
    return reader.Open(argv[1]) == WavStatus::UnsupportedEncoding ? 1 : 0;
}
