#include "ui/enter_private_code_dialog_controller.h"

#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/screen_refs.h"
#include "online/room_identities.h"
#include "platform/room_client.h"
#include "ui/game_configration_controller.h"

#include "engine/app.h"
#include "engine/log.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The stake a listed private room asks for. The lobby's text comes from another client: one
// that is missing, malformed or negative asks for more than any balance, so nobody enters.
int stakeOf(const RoomInfo& room) {
    constexpr int kUnpayable = std::numeric_limits<std::int32_t>::max();
    const auto found = room.properties.find(kPrivateCoinsProperty);
    if (found == room.properties.end())
        return kUnpayable;
    const std::optional<std::int32_t> stake = parseInt32(found->second);
    if (!stake || *stake < 0) {
        engine::Debug::LogWarning("Private room " + room.name + " asks for the stake \"" +
                                  found->second + "\", which is not a stake; it is not joined.");
        return kUnpayable;
    }
    return *stake;
}

} // namespace

void EnterPrivateCodeDialogController::Awake() {
    if (engine::InputField* field = inputField.get())
        field->onValueChanged.AddListener([this](const std::string&) { onValueChanged(); });
}

void EnterPrivateCodeDialogController::OnEnable() {
    if (engine::InputField* field = inputField.get())
        field->setText("");
    screen_refs::setShown(confirmationText, false);
    screen_refs::setUsable(joinButton, false);
}

bool EnterPrivateCodeDialogController::codeComplete() const {
    const engine::InputField* field = inputField.get();
    return field && field->text().size() >= kCodeLength;
}

void EnterPrivateCodeDialogController::onValueChanged() {
    const bool complete = codeComplete();
    screen_refs::setShown(confirmationText, !complete);
    screen_refs::setUsable(joinButton, complete);
}

void EnterPrivateCodeDialogController::JoinByRoomID() {
    if (!codeComplete())
        return;
    const std::string code = inputField->text();
    GameManager& game = GameManager::Instance();
    const std::vector<RoomInfo>& rooms = game.rooms;
    engine::Debug::Log("Rooms count: " + std::to_string(rooms.size()));
    if (rooms.empty())
        engine::Debug::Log("no rooms!");
    const auto found = std::find_if(rooms.begin(), rooms.end(),
                                    [&code](const RoomInfo& room) { return room.name == code; });
    if (found == rooms.end()) {
        // The table choice stays as it was, so the play button still makes a room of its own.
        screen_refs::setShown(failedDialog, true);
        return;
    }
    const int tableStake = game.payoutCoins;
    game.JoinedByID = true;
    game.payoutCoins = stakeOf(*found);
    const bool joins = game.myPlayerData->GetCoins() >= game.payoutCoins;
    if (joins) {
        if (RoomClient* room = app().findService<RoomClient>())
            room->JoinRoom(found->name);
    }
    if (GameConfigrationController* configuration = GameConfiguration.get())
        configuration->startGame();
    if (joins)
        return;
    // Refused for the stake: the play button behind the dialog makes a room of its own again,
    // at the stake its screen shows.
    game.JoinedByID = false;
    game.payoutCoins = tableStake;
}
