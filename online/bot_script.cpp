#include "online/bot_script.h"

#include "core/text_fields.h"
#include "engine/log.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr int kDelayDecimals = 3;
// Longer pieces are no script of ours; they are cut when shown in the log.
constexpr std::size_t kMaxPieceText = 16;

// Fixed notation, which to_chars writes with a period whatever the C locale says.
std::string delayText(double seconds) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds,
                                            std::chars_format::fixed, kDelayDecimals);
    return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

// A piece as the log shows it: cut short, and with control and non-ASCII bytes written as
// \xNN so that the refusal stays on one line.
std::string shown(std::string_view piece) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "'";
    for (const char c : piece.substr(0, kMaxPieceText)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xf];
        } else {
            text += c;
        }
    }
    return text + (piece.size() > kMaxPieceText ? "...'" : "'");
}

// Digits, optionally a period and more digits: what the generator writes, and nothing that
// from_chars would read beyond it (signs, exponents, "inf", "nan").
bool plainDecimal(std::string_view text) {
    if (text.empty() || text.size() > kMaxPieceText)
        return false;
    const std::size_t point = text.find('.');
    auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (point == std::string_view::npos)
        return digits(text);
    return digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

struct ScriptRead {
    BotScript script;
    std::string error; // empty when the script is whole
};

ScriptRead readScript(std::string_view data) {
    ScriptRead read;
    auto refuse = [&read](std::string why) {
        read.error = std::move(why);
        return read;
    };
    if (data.size() > kMaxBotScriptText)
        return refuse("the text is " + std::to_string(data.size()) +
                      " characters long, more than " + std::to_string(kMaxBotScriptText));
    const std::vector<std::string_view> parts = splitFields(data, ';');
    if (parts.size() != 2)
        return refuse("expected one ';' between the throws and the delays, found " +
                      std::to_string(parts.size() - 1));
    if (parts[0].empty() || parts[1].empty())
        return refuse(parts[0].empty() ? "there are no throws" : "there are no delays");

    const std::vector<std::string_view> throws = splitFields(parts[0], ',');
    for (std::size_t i = 0; i < throws.size(); ++i) {
        const std::string_view piece = throws[i];
        if (piece.size() != 1 || piece[0] < '1' || piece[0] > '6')
            return refuse("throw " + std::to_string(i) + " is " + shown(piece) +
                          ", not a digit 1 to 6");
        read.script.throws.push_back(piece[0] - '0');
    }
    const std::vector<std::string_view> delays = splitFields(parts[1], ',');
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const std::string_view piece = delays[i];
        float seconds = 0;
        if (!plainDecimal(piece) ||
            std::from_chars(piece.data(), piece.data() + piece.size(), seconds).ec != std::errc{})
            return refuse("delay " + std::to_string(i) + " is " + shown(piece) +
                          ", not a number of seconds such as 2.137");
        if (seconds > kMaxBotDelay)
            return refuse("delay " + std::to_string(i) + " is " + shown(piece) + " s, more than " +
                          delayText(kMaxBotDelay) + " s");
        read.script.delays.push_back(seconds);
    }
    // A throw is read at a position taken modulo the number of delays: fewer throws would be
    // read past their end. The generator writes as many of each.
    if (throws.size() != delays.size())
        return refuse("throws: " + std::to_string(throws.size()) + ", delays: " +
                      std::to_string(delays.size()) + "; both lists must be as long");
    return read;
}

} // namespace

std::string generateBotMoves(engine::Random& random, double playerTime) {
    std::string text;
    for (int i = 0; i < kBotScriptEntries; ++i) {
        if (i > 0)
            text += ',';
        text += static_cast<char>('0' + random.rangeInclusive(1, 6));
    }
    text += ';';
    const double lo = std::max(playerTime / 10, 1.5);
    const double hi = playerTime * 0.125;
    for (int i = 0; i < kBotScriptEntries; ++i) {
        if (i > 0)
            text += ',';
        text += delayText(random.rangeReal(lo, hi));
    }
    return text;
}

std::optional<BotScript> extractBotMoves(std::string_view data) {
    ScriptRead read = readScript(data);
    if (!read.error.empty()) {
        engine::Debug::LogWarning("Bot script refused: " + read.error +
                                  "; the previous script is kept");
        return std::nullopt;
    }
    return std::move(read.script);
}
