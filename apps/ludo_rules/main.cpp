// ludo-rules: what one throw allows in a position, as JSON.

#include "apps/flag_table.h"
#include "board/position_text.h"
#include "board/rules_report.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    R"(Usage: ludo-rules --position TEXT --throw N

Prints one JSON object on one line: the pawns the throw N (1 to 6) lets the seat to move
move, each one's bot score, the move made without a choice if there is one, and for each
movable pawn the position once the move has fully arrived (captures, blockades, home), with
whether the seat throws again or has finished. A third 6 in a row moves nothing and ends the
turn.

  --position TEXT   the board and the turn, e.g.
                    "classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 -1 | s1 c0 f0: -1 -1 -1 -1"
                    (the format is described in docs/POSITION.md)
  --throw N         the number thrown, 1 to 6
  --help            shows this text

Exit status: 0 with the report, 2 when an argument is missing or malformed.
)";

// Never returns, which is what lets main dereference each optional right after its check, without
// an else.
[[noreturn]] void refuse(const std::string& message) {
    flag_table::exitRefusing("ludo-rules", message);
}

} // namespace

int main(int argc, char** argv) {
    // Both default to Kind::Value. The table cannot mark a flag as required, so main checks that
    // each one was given; a "--throw" with no word after it is already refused by the reading.
    constexpr flag_table::Flag kFlags[] = {{"--position"}, {"--throw"}};
    const flag_table::GivenFlags given =
        flag_table::readFlagsOrExit(argc, argv, kFlags, "ludo-rules", kUsage);
    const std::optional<std::string_view> positionText = given.value("--position");
    const std::optional<std::string_view> throwText = given.value("--throw");
    if (!positionText)
        refuse("--position is missing");
    if (!throwText)
        refuse("--throw is missing");

    // The position is judged before the throw, so when both are malformed only the position's
    // problem is reported.
    const rules::PositionParse parsed = rules::parsePosition(*positionText);
    if (!parsed.position)
        refuse("--position: " + parsed.error);
    const std::optional<int> steps = rules::parseThrow(*throwText);
    if (!steps)
        refuse("--throw: expected one digit 1 to 6, not '" + std::string(throwText->substr(0, 40)) +
               "'");

    // Refusals go to standard error, so a caller reading standard output after a refusal finds it
    // empty rather than half a report.
    std::cout << rules::reportJson(rules::reportThrow(*parsed.position, *steps)) << '\n';
    return 0;
}
