#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    R"(Ludo Zorvi - online Ludo with Classic, Master and Quick rules.

Usage: ludo-zorvi [OPTION]

Options:
  --help      show this help and exit
  --version   show the version and exit
)";

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "ludo-zorvi: expected at most one option. Run 'ludo-zorvi --help'.\n");
        return 2;
    }
    const std::string_view option = argc == 2 ? argv[1] : "--help";
    if (option == "--help" || option == "-h") {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (option == "--version") {
        std::puts("ludo-zorvi " LUDO_VERSION);
        return 0;
    }
    std::fprintf(stderr,
                 "ludo-zorvi: unknown option '%s'. Run 'ludo-zorvi --help' for the options.\n",
                 argv[1]);
    return 2;
}
