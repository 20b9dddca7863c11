#pragma once

#include "core/picture.h"
#include "core/player_data.h"

#include "engine/element.h"
#include "engine/lifetime.h"

#include <memory>
#include <string>
#include <vector>

// One seat of a match. Held by std::shared_ptr; a backend answer that arrives after the seat
// is gone is dropped.
class PlayerObject {
  public:
    // A seat whose id contains "_BOT" is a computer player with invented statistics; any other
    // seat asks the backend of the current App for its player's data.
    PlayerObject(std::string name, std::string id, Picture avatar);
    PlayerObject(const PlayerObject&) = delete;
    PlayerObject& operator=(const PlayerObject&) = delete;

    // Replaces `data` with the backend's record of `playerId` once it answers.
    void getPlayerDataRequest(const std::string& playerId);

    std::string name;
    std::string id;
    Picture avatar;
    bool isBot = false;
    std::shared_ptr<MyPlayerData> data; // null until loaded
    int PhotonId = 0;                   // the room service's actor number; 0 until known

    engine::Ref<engine::Element> dice;
    std::vector<engine::Ref<engine::Element>> pawns;
    engine::Ref<engine::Element> homeLockObjects;
    // Set by the seat's first capture; consulted only under the capture-before-home rule.
    bool canEnterHome = false;
    int finishedPawns = 0;
    engine::Ref<engine::Element> timer;
    engine::Ref<engine::Element> AvatarObject;
    engine::Ref<engine::Element> ChatBubble;
    engine::Ref<engine::Element> ChatBubbleText;
    engine::Ref<engine::Element> ChatbubbleImage;
    engine::Ref<engine::Element> micButton;
    engine::Ref<engine::Element> micImage;

  private:
    engine::Lifetime lifetime_;
};
