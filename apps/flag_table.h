#pragma once

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// Reading a program's command line against its table of flags. Every flag is "--name VALUE"
// or a switch "--name", each given at most once; --help (or -h), and --version where the
// table has it, end the reading. What the values mean is the program's to check.
namespace flag_table {

enum class Kind { Value, Switch, Version };

struct Flag {
    std::string_view name;
    Kind kind = Kind::Value;
};

// The flags of a command line that the table accepted.
class GivenFlags {
  public:
    // The value after `name`; nothing when it was left out.
    std::optional<std::string_view> value(std::string_view name) const;
    // Whether `name` was given, a switch or with a value.
    bool has(std::string_view name) const;

  private:
    friend class Reader;
    std::vector<std::pair<std::string_view, std::string_view>> given_;
};

struct HelpAsked {};
struct VersionAsked {};

// What the command line asks for, or what is wrong with it: one line for the user.
using Reading = std::variant<GivenFlags, HelpAsked, VersionAsked, std::string>;

Reading readFlags(int argc, const char* const* argv, std::span<const Flag> table);

// A reading that holds no flags (help or the version asked, or a refusal) as a program's own
// result, which holds HelpAsked, the refusal's text and, for a program with --version,
// VersionAsked.
template <typename Parsed> Parsed otherwise(const Reading& reading) {
    return std::visit(
        [](const auto& outcome) -> Parsed {
            if constexpr (std::is_constructible_v<Parsed, decltype(outcome)>)
                return outcome;
            else // the flags themselves, or the version from a table without --version
                std::abort();
        },
        reading);
}

// For a program that ends at once on --help or a malformed line: prints `usage` on standard
// output and exits 0, or prints "<program>: <problem> (see <program> --help)" on standard
// error and exits 2.
GivenFlags readFlagsOrExit(int argc, const char* const* argv, std::span<const Flag> table,
                           std::string_view program, std::string_view usage);

} // namespace flag_table
