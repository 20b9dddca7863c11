#pragma once

#include "platform/room_client.h"

#include "engine/behaviour.h"
#include "engine/routine.h"

#include <cstdint>
#include <string>
#include <string_view>

// The long-lived controller of the player backend: created with the login scene, it stays
// across scene loads until the user is switched, and registers itself as
// GameManager.playfabManager. These are its player-data operations; all of them work on the
// signed-in player's own record held by GameManager.
class PlayFabManager : public engine::Behaviour {
  public:
    // The signed-in player's backend id.
    std::string PlayFabId;
    // Progress of the room connection: its master server reached, its lobby joined.
    bool isInMaster = false;
    bool isInLobby = false;
    // This client created the room it is in.
    bool roomOwner = false;

    // Loads the own record, then enters the menu once the room lobby is joined. A failure is
    // logged and leaves the loading screen in place.
    void getPlayerDataRequest();
    // Adds `count` (negative to subtract) to the coin balance. A sum beyond the 32-bit range the
    // balance is stored in is written as the nearest value inside it.
    void addCoinsRequest(int count);
    // Records that quick-chat pack `index`, or emoji pack `index`, has been bought.
    void updateBoughtChats(int index);
    void UpdateBoughtEmojis(int index);
    // Writes the data a new account starts with; `fb` for one made through the social network.
    void setInitNewAccountData(bool fb);
    // Seeds the account `id` when this game has not seeded it yet; a failed check is ignored.
    void CheckIfFirstTitleLogin(const std::string& id, bool fb);
    // Checks every 0.1 s until the room lobby is joined, then loads "MenuScene".
    engine::Routine loadSceneMenu();
    // Loads the match scene unless it is loading or loaded already.
    void LoadGameScene();
    // The room's events this controller acts on, for the whole run: a match starting and a
    // client ready to play.
    void OnEvent(std::uint8_t code, const RoomContent& content, int senderActor);

  protected:
    void Awake() override;

  private:
    void recordBoughtPack(std::string_view key, const std::string& list, int index);
};
