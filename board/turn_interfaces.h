#pragma once

// What the pawns call outside the board while a move plays out. The board controller, the
// match controller and the dice implement these; tests use recording fakes.

// The board controller's side of the current turn.
class BoardTurn {
  public:
    virtual ~BoardTurn() = default;
    // The current throw.
    virtual int steps() const = 0;
    virtual void setSteps(int steps) = 0;
    // The current seat throws again when its move has finished.
    virtual bool nextShotPossible() const = 0;
    virtual void setNextShotPossible(bool possible) = 0;
    // Removes every pawn's highlight.
    virtual void Unhighlight() = 0;
    // Tells the other clients of the room: pawn `pawnIndex` of seat `seat` moved with `value`.
    virtual void RaisePawnMove(int pawnIndex, int seat, int value) = 0;
};

// The match controller's side: the turn order and the seat clocks.
class MatchTurn {
  public:
    virtual ~MatchTurn() = default;
    virtual void SendFinishTurn() = 0;
    virtual void PauseTimers() = 0;
    virtual void restartTimer() = 0;
    virtual int GetCurrentPlayerIndex() const = 0;
    // The seat whose turn it is has finished (all its pawns home; one in Quick).
    virtual void FinishedGame() = 0;
    // The sound telling the local player that the dice is his.
    virtual void PlayMyTurnSound() = 0;
};

// A seat's dice: lets the seat throw again.
class DiceTurn {
  public:
    virtual ~DiceTurn() = default;
    virtual void EnableShot() = 0;
};
