/*
 * Runs the wait between asking for a match and playing it. reset() clears the seats for a new wait
 * and arms the long-wait message; after that the room side reports through the overridden methods,
 * while the player's buttons act through PlayFabManager, which is looked up on each use and
 * skipped when absent. Two delayed calls can be pending, the cancel decision and the long-wait
 * message: each is cancelled before it is armed again, and closeScreen() drops both. The
 * keep-alive time of the room connection is switched along with the state of the wait.
 */
#include "ui/control_avatars.h"

#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "platform/clipboard.h"
#include "platform/room_client.h"
#include "ui/store_links.h"

#include "engine/app.h"
#include "engine/log.h"

#include <algorithm>
#include <optional>

namespace {

// Seconds between pressing cancel in a public wait and deciding whether to leave; an opponent who
// arrives in that time keeps the match.
constexpr double kCancelDelay = 3.0;
// Has to equal the length of the PerSlot arrays in the header, since the loops and validSlot()
// index them by it.
constexpr int kSlots = 3;

using screen_refs::setShown;

// JoinedByID counts only together with the Private type, so a value left over from an earlier
// private game does not affect a public one.
bool isPrivateCreator(const GameManager& game) {
    return game.type == MyGameType::Private && !game.JoinedByID;
}

} // namespace

void ControlAvatars::Awake() {
    GameManager& game = GameManager::Instance();
    game.controlAvatars = this;
    if (PlayFabManager* playFab = manager())
        playFab->rooms.screen = this;
}

// The pointer is cleared only while it still names this screen, so a screen that registered later
// is not unhooked by the end of an older one.
void ControlAvatars::OnDestroy() {
    // The room side outlives the menu: it must never call a screen that is gone.
    if (PlayFabManager* playFab = manager(); playFab && playFab->rooms.screen == this)
        playFab->rooms.screen = nullptr;
}

void ControlAvatars::OnApplicationPause(bool paused) {
    engine::Debug::Log(paused ? "Application pause" : "Application resume");
}

PlayFabManager* ControlAvatars::manager() const {
    return GameManager::Instance().playfabManager.get();
}

RoomClient* ControlAvatars::room() const {
    return app().findService<RoomClient>();
}

void ControlAvatars::keepAlive(double seconds) {
    if (RoomClient* client = room())
        client->setKeepAliveInBackground(seconds);
}

// Slots 0 to 2 are valid; -1 or 3 is refused. The index comes from the room side, so it is checked
// before it reaches the fixed-size arrays.
bool ControlAvatars::validSlot(int index) {
    return index >= 0 && index < kSlots;
}

// Reads type and JoinedByID from GameManager, so both must be settled before the call. The canvas
// is shown only after the seats and buttons have been set.
void ControlAvatars::reset() {
    GameManager& game = GameManager::Instance();
    const bool creator = isPrivateCreator(game);
    setPrivateStartEnabled(false);
    if (creator) {
        engine::Debug::Log("Timeout infinity");
        keepAlive(StaticStrings::photonDisconnectTimeoutLong);
    } else {
        engine::Debug::Log("Timeout 0.2s");
        keepAlive(StaticStrings::photonDisconnectTimeout);
    }
    // TwoPlayer gives 2 in either setting; FourPlayer or Private gives 4 with four-player mode
    // enabled and 2 without it.
    game.requiredPlayers =
        game.type == MyGameType::TwoPlayer ? 2 : (StaticStrings::isFourPlayerModeEnabled ? 4 : 2);
    setShown(RoomIDObject, creator);
    // Only the room's creator starts a private match.
    setShown(startButtonPrivate, creator);
    // A placeholder until updateRoomID() brings the real code.
    if (creator)
        screen_refs::setText(RoomIDText, "Fetching...");
    setShown(CancelButton, false);
    for (int slot = 0; slot < kSlots; ++slot) {
        setShown(InviteToJoinButtons[slot], creator);
        setShown(OppoAvatar[slot], false);
    }
    // The loop above gave a private creator an invite button on all three slots. With four-player
    // mode off only slot 0 can be filled, so slots 1 and 2 are hidden again.
    if (!StaticStrings::isFourPlayerModeEnabled)
        for (int slot = 1; slot < kSlots; ++slot) {
            setShown(OppoAvatar[slot], false);
            setShown(InviteToJoinButtons[slot], false);
        }
    setShown(matchPlayersCanvas, true);
    // Two required players leave a single bar, for slot 0; four show all three.
    for (int slot = 0; slot < kSlots; ++slot)
        setShown(OppoProgressBar[slot], slot == 0 || game.requiredPlayers > 2);
    // A cancel of an earlier public wait hid its control; every public wait offers it again.
    setShown(cancelGameButton, game.type != MyGameType::Private);
    // A message call left from the previous wait would otherwise fire early in this one: armed 20
    // seconds ago with a 30-second delay, it would show after 10.
    CancelInvoke(LongTimeMessageCall);
    hideLongTimeMessage();
    Invoke(LongTimeMessageCall, longWaitSeconds, [this] { showLongTimeMessage(); });
}

// The seat is drawn only for a valid slot and an id already listed in opponentsIDs, so the caller
// has to fill the opponent's id, name and picture first. PlayFabManager is told of the arrival
// even when nothing is drawn.
void ControlAvatars::PlayerJoined(int index, const std::string& id) {
    GameManager& game = GameManager::Instance();
    const auto& ids = game.opponentsIDs;
    if (validSlot(index) && std::find(ids.begin(), ids.end(), id) != ids.end()) {
        if (engine::AudioSource* sound = playerJoin.get())
            sound->Play();
        setShown(InviteToJoinButtons[index], false);
        setShown(OppoAvatar[index], true);
        const Picture& picture = game.opponentsAvatars[static_cast<std::size_t>(index)];
        // With no picture the seat's image is left as it was.
        if (!picture.empty())
            screen_refs::setPicture(OppoAvatarImage[index], picture);
        screen_refs::setText(OppoName[index], game.opponentsNames[static_cast<std::size_t>(index)]);
    }
    if (PlayFabManager* playFab = manager())
        playFab->onPlayerJoined(index, id);
}

void ControlAvatars::PlayerDisconnected(int index) {
    GameManager& game = GameManager::Instance();
    if (engine::AudioSource* sound = playerLeft.get())
        sound->Play();
    // Told before the log line below, because the counting is the manager's work.
    if (PlayFabManager* playFab = manager())
        playFab->onPlayerDisconnected(index);
    if (validSlot(index)) {
        // Only the creator of a private room can invite, so only there does the freed seat get its
        // invite button back.
        if (isPrivateCreator(game))
            setShown(InviteToJoinButtons[index], true);
        setShown(OppoAvatar[index], false);
    }
    engine::Debug::Log("Current players count: " + std::to_string(game.currentPlayersCount));
}

// reset() hides this button for every wait. Public waits have cancelGameButton instead, so they
// ignore the call.
void ControlAvatars::setCancelButton() {
    if (GameManager::Instance().type == MyGameType::Private)
        setShown(CancelButton, true);
}

// The id is kept in GameManager and also put on screen, where ShareCode() reads it back from the
// text element.
void ControlAvatars::updateRoomID(const std::string& id) {
    GameManager::Instance().privateRoomID = id;
    screen_refs::setText(RoomIDText, id);
}

void ControlAvatars::ShowJoinFailed(const std::string& error) {
    engine::Debug::Log("Failed to join the room: " + error);
    setShown(FailedToJoinRoomWindow, true);
}

void ControlAvatars::setPrivateStartEnabled(bool enabled) {
    screen_refs::setUsable(startButtonPrivate, enabled);
}

// Builds the first message, the code, a blank line, then the second message and the store link.
// The outcome goes to the notice either way, so a player whose copy failed knows to pass the code
// on by hand.
void ControlAvatars::ShareCode() {
    const engine::Element* code = RoomIDText.get();
    const std::string text = std::string(StaticStrings::SharePrivateLinkMessage) + " " +
                             (code ? code->text() : std::string()) + "\n\n" +
                             std::string(StaticStrings::SharePrivateLinkMessage2) + " " +
                             storePageLink();
    auto* clipboard = app().findService<Clipboard>();
    // An empty optional means the copy worked; a value is the reason it did not. A missing
    // clipboard service is turned into such a reason, so both failures take the same path below.
    std::optional<std::string> problem =
        clipboard ? clipboard->copy(text)
                  : std::optional<std::string>("this device has no clipboard the game can use");
    if (problem)
        engine::Debug::LogWarning("The text was not copied: " + *problem + ".");
    if (Notice* shown = notice.get())
        shown->show(problem ? "The code could not be copied: " + *problem +
                                  ". Tell your friends the code shown here."
                            : std::string("Copied to the clipboard: the room code and the link to "
                                          "the game. Paste it to your friends."));
}

void ControlAvatars::StartGamePrivate() {
    if (PlayFabManager* playFab = manager())
        playFab->StartGame();
}

void ControlAvatars::CancelWaitingForPlayer() {
    leaveRoom();
    // Out of every wait the connection keeps alive in the background as at the start.
    keepAlive(StaticStrings::photonDisconnectTimeoutLong);
}

// Cancelling a public wait is a delayed decision, not an immediate exit: the control disappears at
// once, and the room is looked at when the delay ends.
void ControlAvatars::cancelMatching() {
    setShown(cancelGameButton, false);
    CancelInvoke(CancelMatchingCall);
    Invoke(CancelMatchingCall, kCancelDelay, [this] {
        RoomClient* client = room();
        // Evaluated when the delay has passed, not when the button was pressed. Players() includes
        // this player, hence the minus one: two in the room give 1 and the match goes on, one
        // gives 0 and the wait ends. Being in no room also counts as 0.
        const bool inRoom = client && client->InRoom();
        const int others = inRoom ? static_cast<int>(client->Players().size()) - 1 : 0;
        engine::Debug::Log("Length: " + std::to_string(others));
        if (others > 0)
            return;
        // Runs even when no room has been entered, since leaving also drops the pending bots and
        // start of this wait.
        leaveRoom();
        setShown(matchPlayersCanvas, false);
        keepAlive(StaticStrings::photonDisconnectTimeoutLong);
        engine::Debug::Log("Timeout 2");
    });
}

// Without the first cancel, a press on cancel shortly before the screen closes could still leave
// the room afterwards.
void ControlAvatars::closeScreen() {
    CancelInvoke(CancelMatchingCall);
    CancelInvoke(LongTimeMessageCall);
    hideLongTimeMessage();
    setShown(matchPlayersCanvas, false);
}

void ControlAvatars::leaveRoom() {
    if (PlayFabManager* playFab = manager())
        playFab->leaveRoom();
}

// The delayed call can outlast the wait, for example when cancelMatching() hides the canvas
// without cancelling it, so the message shows only while the canvas is really visible.
void ControlAvatars::showLongTimeMessage() {
    if (const engine::Element* canvas = matchPlayersCanvas.get();
        canvas && canvas->activeInHierarchy())
        setShown(longTimeMessage, true);
}

void ControlAvatars::hideLongTimeMessage() {
    setShown(longTimeMessage, false);
}
