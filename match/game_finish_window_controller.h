#pragma once

#include "core/player_object.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The results window of a match: the seats in finishing order, the local player's row marked,
// and the prizes of first and second place. Filled once; later placings do not appear in it.
class GameFinishWindowController : public engine::Behaviour {
  public:
    // Scene data. Row arrays are indexed by row, row 0 being first place; rows the arrays do not
    // hold are left out.
    engine::Ref<engine::Element> Window;
    std::vector<engine::Ref<engine::Element>> AvatarsMain; // the row containers
    std::vector<engine::Ref<engine::Element>> AvatarsImage;
    std::vector<engine::Ref<engine::Element>> Names;
    std::vector<engine::Ref<engine::Element>> Backgrounds; // the local player's highlight
    std::vector<engine::Ref<engine::Element>> placeIndicators;
    std::vector<engine::Ref<engine::Element>> PrizeMainObjects; // 0: first prize box, 1: second
    std::vector<engine::Ref<engine::Element>> prizeText;        // 0: first prize, 1: second
    engine::Ref<engine::Element> Headline; // how the local player did: "You won!", "2nd place"
    engine::Ref<engine::Element> NetCoins; // what the match brought him: "+1000"

    // The local player's room nickname, set by the match controller: the seat with this id gets
    // the highlighted row.
    std::string localNickname;

    // The placed seats in finishing order, then the seats still unplaced in seat order. Unplaced
    // seats share the last places: with two or more of them their place marks are hidden, and
    // one standing in the second row means no second prize was paid.
    void showWindow(const std::vector<std::shared_ptr<PlayerObject>>& playersFinished,
                    const std::vector<std::shared_ptr<PlayerObject>>& otherPlayers,
                    int firstPlacePrize, int secondPlacePrize);
    // The local player's coins won or lost in the match, beside the prizes.
    void showNet(std::int64_t coins);

    // The headline of the local player's place (none: unplaced) among `seats`: first "You
    // won!", the last place and no place "Better luck next time", between them "2nd place".
    static std::string headlineFor(std::optional<int> place, int seats);

  protected:
    void Start() override;

  private:
    void fillRow(std::size_t row, const PlayerObject& seat);
};
