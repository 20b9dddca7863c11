/*
 * Fills the results window from seats that arrive already ordered: one running row index passes
 * through the placed seats and on into the unplaced ones. Scene elements are reached through
 * null-tolerant helpers, so a short array or an unset reference skips that element alone. The
 * headline and the highlighted row both depend on localNickname, which must be set before
 * showWindow; the net coins arrive by a call of their own.
 */
#include "match/game_finish_window_controller.h"

#include "match/payout.h"

#include "engine/app.h"

#include <string>

namespace {

engine::Element* at(const std::vector<engine::Ref<engine::Element>>& elements, std::size_t index) {
    return index < elements.size() ? elements[index].get() : nullptr;
}

void setActive(engine::Element* element, bool active) {
    if (element)
        element->SetActive(active);
}

constexpr std::size_t kFirstPrize = 0;
constexpr std::size_t kSecondPrize = 1;

} // namespace

// Has to run before showWindow, or it would hide the filled rows again; fillRow then shows just
// the rows that get a seat.
void GameFinishWindowController::Start() {
    for (const auto& row : AvatarsMain)
        setActive(row.get(), false);
}

void GameFinishWindowController::showWindow(
    const std::vector<std::shared_ptr<PlayerObject>>& playersFinished,
    const std::vector<std::shared_ptr<PlayerObject>>& otherPlayers, int firstPlacePrize,
    int secondPlacePrize) {
    if (secondPlacePrize == 0)
        setActive(at(PrizeMainObjects, kSecondPrize), false);
    if (engine::Element* label = at(prizeText, kFirstPrize))
        label->setText(std::to_string(firstPlacePrize));
    if (engine::Element* label = at(prizeText, kSecondPrize))
        label->setText(std::to_string(secondPlacePrize));
    setActive(Window.get(), true);

    std::optional<int> localPlace;
    // Only placed seats are searched, so an unplaced local player has no place. An empty nickname
    // matches nobody, not even a seat with an empty id.
    for (std::size_t i = 0; i < playersFinished.size(); ++i)
        if (playersFinished[i] && !localNickname.empty() && playersFinished[i]->id == localNickname)
            localPlace = static_cast<int>(i) + 1;
    const std::string headline =
        headlineFor(localPlace, static_cast<int>(playersFinished.size() + otherPlayers.size()));
    if (Headline)
        Headline->setText(headline);
    app().log().info("Results: " + headline);

    std::size_t row = 0;
    for (const auto& seat : playersFinished) {
        if (seat)
            fillRow(row, *seat);
        // A null seat still uses up its row, which keeps the later seats on the rows of their
        // places.
        ++row;
    }
    // With two of four seats placed, the others take rows 2 and 3 and both lose their place marks;
    // a single unplaced seat is surely last and keeps its mark.
    const bool sharedPlaces = otherPlayers.size() >= 2;
    for (const auto& seat : otherPlayers) {
        if (seat)
            fillRow(row, *seat);
        // With one of four placed, the unplaced start at row 1, so the second prize box goes
        // whatever amount was passed.
        if (row == kSecondPrize)
            setActive(at(PrizeMainObjects, kSecondPrize), false);
        if (sharedPlaces)
            setActive(at(placeIndicators, row), false);
        ++row;
    }
}

void GameFinishWindowController::showNet(std::int64_t coins) {
    const std::string text = signedCoins(coins);
    if (NetCoins)
        NetCoins->setText(text);
    app().log().info("Results: net coins " + text);
}

std::string GameFinishWindowController::headlineFor(std::optional<int> place, int seats) {
    if (place == 1)
        return "You won!";
    // The second of two seats is last (2 >= 2) and gets no place name; the third of four becomes
    // "3rd place".
    if (!place || *place >= seats)
        return "Better luck next time";
    // A table has at most four seats: the places between first and last are 2nd and 3rd.
    return std::to_string(*place) + (*place == 2 ? "nd" : *place == 3 ? "rd" : "th") + " place";
}

void GameFinishWindowController::fillRow(std::size_t row, const PlayerObject& seat) {
    // The row containers alone decide whether a seat fits; the other arrays may be shorter.
    if (row >= AvatarsMain.size()) {
        app().log().warning("The results window has " + std::to_string(AvatarsMain.size()) +
                            " rows; \"" + seat.id + "\" is not shown. Give it one row per seat.");
        return;
    }
    setActive(at(AvatarsMain, row), true);
    if (engine::Element* picture = at(AvatarsImage, row); picture && !seat.avatar.empty())
        picture->setPicture(seat.avatar);
    if (engine::Element* name = at(Names, row))
        name->setText(seat.name);
    setActive(at(Backgrounds, row), !localNickname.empty() && seat.id == localNickname);
}
