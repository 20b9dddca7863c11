/*
 * Checks what the results window shows at the end of a match. The fixture builds the window's
 * elements by hand, wires them into the controller's lists and steps the world once so the
 * controller starts. Tests then call showWindow with the placed seats, the unplaced seats and two
 * prizes, and read back rows, place marks, highlights and prize boxes. A table of endings covers
 * the usual cases, further tests cover missing seats and short lists, and the headline is checked
 * without a window.
 */
#include "core/player_object.h"
#include "match/game_finish_window_controller.h"
#include "tests/support/fake_backend.h"

#include "platform/backend_client.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Seats = std::vector<std::shared_ptr<PlayerObject>>;

constexpr int kRows = 4;

// The results window as the scene gives it: hidden, four rows with their place marks shown and
// highlights hidden, both prize boxes shown.
class FinishWindowTest : public ::testing::Test {
  protected:
    // The order matters: the backend is provided before the controller is added, and all lists are
    // filled before the step that starts the scene. Entry number n of every row list belongs to
    // the same row, so the lists must grow together.
    FinishWindowTest() {
        app.provide<BackendClient>(backend);
        engine::Element& holder = app.sceneRoot().createChild("GameFinishWindow");
        window = &holder.add<GameFinishWindowController>();
        window->localNickname = "ME";
        window->Window = part(holder, "Window", false);
        for (int row = 0; row < kRows; ++row) {
            engine::Element& main = *part(*window->Window, "Row" + std::to_string(row), true);
            window->AvatarsMain.emplace_back(main);
            window->AvatarsImage.emplace_back(part(main, "Image", true));
            window->Names.emplace_back(part(main, "Name", true));
            window->Backgrounds.emplace_back(part(main, "Background", false));
            window->placeIndicators.emplace_back(part(main, "Place", true));
        }
        for (const char* prize : {"FirstPrize", "SecondPrize"}) {
            engine::Element& box = *part(*window->Window, prize, true);
            window->PrizeMainObjects.emplace_back(box);
            window->prizeText.emplace_back(part(box, "Amount", true));
        }
        world.step(); // the scene starts
    }

    // The returned pointer refers to an element made under the parent.
    static engine::Element* part(engine::Element& parent, const std::string& name, bool shown) {
        engine::Element& made = parent.createChild(name);
        made.SetActive(shown);
        return &made;
    }

    // Gives the same object each time an id is asked for. The id "ME" equals the controller's
    // localNickname, which is how a row is recognised as the local player's; the visible name is a
    // different text, "Name of ME".
    std::shared_ptr<PlayerObject> seat(const std::string& id) {
        auto& made = seats_[id];
        if (!made)
            made = std::make_shared<PlayerObject>("Name of " + id, id, "avatar_" + id);
        return made;
    }
    Seats seatsOf(const std::vector<std::string>& ids) {
        Seats list;
        for (const auto& id : ids)
            list.push_back(seat(id));
        return list;
    }

    bool rowShown(int row) const { return window->AvatarsMain[row]->activeSelf(); }

    // Members are built in this order, and each needs the ones above it: the app comes from the
    // world, while the scope and the backend take the app. The scope lasts as long as the fixture,
    // so test bodies can touch elements without opening their own.
    engine::World world;
    engine::App& app = world.addApp({.name = "results", .seed = 1});
    engine::App::Scope scope{app};
    std::shared_ptr<testing_support::FakeBackend> backend =
        std::make_shared<testing_support::FakeBackend>(app);
    GameFinishWindowController* window = nullptr;

  private:
    std::map<std::string, std::shared_ptr<PlayerObject>> seats_;
};

TEST_F(FinishWindowTest, RowsAreHiddenUntilTheWindowIsFilled) {
    // The fixture made these rows visible, so finding them hidden shows that starting the
    // controller hid them.
    for (int row = 0; row < kRows; ++row)
        EXPECT_FALSE(rowShown(row)) << "row " << row;
    EXPECT_FALSE(window->Window->activeSelf());
}

// One row as the player sees it.
struct RowLook {
    std::string id;
    bool placeMark;
    friend bool operator==(const RowLook&, const RowLook&) = default;
};

// GoogleTest finds this by argument lookup, so a failed comparison prints rows such as "P1 with
// place mark" and not raw bytes.
void PrintTo(const RowLook& row, std::ostream* out) {
    *out << row.id << (row.placeMark ? " with place mark" : " without place mark");
}

// One way a match can end: the seats that have a place, in finishing order, those without one,
// both prizes, and the rows expected from them.
struct EndingCase {
    const char* ending;
    std::vector<std::string> placed;
    std::vector<std::string> unplaced;
    int first;
    int second;
    std::vector<RowLook> rows; // the rows shown, from row 0
    bool secondPrizeBox;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.ending;
}

class EndingTest : public FinishWindowTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, WindowShowsTheFinishingOrder) {
    const EndingCase& c = GetParam();
    window->showWindow(seatsOf(c.placed), seatsOf(c.unplaced), c.first, c.second);

    EXPECT_TRUE(window->Window->activeSelf());
    EXPECT_EQ(window->prizeText[0]->text(), std::to_string(c.first));
    EXPECT_EQ(window->prizeText[1]->text(), std::to_string(c.second));
    EXPECT_TRUE(window->PrizeMainObjects[0]->activeSelf());
    EXPECT_EQ(window->PrizeMainObjects[1]->activeSelf(), c.secondPrizeBox);

    std::vector<RowLook> shown;
    for (int row = 0; row < kRows; ++row) {
        if (!rowShown(row))
            continue;
        // The row number must equal the count of shown rows so far. Were row 1 left empty, row 2
        // would meet a count of 1 and fail.
        EXPECT_EQ(static_cast<std::size_t>(row), shown.size()) << "rows are filled from the top";
        // Cuts the eight characters of "Name of " to get the id back, so "Name of P1" gives "P1".
        // The picture and highlight are then checked against the same id, which catches a row that
        // mixes two players.
        const std::string id = window->Names[row]->text().substr(std::string("Name of ").size());
        EXPECT_EQ(window->AvatarsImage[row]->picture(), "avatar_" + id) << "row " << row;
        EXPECT_EQ(window->Backgrounds[row]->activeSelf(), id == "ME")
            << "only the local player's row is highlighted; row " << row;
        shown.push_back({id, window->placeIndicators[row]->activeSelf()});
    }
    EXPECT_EQ(shown, c.rows);
}

// Two rules show in the table. A single unplaced seat still gets its place mark, as just one place
// is left for it, while two or more unplaced seats get none. The second prize box does not follow
// the amount alone: with a prize of 500 it stays hidden when only one seat is placed, and shows
// with three or four placed.
INSTANTIATE_TEST_SUITE_P(
    CommonEndings, EndingTest,
    ::testing::Values(EndingCase{"two seats, the local player wins",
                                 {"ME", "P1"},
                                 {},
                                 4000,
                                 0,
                                 {{"ME", true}, {"P1", true}},
                                 false},
                      EndingCase{"two seats, the opponent wins",
                                 {"P1", "ME"},
                                 {},
                                 4000,
                                 0,
                                 {{"P1", true}, {"ME", true}},
                                 false},
                      EndingCase{"two seats, the opponent left before being placed",
                                 {"ME"},
                                 {},
                                 4000,
                                 0,
                                 {{"ME", true}},
                                 false},
                      EndingCase{"four seats, all placed",
                                 {"P2", "ME", "P1", "P3"},
                                 {},
                                 1500,
                                 500,
                                 {{"P2", true}, {"ME", true}, {"P1", true}, {"P3", true}},
                                 true},
                      EndingCase{"placed first, exit while three still play",
                                 {"ME"},
                                 {"P1", "P2", "P3"},
                                 1500,
                                 500,
                                 {{"ME", true}, {"P1", false}, {"P2", false}, {"P3", false}},
                                 false},
                      EndingCase{"placed first, exit while two still play",
                                 {"ME"},
                                 {"P1", "P2"},
                                 1000,
                                 500,
                                 {{"ME", true}, {"P1", false}, {"P2", false}},
                                 false},
                      EndingCase{"one unplaced seat in the second row",
                                 {"ME"},
                                 {"P1"},
                                 1000,
                                 500,
                                 {{"ME", true}, {"P1", true}},
                                 false},
                      EndingCase{"one unplaced seat after three placed",
                                 {"P1", "ME", "P2"},
                                 {"P3"},
                                 1500,
                                 500,
                                 {{"P1", true}, {"ME", true}, {"P2", true}, {"P3", true}},
                                 true}));

// The three placed seats and the null record use up all four rows, so "ME" and "P4" find none and
// are reported in the log. The null still takes row 3, which stays hidden; it does not move later
// seats up.
TEST_F(FinishWindowTest, SeatsBeyondTheRowsAreLeftOut) {
    Seats placed = seatsOf({"P1", "P2", "P3"});
    placed.push_back(nullptr); // a seat record that is gone
    window->showWindow(placed, seatsOf({"ME", "P4"}), 1500, 500);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(rowShown(row)) << "row " << row;
    EXPECT_FALSE(rowShown(3)) << "the missing seat's row stays empty";
    EXPECT_TRUE(app.log().contains("\"ME\" is not shown"));
    EXPECT_TRUE(app.log().contains("\"P4\" is not shown"));
}

// Each list is shortened to a different length, so the controller has to check every list by its
// own size. Rows lacking a picture, background or mark still appear with their names. Mark 1
// exists and must be hidden because three seats are unplaced.
TEST_F(FinishWindowTest, WindowWithFewerRowsThanSeatsStillFills) {
    window->AvatarsImage.resize(1);
    window->Backgrounds.clear();
    window->placeIndicators.resize(2);
    window->prizeText.resize(1);
    window->PrizeMainObjects.resize(1);
    window->showWindow(seatsOf({"ME"}), seatsOf({"P1", "P2", "P3"}), 1500, 500);
    for (int row = 0; row < kRows; ++row)
        EXPECT_TRUE(rowShown(row)) << "row " << row;
    EXPECT_EQ(window->Names[3]->text(), "Name of P3");
    EXPECT_FALSE(window->placeIndicators[1]->activeSelf());
    EXPECT_EQ(window->prizeText[0]->text(), "1500");
}

// An empty place stands for a player who was never placed.
struct HeadlineCase {
    std::optional<int> place;
    int seats;
    const char* headline;
};

TEST(FinishHeadlineTest, TheHeadlineFollowsThePlaceAndTheLastPlaceConsoles) {
    // First place is decided before last place: 1 of 1 is both and still wins. Otherwise the last
    // place consoles, so second reads "2nd place" among three or four seats but "Better luck next
    // time" among two.
    const HeadlineCase cases[] = {
        {1, 4, "You won!"},  {2, 4, "2nd place"},
        {3, 4, "3rd place"}, {4, 4, "Better luck next time"},
        {2, 3, "2nd place"}, {2, 2, "Better luck next time"},
        {1, 1, "You won!"},  {std::nullopt, 4, "Better luck next time"},
    };
    for (const HeadlineCase& c : cases)
        EXPECT_EQ(GameFinishWindowController::headlineFor(c.place, c.seats), c.headline)
            << (c.place ? std::to_string(*c.place) : "no place") << " of " << c.seats;
}

} // namespace
