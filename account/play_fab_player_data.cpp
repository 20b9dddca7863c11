/*
 * Turns changes to the signed-in player's data into updates of the one record held in GameManager.
 * getPlayerDataRequest puts a freshly read record there; coins, purchases and the starting data
 * then go through its UpdateUserData as pairs of key and text. The record has to be set before
 * those calls, since its pointer is dereferenced directly.
 */
#include "account/play_fab_player_data.h"

#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/screen_refs.h"
#include "platform/backend_client.h"

#include "engine/log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace {

MyPlayerData& ownRecord() {
    return *GameManager::Instance().myPlayerData;
}

} // namespace

// The new record is in place before `loaded` runs, so the callback can already read it. After an
// error `loaded` is not called.
void PlayFabPlayerData::getPlayerDataRequest(const std::string& id, std::function<void()> loaded) {
    app().service<BackendClient>().GetUserData(
        id, lifetime().guard([loaded = std::move(loaded)](const UserData& record) {
            GameManager::Instance().myPlayerData = std::make_shared<MyPlayerData>(record, true);
            loaded();
        }),
        lifetime().guard([](const BackendError& error) {
            engine::Debug::Log("Data updated error " + error.message);
        }));
}

UserDataUpdate PlayFabPlayerData::coinsAdded(int count) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Summed in 64 bits so the addition itself cannot overflow: 2147483600 plus 100 gives
    // 2147483700, which is then written as 2147483647.
    const std::int64_t sum = std::int64_t{ownRecord().GetCoins()} + count;
    const std::int64_t kept = std::clamp<std::int64_t>(sum, Limits::min(), Limits::max());
    if (kept != sum)
        engine::Debug::LogWarning("The coin balance would be " + std::to_string(sum) +
                                  ", beyond what a balance can hold; " + std::to_string(kept) +
                                  " was written instead.");
    return {{std::string(MyPlayerData::CoinsKey), std::to_string(kept)}};
}

void PlayFabPlayerData::addCoinsRequest(int count) {
    ownRecord().UpdateUserData(coinsAdded(count));
    showBalance();
}

void PlayFabPlayerData::showBalance() {
    const GameManager& game = GameManager::Instance();
    screen_refs::setText(game.coinsTextMenu, std::to_string(game.myPlayerData->GetCoins()));
}

void PlayFabPlayerData::updateBoughtChats(int index) {
    recordBoughtPack(MyPlayerData::ChatsKey, ownRecord().GetChats(), index);
}

void PlayFabPlayerData::UpdateBoughtEmojis(int index) {
    recordBoughtPack(MyPlayerData::EmojiKey, ownRecord().GetEmoji(), index);
}

// The list is one growing text: the new entry is appended to the current value and the whole text
// is written back. The same pack recorded twice is listed twice.
void PlayFabPlayerData::recordBoughtPack(std::string_view key, const std::string& list, int index) {
    // An entry is never removed, so a pack that cannot exist must not be written.
    if (index < 0) {
        engine::Debug::LogError("Pack " + std::to_string(index) + " for \"" + std::string(key) +
                                "\" does not exist; the purchase was not recorded.");
        return;
    }
    ownRecord().UpdateUserData({{std::string(key), list + packListEntry(index)}});
}

void PlayFabPlayerData::setInitNewAccountData(bool fb) {
    const UserDataEntries seed = MyPlayerData::InitialUserData(fb);
    ownRecord().UpdateUserData(UserDataUpdate(seed.begin(), seed.end()));
}

// The key's presence marks a seeded account, whatever its value. Seeding writes to the own record
// in GameManager, so `id` has to be the signed-in player's.
void PlayFabPlayerData::CheckIfFirstTitleLogin(const std::string& id, bool fb) {
    app().service<BackendClient>().GetUserData(
        id, lifetime().guard([this, fb](const UserData& stored) {
            if (!stored.contains(std::string(MyPlayerData::TitleFirstLoginKey)))
                setInitNewAccountData(fb);
        }),
        // The account stays unseeded until a later sign-in checks again.
        [](const BackendError&) {});
}
