/*
 * Checks that showcase::reach() brings a new game to each named state and that the screen, texts,
 * clips and match position fit that state. FreshGame builds the game with its services and scenes
 * but starts nothing; reach() then plays up to the state and returns a message if it could not.
 * After that the tests look elements up by path and read the audio events recorded on the way. One
 * game serves one state, so tests covering several states build a new one for each.
 */
#include "autoplay/showcase.h"

#include "board/ludo_pawn_controller.h"
#include "core/game_manager.h"
#include "embedded/embedded_services.h"
#include "frontend/sound/synth.h"
#include "platform/room_client.h"
#include "scenes/game_scenes.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A fresh install of the game: its own data folder, the services inside the process, the
// game's scenes, nothing loaded yet.
class FreshGame {
  public:
    // The default seed gives two games the same course, which the match test relies on when it
    // compares them.
    explicit FreshGame(std::uint64_t seed = 1)
        : app(world.addApp({.name = "showcase", .seed = seed, .settingsFile = dir.path() / "s"})) {
        auto opened = EmbeddedServices::open(dir.path() / "services");
        services = std::move(std::get<std::unique_ptr<EmbeddedServices>>(opened));
        services->provideTo(app);
        services->tickOn(app);
        app.provide<CredentialStore>(std::make_shared<testing_support::MemoryCredentialStore>());
        registerGameScenes(app);
    }

    // An empty result means success; otherwise the text says why the state was refused or not
    // reached.
    std::optional<std::string> reach(const char* scene, const char* state) {
        return showcase::reach(world, app, scene, state);
    }

    // False for a missing element as well as for a hidden one. When an element is renamed, change
    // the lists of hidden paths too, or their checks no longer look at anything.
    bool shown(const std::string& path) const {
        const engine::Element* element = app.find(path);
        return element && element->activeInHierarchy();
    }

    // The clips the game played so far.
    std::set<std::string> clipsPlayed() const {
        // Built from the recorded events since the start, so it includes sounds played on the way
        // to the state. Stops are skipped and repeated plays count once.
        std::set<std::string> clips;
        for (const engine::AudioEvent& event : app.audio().events())
            if (event.kind == engine::AudioEvent::Kind::Play)
                clips.insert(event.clip);
        return clips;
    }

    // The folder comes first because the services and the App keep files in it: members are
    // destroyed in reverse, so it goes last.
    testing_support::TempDir dir;
    std::unique_ptr<EmbeddedServices> services; // outlives the App
    engine::World world;
    engine::App& app;
};

// A clip unknown to the synthesizer would stay silent in the game without failing anything else,
// so the names that were played are compared with the ones it can make.
void expectEveryClipMade(const FreshGame& game) {
    for (const std::string& clip : game.clipsPlayed())
        EXPECT_TRUE(synth::knows(clip)) << "the game played \"" << clip << "\", made by no code";
}

TEST(ShowcaseTest, ScreenStatesShowTheirScreen) {
    // `hidden` matters as much as `shown`: it tells a state from its neighbours, for example the
    // sign-in dialog from the login screen it replaces.
    struct Case {
        const char* scene;
        const char* state;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    const std::vector<Case> cases = {
        {"LoginSplash", "login", {"LoginCanvas/GuestLoginButton"}, {"LoginDialog"}},
        {"MenuScene", "menu", {"MenuCanvas/OfflineButton"}, {"TablesCanvas", "GameConfiguration"}},
        {"MenuScene", "tables", {"TablesCanvas/Table4_500"}, {"MenuCanvas"}},
        {"MenuScene", "configuration", {"GameConfiguration/PlayButton"}, {"MatchPlayersCanvas"}},
        {"LoginSplash",
         "signin",
         {"LoginDialog/EmailInput/Mark", "LoginArt"},
         {"LoginCanvas", "LoginDialog/InvalidEmailOrPassword"}},
        {"LoginSplash",
         "register",
         {"LoginArt", "RegisterDialog/InvalidInput", "RegisterDialog/EmailInput/Mark",
          "RegisterDialog/PasswordInput/Mark", "RegisterDialog/NicknameInput/Mark"},
         {"LoginDialog"}},
        {"MenuScene", "name", {"ChangeNameDialog/LimitText"}, {"ChangeNameDialog/TooShortText"}},
        {"MenuScene", "code", {"EnterCodeDialog/JoinButton"}, {"EnterCodeDialog/ConfirmationText"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        FreshGame game;
        const auto failed = game.reach(c.scene, c.state);
        // Leaves the whole test at the first state not reached; the trace above names it.
        ASSERT_FALSE(failed.has_value()) << *failed;
        EXPECT_EQ(game.app.activeScene(), c.scene);
        for (const std::string& path : c.shown)
            EXPECT_TRUE(game.shown(path)) << path;
        for (const std::string& path : c.hidden)
            EXPECT_FALSE(game.shown(path)) << path;
    }
}

TEST(ShowcaseTest, MatchmakingShowsASeatJustFilled) {
    FreshGame game;
    const auto failed = game.reach("MenuScene", "matchmaking");
    ASSERT_FALSE(failed.has_value()) << *failed;
    int filled = 0;
    // There are three places for opponents, and a table for two fills just one of them.
    for (int seat = 0; seat < 3; ++seat)
        filled += game.shown("MatchPlayersCanvas/Oppo" + std::to_string(seat) + "/Avatar") ? 1 : 0;
    EXPECT_EQ(filled, 1) << "one opponent at a two-player table";
    {
        engine::App::Scope scope(game.app);
        EXPECT_EQ(game.app.service<RoomClient>().CurrentRoomMaxPlayers(), 2);
        // Instance() is given no App, so it is called while the scope of this one is open.
        EXPECT_EQ(GameManager::Instance().payoutCoins, 500);
    }
    EXPECT_TRUE(game.clipsPlayed().contains("player_join"));
    expectEveryClipMade(game);
}

// Where every pawn stands, by slot and number.
std::vector<int> pawnPositions(engine::App& app) {
    // Sixteen entries, slot by slot: pawn 1 of slot 2 is entry 2 * 4 + 1 = 9. The fixed order lets
    // two games be compared as plain vectors.
    std::vector<int> positions;
    for (int slot = 0; slot < 4; ++slot)
        for (int i = 0; i < 4; ++i) {
            const engine::Element* pawn =
                app.find("Board/Pawn" + std::to_string(slot) + "-" + std::to_string(i));
            // A missing pawn still takes up an entry, so the ones after it keep their places.
            positions.push_back(pawn ? pawn->get<LudoPawnController>()->currentPosition() : -9);
        }
    return positions;
}

TEST(ShowcaseTest, MatchStopsAtRestWithABlockadeAndPawnsOfSeveralSeatsOut) {
    FreshGame game;
    const auto failed = game.reach("GameScene", "match");
    ASSERT_FALSE(failed.has_value()) << *failed;
    ASSERT_EQ(game.app.activeScene(), "GameScene");
    engine::App::Scope scope(game.app);

    int blockadeTops = 0;
    // A set of slots, so that several pawns of one seat count as one seat.
    std::set<int> slotsOut;
    for (int slot = 0; slot < 4; ++slot)
        for (int i = 0; i < 4; ++i) {
            const std::string pawn = "Board/Pawn" + std::to_string(slot) + "-" + std::to_string(i);
            blockadeTops += game.shown(pawn + "/PawnTopMultiple") ? 1 : 0;
            const auto* controller = game.app.find(pawn)->get<LudoPawnController>();
            if (controller->isOnBoard())
                slotsOut.insert(slot);
        }
    EXPECT_GE(blockadeTops, 2) << "both pawns of a blockade wear the double top";
    EXPECT_GE(slotsOut.size(), 2u);
    // No animation may be running, or a frame of this state would catch a pawn between two
    // squares.
    EXPECT_FALSE(game.app.tweens().needsFrames()) << "a pawn is still walking";
    EXPECT_TRUE(game.shown("Seat0/Dice0/Arrow")) << "the local dice waits for its throw";
    EXPECT_FALSE(game.shown("FinishWindow"));

    const std::set<std::string> clips = game.clipsPlayed();
    // These clips show that the match was really played up to this point: dice were thrown, pawns
    // moved and the turn passed both ways.
    for (const char* clip : {"dice_roll", "pawn_step_1", "my_turn", "opponent_turn"})
        EXPECT_TRUE(clips.contains(clip)) << clip;
    expectEveryClipMade(game);

    // The same seed, the same moment.
    FreshGame again;
    // A second game in its own folder with the same seed. Equal positions and equal clocks mean
    // the state can be repeated exactly, with nothing taken from real time or from the first game.
    ASSERT_FALSE(again.reach("GameScene", "match").has_value());
    EXPECT_EQ(pawnPositions(again.app), pawnPositions(game.app));
    EXPECT_EQ(again.app.now(), game.app.now());
}

TEST(ShowcaseTest, TheMatchNoticesAndTheLeaveQuestionShow) {
    const struct {
        const char* state;
        const char* shown;
        const char* text;
    } cases[] = {
        {"lock-notice", "Notice/Line", "Capture a pawn to open your home column"},
        {"turn-pass", "Notice/Line", "You need a 6"},
        {"exit", "LeaveConfirmWindow/Text", "Leave the match? Your stake of 500 is lost."},
    };
    // The complete text is compared, so a change of wording, or of the stake of 500 in the leave
    // question, has to be made here as well.
    for (const auto& c : cases) {
        FreshGame game;
        const auto failed = game.reach("GameScene", c.state);
        ASSERT_FALSE(failed.has_value()) << *failed;
        EXPECT_TRUE(game.shown(c.shown)) << c.state;
        EXPECT_EQ(game.app.find(c.shown)->text(), c.text) << c.state;
    }
}

// The offline menu offers no friend to add: LEAVE only.
TEST(ShowcaseTest, ThePlayerCardTheFriendRequestAndTheMenuShowOverAMatch) {
    const struct {
        const char* state;
        const char* shown;
        const char* button;
        // Null where the state has no element that must be missing.
        const char* absent;
    } cases[] = {
        {"player-card", "PlayerInfoWindow", "PlayerInfoWindow/AddFriendButton", nullptr},
        {"friend-request", "FriendRequestDialog", "FriendRequestDialog/AcceptButton", nullptr},
        {"match-menu", "SmallMenu", "SmallMenu/LeaveButton", "SmallMenu/AddFriendButton"},
    };
    for (const auto& c : cases) {
        FreshGame game;
        const auto failed = game.reach("GameScene", c.state);
        ASSERT_FALSE(failed.has_value()) << *failed;
        EXPECT_TRUE(game.shown(c.shown)) << c.state;
        EXPECT_TRUE(game.shown(c.button)) << c.state;
        // Checked before use, as a null path cannot be turned into a string.
        if (c.absent) {
            EXPECT_FALSE(game.shown(c.absent)) << c.state;
        }
    }
    FreshGame card;
    ASSERT_FALSE(card.reach("GameScene", "player-card").has_value());
    EXPECT_FALSE(card.app.find("PlayerInfoWindow/PlayerName")->text().empty());
    // Read as text, the way the card shows it. Zero would mean that the statistics were never
    // filled in.
    EXPECT_NE(card.app.find("PlayerInfoWindow/GamesPlayedValue")->text(), "0")
        << "a computer seat shows statistics of its own";
}

TEST(ShowcaseTest, ResultsShowTheFinishWindow) {
    FreshGame game;
    const auto failed = game.reach("GameScene", "results");
    ASSERT_FALSE(failed.has_value()) << *failed;
    EXPECT_TRUE(game.shown("Results/FinishWindow"));
    EXPECT_TRUE(game.shown("Results/FinishWindow/Row0/Name"));
    // Only checked for not being empty, here and for the headline and the coins below: the test
    // does not fix who wins or how much.
    EXPECT_FALSE(game.app.find("Results/FinishWindow/Row0/Name")->text().empty());
    EXPECT_TRUE(game.shown("Results/FinishWindow/LeaveButton"));
    EXPECT_FALSE(game.app.find("Results/FinishWindow/Headline")->text().empty());
    EXPECT_FALSE(game.app.find("Results/FinishWindow/NetCoins")->text().empty());
    // A match can only finish after pawns have come home, so this clip must be among those played.
    EXPECT_TRUE(game.clipsPlayed().contains("pawn_home"));
    expectEveryClipMade(game);
}

TEST(ShowcaseTest, UnknownScenesAndStatesAreRefusedSayingWhatExists) {
    EXPECT_EQ(showcase::statesOf("MenuScene").front(), "menu");
    // For an unknown scene the list is empty, so callers can ask about any name.
    EXPECT_TRUE(showcase::statesOf("Shop").empty());
    FreshGame game;
    // The two refusals cover different mistakes: a scene that does not exist, and a state that
    // belongs to another scene. Each message lists the valid choices.
    const auto noScene = game.reach("Shop", "menu");
    ASSERT_TRUE(noScene.has_value());
    EXPECT_NE(noScene->find("LoginSplash, MenuScene and GameScene"), std::string::npos);
    const auto noState = game.reach("LoginSplash", "match");
    ASSERT_TRUE(noState.has_value());
    EXPECT_NE(noState->find("its states are login"), std::string::npos);
    EXPECT_TRUE(game.app.activeScene().empty()) << "nothing was started";

    // The same game still reaches a state here, so the refusals above left it as new.
    ASSERT_FALSE(game.reach("LoginSplash", "login").has_value());
    // Once a state is reached, even a valid one is refused in the same game. This is why the tests
    // here and the screenshot tests build a new game for each state.
    const auto again = game.reach("MenuScene", "menu");
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again->find("fresh start"), std::string::npos);
}

} // namespace
