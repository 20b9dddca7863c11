#pragma once

// The board game as the match controller drives it.
class IMiniGame {
  public:
    virtual ~IMiniGame() = default;

    // The turn has come to this player.
    virtual void setMyTurn() = 0;
    // This player has passed the turn on.
    virtual void setOpponentTurn() = 0;
    // Not part of Ludo; the board controller refuses it.
    virtual void CheckShot() = 0;
    // Plays a computer seat's throw: `first` when the turn has just reached that seat, false for
    // a further throw in the same turn.
    virtual void BotTurn(bool first) = 0;
};
