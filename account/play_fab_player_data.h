#pragma once

#include "account/play_fab_part.h"
#include "core/player_data.h"

#include <functional>
#include <string>
#include <string_view>

// The player-data operations of the backend controller. They work on the signed-in player's
// own record held by GameManager: every change is written at once and sent without waiting.
class PlayFabPlayerData : public PlayFabPart {
  public:
    using PlayFabPart::PlayFabPart;

    // Loads the record of `id` as the own record, then calls `loaded`. A failure is logged.
    void getPlayerDataRequest(const std::string& id, std::function<void()> loaded);
    // Adds `count` (negative to subtract) to the coin balance and shows it on the menu's coin
    // counter. A sum beyond the 32-bit range the balance is stored in is written as the nearest
    // value inside it.
    void addCoinsRequest(int count);
    // The write of the balance plus `count`, kept in range the same way, for an update that
    // carries other entries with it; showBalance() afterwards.
    UserDataUpdate coinsAdded(int count);
    // The menu's coin counter shows the balance of the own record.
    static void showBalance();
    // Records that quick-chat pack `index`, or emoji pack `index`, has been bought.
    void updateBoughtChats(int index);
    void UpdateBoughtEmojis(int index);
    // Writes the data a new account starts with; `fb` for one made through the social network.
    void setInitNewAccountData(bool fb);
    // Seeds the account `id` when this game has not seeded it yet; a failed check is ignored.
    void CheckIfFirstTitleLogin(const std::string& id, bool fb);

  private:
    void recordBoughtPack(std::string_view key, const std::string& list, int index);
};
