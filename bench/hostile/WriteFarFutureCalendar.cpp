// Writes the far-future invitation of bench_hostile to a file, its meeting starting now, for runs
// of the installed program: write_far_future_calendar PATH
#include "FarFutureCalendar.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    std::ofstream(argv[1], std::ios::binary) << vorelo::bench::farFutureCalendar(std::time(nullptr));
    return 0;
}
