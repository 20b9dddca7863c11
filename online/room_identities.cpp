#include "online/room_identities.h"

std::string matchKey(MyGameMode mode, MyGameType type, int stake) {
    return std::string(gameModeName(mode)) + std::string(gameTypeName(type)) +
           std::to_string(stake);
}

std::string drawPrivateCode(engine::Random& random) {
    std::string code;
    for (int digit = 0; digit < 8; ++digit)
        code += static_cast<char>('0' + random.rangeInclusive(0, 9));
    return code;
}

BotIdentity drawBot(int slot, engine::Random& random, const std::vector<Picture>& avatars) {
    BotIdentity bot;
    bot.id = "_BOT" + std::to_string(slot);
    bot.name = "Guest" + std::to_string(random.rangeInclusive(100000, 999998));
    if (avatars.size() >= 2)
        bot.picture = avatars[static_cast<std::size_t>(
            random.rangeInclusive(0, static_cast<int>(avatars.size()) - 2))];
    return bot;
}
