/*
 * Builds a seat's player record. The seat's id decides the path: a computer seat gets random
 * statistics within the constructor, while any other seat starts a backend request and has a null
 * `data` until an answer arrives. Both paths fill the same shared pointer.
 */
#include "core/player_object.h"

#include "core/bot_id.h"

#include "engine/app.h"
#include "engine/log.h"

#include <functional>
#include <utility>

namespace {

// Plausible statistics for the player information window of a computer seat.
UserData inventedBotStatistics(engine::Random& random) {
    const auto entry = [](int value) {
        return UserDataRecord{std::to_string(value), 0, DataPermission::Public};
    };
    UserData data;
    data[std::string(MyPlayerData::GamesPlayedKey)] = entry(random.rangeInclusive(500, 999));
    data[std::string(MyPlayerData::TwoPlayerWinsKey)] = entry(random.rangeInclusive(1, 249));
    data[std::string(MyPlayerData::FourPlayerWinsKey)] = entry(random.rangeInclusive(1, 249));
    // Whole hundreds: 10000 to 49999 times 100 gives 1000000 to 4999900, which fits a 32-bit
    // integer.
    data[std::string(MyPlayerData::TotalEarningsKey)] =
        entry(random.rangeInclusive(10000, 49999) * 100);
    data[std::string(MyPlayerData::CoinsKey)] = entry(random.rangeInclusive(1, 9999) * 100);
    return data;
}

} // namespace

// `isBot` tests the member because the parameter has been moved from; this relies on `id` being
// declared before `isBot`.
PlayerObject::PlayerObject(std::string name, std::string id, Picture avatar)
    : name(std::move(name)), id(std::move(id)), avatar(std::move(avatar)),
      isBot(isBotId(this->id)) {
    if (isBot)
        data =
            std::make_shared<MyPlayerData>(inventedBotStatistics(engine::App::current().random()));
    else
        getPlayerDataRequest(this->id);
}

// A failure is only logged and leaves `data` as it was.
void PlayerObject::getPlayerDataRequest(const std::string& playerId) {
    engine::App::current().service<BackendClient>().GetUserData(
        playerId, lifetime_.guard([this](const UserData& loaded) {
            data = std::make_shared<MyPlayerData>(loaded);
        }),
        lifetime_.guard([](const BackendError& error) {
            engine::Debug::Log("Data updated error " + error.message);
        }));
}
