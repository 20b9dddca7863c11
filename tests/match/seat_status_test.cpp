/*
 * Builds one avatar panel by hand and checks what it shows once its player is placed or leaves the
 * room. Both events clear Active, but only placed sets finished, and that flag decides the rest: a
 * departure after finishing leaves the badge and crown alone and adds no mark, shrink or sound.
 * The order of the two calls is therefore part of what is tested.
 */
#include "match/player_avatar_controller.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// An avatar panel as the scene gives it: name shown, badge, crown and departure mark hidden.
class SeatStatusTest : public ::testing::Test {
  protected:
    SeatStatusTest() {
        engine::Element& panel = app.sceneRoot().createChild("Panel");
        seat = &panel.add<PlayerAvatarController>();
        seat->Name = part(panel, "Name", true);
        seat->Name->setText("Zora");
        seat->Avatar = part(panel, "Avatar", true);
        seat->MainObject = part(panel, "Main", true);
        seat->leftRoomObject = part(panel, "LeftRoom", false);
        seat->Crown = part(panel, "Crown", false);
        seat->Position = part(panel, "Position", false);
        seat->PositionSprites = {"badge_1", "badge_2", "badge_3", "badge_4"};
        // The sound sits on its own child element, so its events carry a path that leftSoundPlays
        // can tell apart from other sources.
        engine::Element& sound = panel.createChild("LeftSound");
        leftSound = &sound.add<engine::AudioSource>();
        leftSound->clip = "player_left";
        seat->PlayerLeftRoomAudio = leftSound;
    }

    static engine::Element* part(engine::Element& panel, const std::string& name, bool shown) {
        engine::Element& made = panel.createChild(name);
        made.SetActive(shown);
        return &made;
    }

    // Counts starts only; a stop event from the same source adds nothing.
    std::size_t leftSoundPlays() const {
        std::size_t plays = 0;
        for (const auto& event : app.audio().events())
            plays += event.source == leftSound->element().path() &&
                             event.kind == engine::AudioEvent::Kind::Play
                         ? 1
                         : 0;
        return plays;
    }

    // The order of these members matters: app is created from world and scope from app, and the
    // constructor body needs app ready to build the panel.
    engine::World world;
    engine::App& app = world.addApp({.name = "seat", .seed = 1});
    engine::App::Scope scope{app};
    PlayerAvatarController* seat = nullptr;
    engine::AudioSource* leftSound = nullptr;
};

struct PlaceCase {
    int place;
    const char* badge;
    bool crown;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << "place " << c.place;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlacedSeatTest : public SeatStatusTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacedSeatTest, ShowsItsBadgeAndTheWinnersCrown) {
    const PlaceCase& c = GetParam();
    seat->placed(c.place);
    EXPECT_FALSE(seat->Active);
    EXPECT_TRUE(seat->finished);
    EXPECT_EQ(seat->Name->text(), "Zora") << "a placed seat keeps its name";
    EXPECT_TRUE(seat->Position->activeSelf());
    EXPECT_EQ(seat->Position->picture(), c.badge);
    EXPECT_EQ(seat->Crown->activeSelf(), c.crown);
    EXPECT_FALSE(seat->leftRoomObject->activeSelf());
}

// Places count from 1 and PositionSprites from 0, so place 1 shows the entry at index 0.
INSTANTIATE_TEST_SUITE_P(Places, PlacedSeatTest,
                         ::testing::Values(PlaceCase{1, "badge_1", true},
                                           PlaceCase{2, "badge_2", false},
                                           PlaceCase{3, "badge_3", false},
                                           PlaceCase{4, "badge_4", false}));

TEST_F(SeatStatusTest, PlaceWithoutABadgePictureShowsNoBadge) {
    // With four pictures the valid places are 1 to 4, so these values lie just below, just above
    // and on the negative side.
    for (const int place : {0, 5, -1}) {
        // Shown again before each call, so the check proves that placed hides the badge rather
        // than finding it still hidden.
        seat->Position->SetActive(true);
        seat->placed(place);
        EXPECT_FALSE(seat->Position->activeSelf()) << "place " << place;
        EXPECT_TRUE(app.log().contains("No place badge for place " + std::to_string(place)));
    }
    EXPECT_TRUE(seat->finished) << "the seat is placed all the same";
}

TEST_F(SeatStatusTest, PlayerWhoLeavesIsShrunkAndMarked) {
    seat->PlayerLeftRoom();
    EXPECT_FALSE(seat->Active);
    EXPECT_FALSE(seat->finished);
    EXPECT_EQ(seat->Name->text(), "");
    // Only width and height shrink; the depth stays 1.
    EXPECT_EQ(seat->MainObject->scale(), (engine::Vec3{0.8f, 0.8f, 1}));
    EXPECT_TRUE(seat->leftRoomObject->activeSelf());
    EXPECT_FALSE(seat->Position->activeSelf());
    EXPECT_EQ(leftSoundPlays(), 1u);

    // The count has to stay at 1, so a repeated notice is harmless to the sound.
    seat->PlayerLeftRoom(); // a second notice of the same departure
    EXPECT_EQ(leftSoundPlays(), 1u);
}

TEST_F(SeatStatusTest, PlayerWhoLeavesAfterFinishingKeepsTheFinishedLook) {
    seat->placed(1);
    // Here finished is already set, so this call must not undo anything placed has shown, unlike
    // the departure in the test above.
    seat->PlayerLeftRoom();
    EXPECT_TRUE(seat->finished);
    EXPECT_EQ(seat->MainObject->scale(), engine::Vec3{});
    EXPECT_FALSE(seat->leftRoomObject->activeSelf());
    EXPECT_TRUE(seat->Crown->activeSelf());
    EXPECT_EQ(seat->Position->picture(), "badge_1");
    EXPECT_TRUE(seat->Position->activeSelf());
    EXPECT_EQ(leftSoundPlays(), 0u);
}

} // namespace
