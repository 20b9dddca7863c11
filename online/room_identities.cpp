/*
 * Builds and reads the properties of a room, and draws private codes and computer players. The bot
 * script and first player that publicRoomProperties stores are read back by roomBotScript and
 * roomFirstPlayer under the same property names. Both readers cope with a property that is absent
 * or of another type.
 */
#include "online/room_identities.h"

#include <algorithm>

#include <variant>

std::string matchKey(MyGameMode mode, MyGameType type, int stake) {
    return std::string(gameModeName(mode)) + std::string(gameTypeName(type)) +
           std::to_string(stake);
}

RoomProperties publicRoomProperties(const std::string& key, const std::string& botScript,
                                    std::int32_t firstPlayer) {
    return {{kMatchKeyProperty, key},
            {kBotScriptProperty, botScript},
            {kFirstPlayerProperty, firstPlayer}};
}

std::vector<std::string> publicLobbyProperties() {
    return {kMatchKeyProperty, kVersionProperty};
}

// Nothing is also the answer when extractBotMoves refuses the text.
std::optional<BotScript> roomBotScript(const RoomProperties& properties) {
    if (const auto found = properties.find(kBotScriptProperty); found != properties.end())
        if (const auto* script = std::get_if<std::string>(&found->second))
            return extractBotMoves(*script);
    return std::nullopt;
}

// A caller cannot tell the fallback 0 from a stored 0.
std::int32_t roomFirstPlayer(const RoomProperties& properties) {
    if (const auto found = properties.find(kFirstPlayerProperty); found != properties.end())
        if (const auto* first = std::get_if<std::int32_t>(&found->second))
            return *first;
    return 0;
}

namespace {
constexpr std::size_t kPrivateCodeDigits = 8;
} // namespace

// Drawn digit by digit as text, so leading zeros survive and the length is the one isPrivateCode
// demands.
std::string drawPrivateCode(engine::Random& random) {
    std::string code;
    for (std::size_t digit = 0; digit < kPrivateCodeDigits; ++digit)
        code += static_cast<char>('0' + random.rangeInclusive(0, 9));
    return code;
}

bool isPrivateCode(std::string_view text) {
    return text.size() == kPrivateCodeDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

BotIdentity drawBot(int slot, engine::Random& random, const std::vector<Picture>& avatars) {
    BotIdentity bot;
    bot.id = botId(slot);
    bot.name = "Guest" + std::to_string(random.rangeInclusive(100000, 999998));
    // The last picture is never drawn: five avatars give an index from 0 to 3. With fewer than two
    // the range would be empty, and the bot keeps its default picture.
    if (avatars.size() >= 2)
        bot.picture = avatars[static_cast<std::size_t>(
            random.rangeInclusive(0, static_cast<int>(avatars.size()) - 2))];
    return bot;
}
