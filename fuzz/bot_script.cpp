// The reader of the computer players' script, given any text: a script it takes has as many
// throws as delays, throws 1 to 6 and delays from 0 to the bound; written again with the
// shortest digits of each delay, it reads back the same. A refused script leaves one log line.
#include "online/bot_script.h"
#include "engine/app.h"
#include "fuzz/fuzz_check.h"

#include <charconv>

namespace {

// The game reads scripts inside a running App, whose log takes the refusals.
engine::App& app() {
    static engine::App made(engine::AppConfig{"fuzz", 1, {}, {}});
    static const engine::App::Scope scope(made);
    return made;
}

std::string written(const BotScript& script) {
    std::string text;
    for (std::size_t i = 0; i < script.throws.size(); ++i)
        text += (i > 0 ? "," : "") + std::to_string(script.throws[i]);
    text += ';';
    for (std::size_t i = 0; i < script.delays.size(); ++i) {
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, script.delays[i],
                                       std::chars_format::fixed)
                             .ptr;
        text += (i > 0 ? "," : "") + std::string(digits, end);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    engine::Log& log = app().log();
    const std::uint64_t linesBefore = log.writtenCount();
    const std::optional<BotScript> script = extractBotMoves(input);
    // Lines kept from one input to the next would look like a leak, checked at great cost.
    log.clear();
    if (!script) {
        fuzz::check(log.writtenCount() == linesBefore + 1, "a refusal leaves one log line", input);
        return 0;
    }
    fuzz::check(log.writtenCount() == linesBefore, "a script taken leaves no log line", input);
    fuzz::check(input.size() <= kMaxBotScriptText, "a script is bounded");
    fuzz::check(!script->throws.empty() && script->throws.size() == script->delays.size(),
                "as many throws as delays", input);
    for (const int value : script->throws)
        fuzz::check(value >= 1 && value <= 6, "a throw is 1 to 6", input);
    for (const float delay : script->delays)
        fuzz::check(delay >= 0 && delay <= kMaxBotDelay, "a delay lies in its bounds", input);
    const std::string text = written(*script);
    const std::optional<BotScript> again = extractBotMoves(text);
    fuzz::check(again && again->throws == script->throws && again->delays == script->delays,
                "a script written again reads back the same", text);
    return 0;
}
