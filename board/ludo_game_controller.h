#pragma once

#include "board/game_dice_controller.h"
#include "board/turn_interfaces.h"
#include "core/i_mini_game.h"
#include "core/player_object.h"
#include "online/event_codes.h"
#include "platform/room_client.h"

#include "engine/behaviour.h"
#include "engine/lifetime.h"

#include <cstdint>
#include <string>
#include <vector>

class Notice;
class LudoBoard;
class LudoPawnController;

// The board side of a turn: takes each finished throw of the current seat, finds the pawns it
// allows, makes the move when there is no choice, plays the computer seats from the room's
// shared script, and replays the throws and moves other players announce. The match controller
// drives it as GameManager's mini game.
class LudoGameController : public engine::Behaviour, public IMiniGame, public BoardTurn {
  public:
    explicit LudoGameController(LudoBoard& board);

    // Turn fields.
    int SixStepsCount = 0; // sixes in a row in the current turn
    // Position in the computer players' script; 0 at the start of a match, only grows.
    int botCounter = 0;
    // The pawns the current throw allows, in pawn order.
    std::vector<engine::Ref<LudoPawnController>> botPawns;
    MatchTurn* gUIController = nullptr;
    // The scene's dice by corner slot; element 0 is the local player's.
    std::vector<engine::Ref<GameDiceController>> dice;
    // Tells the local player why his turn passed without a move.
    engine::Ref<Notice> notice;

    // IMiniGame.
    void setMyTurn() override;
    void setOpponentTurn() override;
    void CheckShot() override;
    void BotTurn(bool first) override;

    // BoardTurn.
    int steps() const override { return steps_; }
    void setSteps(int steps) override { steps_ = steps; }
    bool nextShotPossible() const override { return nextShotPossible_; }
    void setNextShotPossible(bool possible) override { nextShotPossible_ = possible; }
    void Unhighlight() override;
    void RaisePawnMove(int pawnIndex, int seat, int value) override;

    // A throw of the current seat has been shown: finds its movable pawns and makes the move
    // that needs no choice. `player` is the dice's tag and is not used.
    void HighlightPawnsToMove(int player, int steps);
    // The current computer seat's dice throws its next scripted value.
    void RollDiceWithDelay();
    // A computer seat's move: at once, or after the script's next delay.
    void movePawn(engine::Ref<LudoPawnController> pawn, bool delay);
    // Ends the turn through the match controller; scheduled a second after a throw that
    // moves nothing.
    void sendFinishTurnWithDelay();
    // Tells the other clients of the room: seat `seat` threw `value`.
    void RaiseDiceRoll(int value, int seat);

    // One event of the room; acts on the board events only.
    void OnEvent(std::uint8_t eventCode, const RoomContent& content, int senderActor);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    GameDiceController* localDice() const;
    void pauseClock();
    void restartClock();
    void finishTurnLater();
    // The local player's throw moves nothing: says why, as his turn is about to pass.
    void tellNoMove(const PlayerObject& seat);
    void raise(EnumGame event, const RoomContent& content);
    // The entries of the script at the position after botCounter: drawn here when the script
    // cannot be played.
    double scriptDelay();
    int scriptThrow();
    bool scriptPlayable();
    // Whether `seat` is a human seat held by the event's sender; one warning when it is not.
    bool fromSeatOwner(std::uint8_t eventCode, int seat, int senderActor);
    void ignoreEvent(std::uint8_t eventCode, int senderActor, const std::string& why);
    LudoPawnController* seatPawn(int seat, int pawn) const;
    // The pawn a received event names, once the pawn number and the sender are checked.
    LudoPawnController* eventPawn(std::uint8_t eventCode, int seat, int pawn, int senderActor);
    void onDiceRoll(const RoomContent& content, int senderActor);
    void onPawnMove(const RoomContent& content, int senderActor);
    void onPawnRemove(const RoomContent& content, int senderActor);

    engine::Ref<LudoBoard> board_;
    int steps_ = 0;
    bool nextShotPossible_ = false;
    bool scriptFaultLogged_ = false;
};
