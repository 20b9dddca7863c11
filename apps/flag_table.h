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

// Reads the command line against `table` as a program's own result: the flags given go to
// `interpret`; help, the version and a refusal stand as they are, Parsed holding HelpAsked,
// the refusal's text and, for a program whose table has --version, VersionAsked.
template <typename Parsed, typename Interpret>
Parsed readInto(int argc, const char* const* argv, std::span<const Flag> table,
                Interpret interpret) {
    const Reading reading = readFlags(argc, argv, table);
    return std::visit(
        [&](const auto& outcome) -> Parsed {
            using Outcome = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<Outcome, GivenFlags>)
                return interpret(outcome);
            else if constexpr (std::is_constructible_v<Parsed, Outcome>)
                return outcome;
            else // the version, which a table without --version never yields
                std::abort();
        },
        reading);
}

// Prints "<program>: <problem> (see <program> --help)" on standard error and exits 2.
[[noreturn]] void exitRefusing(std::string_view program, std::string_view problem);

// For a program that ends at once on --help or a malformed line: prints `usage` on standard
// output and exits 0, or refuses the line as exitRefusing does.
GivenFlags readFlagsOrExit(int argc, const char* const* argv, std::span<const Flag> table,
                           std::string_view program, std::string_view usage);

} // namespace flag_table
