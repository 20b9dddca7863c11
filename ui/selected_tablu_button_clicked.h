#pragma once

#include "engine/behaviour.h"

// A fixed table of the table screen: a seat count and a stake set in the layout. Its button
// plays that table, online by random matchmaking or offline against computer players.
class SelectedTabluButtonClicked : public engine::Behaviour {
  public:
    int tableNumber = 2; // the table's seats
    int fee = 500;       // the stake, in coins

    void startGame();

  protected:
    // Takes over the button of its element: any other click action is removed.
    void Awake() override;
};
