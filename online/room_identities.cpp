#include "online/room_identities.h"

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

std::optional<BotScript> roomBotScript(const RoomProperties& properties) {
    if (const auto found = properties.find(kBotScriptProperty); found != properties.end())
        if (const auto* script = std::get_if<std::string>(&found->second))
            return extractBotMoves(*script);
    return std::nullopt;
}

std::int32_t roomFirstPlayer(const RoomProperties& properties) {
    if (const auto found = properties.find(kFirstPlayerProperty); found != properties.end())
        if (const auto* first = std::get_if<std::int32_t>(&found->second))
            return *first;
    return 0;
}

std::string drawPrivateCode(engine::Random& random) {
    std::string code;
    for (int digit = 0; digit < 8; ++digit)
        code += static_cast<char>('0' + random.rangeInclusive(0, 9));
    return code;
}

BotIdentity drawBot(int slot, engine::Random& random, const std::vector<Picture>& avatars) {
    BotIdentity bot;
    bot.id = botId(slot);
    bot.name = "Guest" + std::to_string(random.rangeInclusive(100000, 999998));
    if (avatars.size() >= 2)
        bot.picture = avatars[static_cast<std::size_t>(
            random.rangeInclusive(0, static_cast<int>(avatars.size()) - 2))];
    return bot;
}
