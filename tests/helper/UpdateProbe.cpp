// A stand-in for a downloaded program version in the update tests: it notes its own file name and
// the folder it runs in, in $BRISAVENT_PROBE_LOG, one line per start, and prints its name. Like the
// program, it writes the marker that $BRISAVENT_UPDATE_MARKER names, to say that it runs.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <limits.h>
#include <unistd.h>

int main(int, char** argv)
{
    char exe[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    char cwd[PATH_MAX] = {};
    const bool haveCwd = ::getcwd(cwd, sizeof cwd) != nullptr;
    const std::string self = n > 0 ? std::string(exe, size_t(n)) : std::string(argv[0]);
    if (const char* log = std::getenv("BRISAVENT_PROBE_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << self << '\t' << (haveCwd ? cwd : "?") << '\n';
    }
    if (const char* marker = std::getenv("BRISAVENT_UPDATE_MARKER")) {
        std::ofstream out(marker);
        out << ::getpid() << '\n';
    }
    std::printf("%s\n", self.c_str());
    return 0;
}
