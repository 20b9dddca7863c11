#pragma once

#include "board/turn_interfaces.h"
#include "core/player_object.h"
#include "match/payout.h"
#include "online/event_content.h"
#include "platform/room_client.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/event.h"
#include "engine/lifetime.h"
#include "engine/types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class AddedFriendWindow;
class Notice;
class GameFinishWindowController;
class LudoBoard;
class PhotonChatListener2;
class PlayerAvatarController;
class PlayerInfoController;

// The controller of one match: it turns the room's players into seats in one order shared by
// every client, places them on the screen's corners, charges the stake, waits for every client
// to be ready, then owns the turn: whose it is, passing it on, skipping seats that finished or
// left, the finishing order, the prizes and the end of the match. Every client runs its own;
// they stay in step through the room's ordered events and the shared bot script.
class GameGUIController : public engine::Behaviour, public MatchTurn {
  public:
    static constexpr int kSlots = 4;
    template <typename T> using PerSlot = std::array<T, kSlots>;
    using ElementRef = engine::Ref<engine::Element>;

    // Scene content, one entry per corner slot (slot 0 is the local player's).
    PerSlot<ElementRef> Players;            // avatar panels, each with a PlayerAvatarController
    PerSlot<ElementRef> PlayersTimers;      // turn clocks, each with an UpdatePlayerTimer
    PerSlot<ElementRef> PlayersChatBubbles; // speech bubbles
    PerSlot<ElementRef> PlayersChatBubblesText;
    PerSlot<ElementRef> PlayersChatBubblesImage;
    PerSlot<ElementRef> micButtons;
    PerSlot<ElementRef> PlayersDices; // each with a GameDiceController
    PerSlot<ElementRef> HomeLockObjects;
    PerSlot<ElementRef> diceBackgrounds;
    // The avatar buttons: the other seats' open their player card.
    PerSlot<ElementRef> PlayersAvatarsButton;
    ElementRef ludoBoard; // the board's picture, turned with the colours
    // The board's model: its pawns are seated on the slots and tinted with their seat's colour.
    engine::Ref<LudoBoard> board;
    ElementRef firstPrizeText, secondPrizeText, firstPrizeObject, SecondPrizeObject;
    ElementRef TIPButtonObject, TIPObject;
    // The line over the board that explains the home lock; the question asked before leaving
    // a match under way, and its text.
    engine::Ref<Notice> notice;
    ElementRef LeaveConfirmWindow, LeaveConfirmText;
    engine::Ref<engine::AudioSource> WinSound, oppoTurnSource, myTurnSource;
    engine::Ref<GameFinishWindowController> finishWindow;
    // The player card, the window that tells how a friend addition went, and the dialog of a
    // friend request from another seat.
    engine::Ref<PlayerInfoController> playerInfo;
    engine::Ref<AddedFriendWindow> addedFriendWindow;
    engine::Ref<PhotonChatListener2> friendRequestDialog;
    std::vector<Picture> emojiSprites; // the emoji table; an emoji is sent as its index
    static constexpr const char* kBubbleState = "MessageBubbleAnimation";
    // Two seats: the opponent sits on the opposite corner. The side-by-side layout would put
    // the clients' boards out of step (see placeSeats), so it is not offered.
    static constexpr bool SecondPlayerOnDiagonal = true;
    engine::Color colorRed = engine::Color::rgb255(250, 12, 12);
    engine::Color colorBlue = engine::Color::rgb255(0, 86, 255);
    engine::Color colorYellow = engine::Color::rgb255(255, 163, 0);
    engine::Color colorGreen = engine::Color::rgb255(8, 174, 30);

    // The match as it stands.
    std::vector<std::shared_ptr<PlayerObject>> playerObjects; // the seats, sorted by id
    std::vector<std::string> PlayersIDs;                      // before sorting, local id first
    std::string myId; // the local player's id, given by whoever builds the scene
    int myIndex = 0;
    int currentPlayerIndex = 0;
    int ActivePlayersInRoom = 0;
    int requiredToStart = 0;
    bool AllPlayersReady = false;
    bool iFinished = false;
    bool FinishWindowActive = false;
    std::vector<std::shared_ptr<PlayerObject>> playersFinished;
    int firstPlacePrize = 0;
    int secondPlacePrize = 0;
    int colorTurn = 0; // r of the colour table, drawn at set-up
    std::string CurrentPlayerID;
    // The match ended because no seat still playing could move with any throw.
    bool frozenBoardEnded = false;
    // Told the seat index each time a turn is given (observers: the simulator, tests).
    engine::Event<int> onTurnGiven;
    // Told when the player leaves the match, as the room is left (the room layer's owner flag).
    engine::Event<> onLeaveGame;
    // Told the id of a player the backend has added to this player's friends from the match.
    engine::Event<const std::string&> onFriendAdded;

    // The turn.
    void SetTurn();
    void setCurrentPlayerIndex(int from);
    void SendFinishTurn() override;
    void BotDelay();
    int GetCurrentPlayerIndex() const override { return currentPlayerIndex; }
    void FinishedGame() override;
    void StartTimer();
    void StopTimers();
    void PauseTimers() override;
    void restartTimer() override;
    void PlayMyTurnSound() override;

    // Seats leaving and finishing.
    void setPlayerDisconnected(int seat);
    void CheckPlayersIfShouldFinishGame();
    void SetFinishGame(const std::string& id, bool me);
    void StopAndFinishGame();
    void ShowGameFinishWindow();

    // Buttons.
    void LeaveGame(bool finishWindow);
    void TIPButton();
    // The match's exit button: a player still in the match is asked first, since his stake is
    // lost; once placed, or with the results shown, he leaves at once.
    void ExitButton();
    void StayInMatch();
    // A tap on a home lock: what it means, again.
    void HomeLockButton();
    // An avatar of another seat: its player card, while the seat still plays.
    void ButtonClick(const std::string& id);
    // The card's add-friend button: the backend adds the seat of the card to this player's
    // friends, and the seat's player is asked to add this one (event 177). A computer seat is
    // answered as if added, with nothing sent.
    void AddFriendButtonClick();
    // The same for the seat of `id`: the small menu's add friend names its seat this way.
    void AddFriendButtonClick(const std::string& id);
    // The player the small menu offers as a friend: the first other human seat in the room's
    // actor order, still in the room. None offline, with only computer seats, or once the
    // others have left.
    std::optional<std::string> firstOtherHuman() const;

    // The room's events and departures (subscribed while the controller lives). An event is
    // applied only when the seat or id its content names is the sender's own.
    void OnEvent(std::uint8_t code, const RoomContent& content, int senderActor);
    void OnPlayerLeftRoom(const RoomPlayer& player);

    // Pawns of a departed seat wait for a walk to end before they go to their base.
    bool departedPawnsPending() const { return !clearingAtRest_.empty(); }

    // The seat with `id`, if any.
    std::optional<int> GetPlayerPosition(const std::string& id) const;
    // The corner slot of `seat` on this client.
    int slotOf(int seat) const;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void setUpMatch();
    void seatOfflineOpponents();
    void drawColours();
    void chargeStake();
    void buildSeats();
    void placeSeats();
    bool emptyCorner(int slot) const;
    void setPrizes();
    void countReadySeats();
    void waitForPlayersToStart();
    void endWithoutRoom();
    // Sends the pawns of departed `seat` to their base once no walk is under way.
    void clearPawnsAtRest(int seat);
    void clearLeftPawns();
    void SetMyTurn();
    void SetOpponentTurn();
    void BotTurn();
    void placeRemainingBot();
    void writePlacing(int place);
    bool boardFrozen() const;
    void endFrozenMatch();
    void raise(std::uint8_t code, const RoomContent& content);
    RoomClient* room() const;
    // The seat `senderActor` plays, when the room knows the actor and it holds a seat.
    std::optional<int> seatOfSender(int senderActor) const;
    PlayerAvatarController* statusOf(int seat) const;
    void forEachTimer(const std::function<void(engine::Element&)>& action);
    // Shows `text` or, without one, `picture` in the bubble of every seat of `senderId`.
    void showBubble(const std::string& senderId, const std::string* text, const Picture* picture);

    // A finish from `seat` that came before this client saw what placed the seat.
    bool finishIsEarly(int seat) const;
    // Applies the finishes held back that are no longer early.
    void releaseHeldFinishes();

    // A received event as its content reads: the seat or the id it claims for its sender, the
    // log line when that is not the sender's, and its handling, given the sender's seat.
    struct ReceivedEvent {
        std::variant<int, std::string> claim;
        std::string refusal;
        std::function<void(int senderSeat)> apply;
    };
    struct EventReader {
        std::uint8_t code;
        std::optional<ReceivedEvent> (GameGUIController::*read)(std::uint8_t code,
                                                                const RoomContent& content);
    };
    static const std::array<EventReader, 5> kEventReaders;
    std::optional<ReceivedEvent> readTurnEnd(std::uint8_t code, const RoomContent& content);
    std::optional<ReceivedEvent> readChatLine(std::uint8_t code, const RoomContent& content);
    std::optional<ReceivedEvent> readFinish(std::uint8_t code, const RoomContent& content);
    std::optional<ReceivedEvent> readFriendRequest(std::uint8_t code, const RoomContent& content);
    void onTurnEnd(int seat);
    void onChatLine(std::uint8_t code, const event_content::ChatLine& line);
    void onFinish(int seat, const std::string& id);
    void onFriendRequest(const event_content::FriendRequest& request);

    std::vector<int> slots_;    // the corner slot of each seat
    std::vector<int> departed_; // seats whose player has left the room
    // Departed seats whose pawns stay until the turn passes them, and those whose pawns go
    // once the board is at rest (see setPlayerDisconnected).
    std::vector<int> leftOutOfTurn_;
    std::vector<int> clearingAtRest_;
    // Finishes of other players that arrived before what placed them (see finishIsEarly).
    std::vector<std::string> heldFinishes_;
};
