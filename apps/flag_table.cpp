/*
 * Turns argv into the flags a program was given, a request for help or the version, or a one-line
 * refusal. readFlags passes the work to Reader, which alone fills GivenFlags and stops at the
 * first word that settles the outcome. The names and values kept are views of the table's and
 * argv's characters, so those must outlive the GivenFlags.
 */
#include "apps/flag_table.h"

#include "apps/flag_values.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace flag_table {

std::optional<std::string_view> GivenFlags::value(std::string_view name) const {
    const auto it = std::find_if(given_.begin(), given_.end(),
                                 [name](const auto& flag) { return flag.first == name; });
    if (it == given_.end())
        return std::nullopt;
    return it->second;
}

bool GivenFlags::has(std::string_view name) const {
    return value(name).has_value();
}

class Reader {
  public:
    static Reading read(int argc, const char* const* argv, std::span<const Flag> table) {
        GivenFlags flags;
        for (int i = 1; i < argc; ++i) {
            const std::string_view word = argv[i];
            if (word == "--help" || word == "-h")
                return HelpAsked{};
            const auto flag = std::find_if(table.begin(), table.end(),
                                           [word](const Flag& f) { return f.name == word; });
            if (flag == table.end())
                return "unknown argument " + flag_values::quoted(word);
            if (flag->kind == Kind::Version)
                return VersionAsked{};
            if (flags.has(flag->name))
                return std::string(flag->name) + " is given twice";
            // Stays empty for a switch, so value() returns an empty view for a given switch and
            // nullopt for one left out.
            std::string_view value;
            if (flag->kind == Kind::Value) {
                if (i + 1 == argc)
                    return std::string(flag->name) + " needs a value";
                // The next word is taken without a look at it: "--data --help" gives --data the
                // value "--help". The ++i keeps the loop from reading it again as a flag.
                value = argv[++i];
            }
            flags.given_.emplace_back(flag->name, value);
        }
        return flags;
    }
};

Reading readFlags(int argc, const char* const* argv, std::span<const Flag> table) {
    return Reader::read(argc, argv, table);
}

void exitRefusing(std::string_view program, std::string_view problem) {
    std::cerr << program << ": " << problem << " (see " << program << " --help)\n";
    std::exit(2);
}

GivenFlags readFlagsOrExit(int argc, const char* const* argv, std::span<const Flag> table,
                           std::string_view program, std::string_view usage) {
    Reading reading = readFlags(argc, argv, table);
    if (auto* given = std::get_if<GivenFlags>(&reading))
        return std::move(*given);
    // Past this branch only HelpAsked and VersionAsked remain, and both print the usage and exit
    // 0.
    if (const auto* problem = std::get_if<std::string>(&reading))
        exitRefusing(program, *problem);
    std::cout << usage;
    std::exit(0);
}

} // namespace flag_table
