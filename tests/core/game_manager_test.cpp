/*
 * Checks the starting values of GameManager, what resetAllData() restores, and that each App has
 * its own instance. One table, kFields, drives the first two: each entry knows a field's default
 * as text, how to change it and how to read it. The show functions turn every field type into text
 * so that one loop can compare them all. A new field of GameManager is covered only once it has an
 * entry in the table.
 */
#include "core/game_manager.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Renders a field's value so that values of every type compare as text.
template <typename T> std::string show(const T& value);

std::string showPointer(const void* pointer) {
    if (pointer == nullptr)
        return "null";
    std::ostringstream out;
    out << pointer;
    return out.str();
}

// The quotes keep an empty string visible and apart from the word null.
std::string showOne(const std::string& text) {
    return '"' + text + '"';
}
std::string showOne(MyGameType type) {
    return std::string(gameTypeName(type));
}
std::string showOne(MyGameMode mode) {
    return std::string(gameModeName(mode));
}
std::string showOne(const RoomInfo& room) {
    return room.name + "(" + std::to_string(room.playerCount) + "/" +
           std::to_string(room.maxPlayers) + ")";
}
// Tells three states apart: no record, a record without data, and a loaded one shown by its coins,
// so 700 coins give record700.
std::string showOne(const std::shared_ptr<MyPlayerData>& record) {
    if (!record)
        return "null";
    if (!record->data)
        return "placeholder";
    return "record" + show(record->GetCoins());
}
std::string showOne(const std::shared_ptr<PlayerObject>& seat) {
    return seat ? "seat " + seat->id : "null";
}
std::string showOne(const engine::Ref<engine::Element>& element) {
    return showPointer(element.get());
}
// Serves raw pointers such as miniGame and chatClient; only the address is printed and nothing is
// read through it.
template <typename T> std::string showOne(T* pointer) {
    return showPointer(pointer);
}
// Calls show() for each item, so nested lists work too; that is why show() is declared ahead of
// these overloads.
template <typename T> std::string showOne(const std::vector<T>& items) {
    std::string text = "[";
    // The text starts as one bracket, so its size is 1 before the first item and no comma is
    // written there. Two empty strings give ["", ""].
    for (const auto& item : items)
        text += (text.size() > 1 ? ", " : "") + show(item);
    return text + "]";
}

template <typename T> std::string show(const T& value) {
    // Numbers and bools go through a stream, which gives 20 for the float 20 and true or false for
    // a bool. Enums are not arithmetic and fall through to their showOne().
    if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream out;
        out << std::boolalpha << value;
        return out.str();
    } else {
        return showOne(value);
    }
}

// The table needs only the address of a mini game, so the turns do nothing.
class FakeMiniGame : public IMiniGame {
  public:
    void setMyTurn() override {}
    void setOpponentTurn() override {}
    void CheckShot() override {}
    void BotTurn(bool) override {}
};

// What the changed values point at.
struct Things {
    // The element belongs to the given app, so the app must outlive this object.
    explicit Things(engine::App& app) : element(app, "element") {}
    engine::Element element;
    FakeMiniGame miniGame;
    std::shared_ptr<PlayerObject> seat = std::make_shared<PlayerObject>("Bot", "_BOT0", "");
    // The chat client is only stored by GameManager, so any address stands in for one.
    char controller = 0;
    // The result may be stored and compared but never dereferenced, as no object of type T lives
    // there.
    template <typename T> T* standIn() { return reinterpret_cast<T*>(&controller); }
};

// One row of the table, holding everything the loops need to test a field without knowing its
// type.
struct Field {
    std::string name;
    // The default as show() renders it, so a string carries its quotes.
    std::string initially;
    // True when resetAllData() must bring back the initial value, false when it must leave the
    // field alone.
    bool resets;
    // Must store a value that reads differently from the default, or the reset test stops at its
    // precondition.
    std::function<void(GameManager&, Things&)> change;
    std::function<std::string(const GameManager&)> read;
};

constexpr bool kResets = true;
constexpr bool kKeeps = false;

// clang-format off
#define FIELD(member, initially, resets, changed)                                  \
    Field{#member, initially, resets,                                              \
          [](GameManager& game, [[maybe_unused]] Things& things) {                 \
              game.member = changed;                                               \
          },                                                                       \
          [](const GameManager& game) { return show(game.member); }}
// clang-format on

const std::string kThreeFreeSlots = R"(["", "", ""])";

// FIELD takes the name from the member itself and puts the changed value inside a lambda, so that
// value may use things and is evaluated only when a test runs. List values stand in parentheses
// because the preprocessor would otherwise split them at the commas inside their braces.
const std::vector<Field> kFields = {
    // Match set-up.
    FIELD(type, "TwoPlayer", kKeeps, MyGameType::FourPlayer),
    FIELD(mode, "Classic", kKeeps, MyGameMode::Quick),
    FIELD(requiredPlayers, "4", kKeeps, 2),
    FIELD(payoutCoins, "15000000", kKeeps, 500),
    FIELD(tableNumber, "0", kKeeps, 3),
    FIELD(offlineMode, "false", kResets, true),
    FIELD(privateRoomID, R"("")", kKeeps, "48213377"),
    FIELD(JoinedByID, "false", kKeeps, true),
    FIELD(inviteFriendActivated, "false", kKeeps, true),
    FIELD(invitationID, R"("")", kKeeps, "F00D"),
    // Room and matchmaking.
    FIELD(roomOwner, "false", kKeeps, true),
    FIELD(currentPlayersCount, "0", kResets, 3),
    FIELD(readyPlayersCount, "1", kResets, 4),
    FIELD(firstPlayerInGame, "0", kKeeps, 2),
    FIELD(opponentsIDs, kThreeFreeSlots, kResets, (std::vector<std::string>{"A", "_BOT1"})),
    FIELD(opponentsNames, kThreeFreeSlots, kResets, (std::vector<std::string>{"Ann", "", "Bo"})),
    FIELD(opponentsAvatars, kThreeFreeSlots, kResets, (std::vector<Picture>{"a1", "a2", "a3"})),
    FIELD(botCount, "0", kResets, 2),
    FIELD(botDiceValues, "[]", kKeeps, (std::vector<int>{6, 1, 3})),
    FIELD(botDelays, "[]", kKeeps, (std::vector<float>{0.5f, 1.25f})),
    FIELD(rooms, "[]", kKeeps, (std::vector<RoomInfo>{{"room", 1, 2, true, {}}})),
    FIELD(GameScene, R"("SoccerScene")", kKeeps, "GameScene"),
    FIELD(gameSceneStarted, "false", kResets, true),
    // Match in progress.
    FIELD(playerObjects, "[]", kKeeps, (std::vector<std::shared_ptr<PlayerObject>>{things.seat})),
    FIELD(currentPlayer, "null", kKeeps, things.seat),
    FIELD(myPlayerIndex, "0", kKeeps, 1),
    FIELD(isMyTurn, "false", kKeeps, true),
    FIELD(diceShot, "false", kKeeps, true),
    FIELD(needToKillOpponentToEnterHome, "false", kKeeps, true),
    FIELD(miniGame, "null", kKeeps, &things.miniGame),
    FIELD(playerTime, "20", kKeeps, 15.5f),
    FIELD(opponentDisconnected, "false", kResets, true),
    // The signed-in player.
    FIELD(myPlayerData, "placeholder", kKeeps,
          std::make_shared<MyPlayerData>(UserData{{"Coins", {"700", 0, DataPermission::Public}}})),
    FIELD(nameMy, R"("")", kKeeps, "Ann"),
    FIELD(avatarMy, R"("")", kKeeps, "avatar3"),
    FIELD(avatarMyUrl, R"("")", kKeeps, "https://pictures.example/ann.png"),
    FIELD(facebookIDMy, R"("")", kKeeps, "1002003"),
    FIELD(facebookAvatar, R"("")", kKeeps, "fb:1002003"),
    FIELD(logged, "false", kKeeps, true),
    FIELD(LinkFbAccount, "false", kKeeps, true),
    FIELD(chatClient, "null", kKeeps, things.standIn<ChatClient>()),
    FIELD(friendsIDForStatus, "[]", kKeeps, (std::vector<std::string>{"F1"})),
    FIELD(friendsStatuses, "[]", kKeeps, (std::vector<std::vector<std::string>>{{"F1", "2"}})),
    // The long-lived controllers are left out: their classes come with their screens, and
    // resetAllData() has no reason to touch a reference it does not own.
    // Screen elements.
    FIELD(reconnectingWindow, "null", kKeeps, things.element),
    FIELD(invitationDialog, "null", kKeeps, things.element),
    FIELD(dialog, "null", kKeeps, things.element),
    FIELD(myAvatarElement, "null", kKeeps, things.element),
    FIELD(myNameElement, "null", kKeeps, things.element),
    FIELD(tablesCanvas, "null", kKeeps, things.element),
    FIELD(matchPlayerObject, "null", kKeeps, things.element),
    FIELD(backButtonMatchPlayers, "null", kKeeps, things.element),
    FIELD(MatchPlayersCanvas, "null", kKeeps, things.element),
    FIELD(FacebookLinkButton, "null", kKeeps, things.element),
    FIELD(coinsTextMenu, "null", kKeeps, things.element),
    FIELD(coinsTextShop, "null", kKeeps, things.element),
    FIELD(friendButtonMenu, "null", kKeeps, things.element),
    FIELD(smallMenu, "null", kKeeps, things.element),
    FIELD(readyToAnimateCoins, "false", kResets, true),
};

#undef FIELD

// The order of the members matters: the scope makes app the current one before things builds its
// element, and things goes first at the end.
class GameManagerTest : public ::testing::Test {
  protected:
    engine::App app{{.name = "a", .seed = 1}};
    engine::App::Scope scope{app};
    Things things{app};
};

TEST_F(GameManagerTest, StartsWithItsDefaults) {
    const GameManager game;
    for (const auto& field : kFields)
        EXPECT_EQ(field.read(game), field.initially) << field.name;
}

// Changes every field, notes the changed texts, resets once and then expects the default or the
// noted text, as each row says. Checking both kinds catches a field that is wrongly cleared as
// well as one that is forgotten.
TEST_F(GameManagerTest, ResetAllDataResetsItsFieldsAndKeepsTheOthers) {
    GameManager game;
    for (const auto& field : kFields)
        field.change(game, things);
    std::map<std::string, std::string> changed;
    for (const auto& field : kFields) {
        changed[field.name] = field.read(game);
        // Without this check a changed value equal to the default would make the later comparison
        // pass whatever the reset did.
        ASSERT_NE(changed[field.name], field.initially) << field.name << " must start changed";
    }

    game.resetAllData();
    for (const auto& field : kFields)
        EXPECT_EQ(field.read(game), field.resets ? field.initially : changed[field.name])
            << field.name;
}

// The lists start with four, no and three entries, so the reset must set the length as well as
// clear the texts.
TEST_F(GameManagerTest, ResetLeavesThreeFreeOpponentSlots) {
    GameManager game;
    game.opponentsIDs = {"A", "B", "C", "D"};
    game.opponentsNames.clear();
    game.opponentsAvatars[1] = "a1";
    game.resetAllData();
    // The braces need pointers of one type, which holds because a list of Picture is the same type
    // as a list of std::string.
    for (const auto* slots : {&game.opponentsIDs, &game.opponentsNames, &game.opponentsAvatars})
        EXPECT_EQ(*slots, (std::vector<std::string>{"", "", ""}));
}

// Instance() takes no argument and answers for the App that is current, so the same call must give
// different objects in jobs posted to different Apps.
TEST(GameManagerInstanceTest, EachAppHasItsOwnInstance) {
    engine::World world;
    engine::App& a = world.addApp({.name = "a", .seed = 1});
    engine::App& b = world.addApp({.name = "b", .seed = 2});
    GameManager* seenByA = nullptr;
    GameManager* seenByB = nullptr;
    // post() only queues the job; both jobs run in world.step() below, which is why the pointers
    // are checked after it.
    a.post([&] {
        seenByA = &GameManager::Instance();
        seenByA->payoutCoins = 500;
    });
    b.post([&] { seenByB = &GameManager::Instance(); });
    world.step();

    ASSERT_NE(seenByA, nullptr);
    ASSERT_NE(seenByB, nullptr);
    EXPECT_NE(seenByA, seenByB);
    // The 500 written through the first App must not show here, so the second still has its
    // default.
    EXPECT_EQ(seenByB->payoutCoins, 15000000);
    // Outside a posted job a Scope has to make the App current before Instance() is called.
    engine::App::Scope scope(a);
    EXPECT_EQ(&GameManager::Instance(), seenByA);
    EXPECT_EQ(GameManager::Instance().payoutCoins, 500);
}

} // namespace
