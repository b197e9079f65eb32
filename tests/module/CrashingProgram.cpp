// A program that crashes on purpose: under the build's Wine prefix it must end with an error
// status instead of waiting on a crash dialog.
#include <cstdio>

int main()
{
    volatile int* nowhere = nullptr;
    std::printf("about to crash\n");
    std::fflush(stdout);
    *nowhere = 1;
    return 0;
}
