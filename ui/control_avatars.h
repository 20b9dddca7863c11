#pragma once

#include "account/matchmaking_screen.h"
#include "core/notice.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <array>
#include <string>

class PlayFabManager;
class RoomClient;

// The matchmaking screen: the opponent seats filling up, the private room's code with its share
// and start buttons, and the ways out of the wait. While it lives it is the room side's screen
// (GameManager.controlAvatars and PlayFabRooms::screen); it hands every arrival and departure
// back to PlayFabManager, which counts them.
class ControlAvatars : public engine::Behaviour, public MatchmakingScreen {
  public:
    using ElementRef = engine::Ref<engine::Element>;
    template <typename T> using PerSlot = std::array<T, 3>;

    // Scene content; the slots are the opponent slots of GameManager.
    engine::Ref<engine::AudioSource> playerJoin, playerLeft;
    ElementRef FailedToJoinRoomWindow;
    ElementRef CancelButton; // leaves a private room's wait
    ElementRef startButtonPrivate;
    ElementRef RoomIDObject, RoomIDText;
    PerSlot<ElementRef> OppoProgressBar;
    PerSlot<ElementRef> OppoAvatar;
    PerSlot<ElementRef> OppoAvatarImage;
    PerSlot<ElementRef> OppoName; // under the seat's avatar
    PerSlot<ElementRef> InviteToJoinButtons;
    ElementRef cancelGameButton; // leaves a public room's wait
    ElementRef matchPlayersCanvas;
    ElementRef longTimeMessage;
    engine::Ref<Notice> notice; // says what became of a share
    // How long a wait lasts before the long-wait message shows.
    double longWaitSeconds = 30.0;

    // Prepares the screen for a new wait and shows it.
    void reset();

    // What the room side reports.
    void PlayerJoined(int index, const std::string& id) override;
    void PlayerDisconnected(int index) override;
    void setCancelButton() override;
    void updateRoomID(const std::string& id) override;
    void ShowJoinFailed(const std::string& error) override;
    void setPrivateStartEnabled(bool enabled) override;
    void closeScreen() override;

    // The screen's controls. The share text goes on the clipboard.
    void ShareCode();
    void StartGamePrivate();
    void CancelWaitingForPlayer();
    void cancelMatching();
    void showLongTimeMessage();
    void hideLongTimeMessage();

    static constexpr const char* CancelMatchingCall = "cancelMatching";
    static constexpr const char* LongTimeMessageCall = "showLongTimeMessage";

  protected:
    void Awake() override;
    // Notes the app going to the background and coming back.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    PlayFabManager* manager() const;
    RoomClient* room() const;
    void keepAlive(double seconds);
    // Leaves the room, and drops the room side's pending bots and start with it: they belong to
    // the wait that ends here.
    void leaveRoom();
    static bool validSlot(int index);
};
