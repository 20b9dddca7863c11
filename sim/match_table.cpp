#include "sim/match_table.h"

#include "account/play_fab_manager.h"
#include "autoplay/match_autoplay.h"
#include "board/board_state.h"
#include "board/ludo_board.h"
#include "core/game_manager.h"
#include "core/player_data.h"
#include "core/static_strings.h"
#include "match/game_gui_controller.h"
#include "online/room_event_stream.h"
#include "platform/realtime/in_process_room_client.h"
#include "scenes/game_scene.h"
#include "server/backend/backend.h"
#include "sim/match_checks.h"
#include "sim/match_services.h"
#include "sim/slow_scene.h"
#include "ui/enter_private_code_dialog_controller.h"

#include "engine/app.h"
#include "engine/lifetime.h"
#include "engine/random.h"
#include "engine/widgets.h"
#include "engine/world.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <variant>

namespace sim {

namespace {

constexpr double kSetUpSeconds = 30.0; // virtual time each set-up step may take
constexpr double kRunChunkSeconds = 1.0;
constexpr int kCoinsInStakes = 10; // each human starts with this many stakes
// At a private table each client, by a toss, starts the match scene this much later at most,
// as a slow device would.
constexpr double kSlowestSceneStart = 3.0;

// splitmix64: spreads one seed into independent streams.
std::uint64_t mixed(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (stream + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string digits(engine::Random& random, int count, int highest) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + random.rangeInclusive(0, highest));
    return text;
}

// One human player: a client of his own with the game's long-lived objects.
struct Human {
    engine::App* app = nullptr;
    InProcessRoomClient* room = nullptr;
    PlayFabManager* playFab = nullptr;
    autoplay::MatchAutoplay* autoplay = nullptr;
    int rank = 0; // order of arrival
    std::string deviceId;
    std::string playerId;
    std::string name;
    std::optional<std::string> error;
    bool signedIn = false;
    int coinsBefore = 0;
    double sceneStartDelay = 0; // seconds a slow device takes to start the match scene
    engine::Ref<GameGUIController> match;
    bool sceneSeen = false;
    ClientRecord record;

    // The turn last given, while this client's board still plays out a move.
    std::optional<int> unsettledTurn;
    engine::Lifetime watching; // the table's subscriptions to this client's room

    bool inMatch() const { return match && !match->FinishWindowActive; }
    // Humans take the lowest seats, in the order of their ids: their order of arrival.
    std::string label() const { return "seat " + std::to_string(rank) + " (" + playerId + ")"; }

    // The snapshot of a turn is taken once the frame that gave it is over (a departure gives
    // the turn before it sends the leaver's pawns home) and the board is at rest (a turn can
    // arrive a moment before a replayed move has been shown to its end, and a leaver's pawns
    // go once it has).
    void turnGiven(int seat) {
        if (unsettledTurn)
            snapshot(*unsettledTurn);
        unsettledTurn = seat;
    }
    // After every frame.
    void settle() {
        if (unsettledTurn && match && match->board && !match->departedPawnsPending() &&
            !rules::checkBoard(match->board->state())) {
            snapshot(*unsettledTurn);
            unsettledTurn.reset();
        }
    }
    void snapshot(int seat) {
        if (!match || !match->board)
            return;
        std::array<bool, rules::kMaxSeats> computer{};
        for (std::size_t i = 0; i < match->playerObjects.size() && i < computer.size(); ++i)
            computer[i] = match->playerObjects[i]->isBot;
        if (record.seatIds.empty())
            for (const auto& held : match->playerObjects)
                record.seatIds.push_back(held->id);
        record.turns.push_back(TurnSnapshot::of(seat, match->board->state(), computer));
    }
    void fail(std::string what) {
        if (!error)
            error = std::move(what);
    }
};

class Table {
  public:
    Table(PlayerBackend& players, const TableConfig& config)
        : config_(config), random_(mixed(config.seed, 0)),
          services_(players, realtime_clients::DelayProfile{config.latencyMs / 1000.0,
                                                            config.jitterMs / 1000.0,
                                                            mixed(config.seed, 99)}) {
        result_.seed = config.seed;
        result_.stake = StaticStrings::bidValues[static_cast<std::size_t>(
            random_.rangeInclusive(0, static_cast<int>(StaticStrings::bidValues.size()) - 1))];
    }

    MatchResult play() {
        if (layTable())
            runMatch();
        return result_;
    }

  private:
    bool layTable();
    bool registerDevices();
    void addHuman(Human& human);
    bool signIn();
    void seedRecord(Human& human);
    bool enterMenu();
    bool playOffline();
    void chooseTable(Human& human, MyGameType type);
    bool gatherPublic();
    bool gatherPrivate();
    bool joinByCode(Human& human, const std::string& code);
    void runMatch();
    void watchScenes();
    void check();
    // Runs the World until `done` holds or a set-up step's time runs out; then names the first
    // human that failed, or says that `step` took too long.
    bool waitFor(const std::function<bool()>& done, const std::string& step);
    bool allHumans(const std::function<bool(const Human&)>& test) const {
        return std::all_of(humans_.begin(), humans_.end(),
                           [&](const auto& human) { return test(*human); });
    }

    TableConfig config_;
    engine::Random random_;
    // The room service outlives the Apps, and the humans outlive their Apps' callbacks.
    MatchServices services_;
    std::vector<std::unique_ptr<Human>> humans_; // in id order, which is the order of arrival
    engine::World world_;
    MatchResult result_;
};

bool Table::waitFor(const std::function<bool()>& done, const std::string& step) {
    const auto failedOrDone = [&] {
        return done() || !allHumans([](const Human& h) { return !h.error; });
    };
    const bool ended = world_.runUntil(failedOrDone, kSetUpSeconds);
    services_.tick(world_.now());
    for (const auto& human : humans_)
        if (human->error) {
            result_.setupFault = step + ": " + *human->error;
            return false;
        }
    if (!ended)
        result_.setupFault =
            step + " took longer than " + std::to_string(kSetUpSeconds) + " virtual seconds";
    return ended;
}

void Table::addHuman(Human& human) {
    const std::string name = "seat" + std::to_string(human.rank);
    engine::AppConfig appConfig{.name = name, .seed = mixed(config_.seed, 1 + human.rank)};
    if (config_.echoLog)
        appConfig.logSink = [echo = config_.echoLog, name](const engine::Log::Line& line) {
            char time[32];
            std::snprintf(time, sizeof time, "%10.3f", engine::toSeconds(line.time));
            echo(std::string(time) + " " + name + " " + engine::levelName(line.level) + ": " +
                 line.text);
        };
    engine::App& app = world_.addApp(std::move(appConfig));
    human.app = &app;
    human.room = &services_.connect(app);
    if (human.sceneStartDelay > 0)
        app.registerScene("GameScene", slowScene(buildGameScene, human.sceneStartDelay));
    else
        app.registerScene("GameScene", buildGameScene);
    app.registerScene("MenuScene", [](engine::Element&) {});
    engine::App::Scope scope(app);
    app.log().info("Simulated player " + human.playerId + ", arriving " +
                   std::to_string(human.rank + 1) + " of " + std::to_string(config_.humans));
    engine::Element& keeper = app.persistentRoot().createChild("PlayFabManager");
    human.playFab = &keeper.add<PlayFabManager>();
    human.autoplay = &app.persistentRoot().createChild("Autoplay").add<autoplay::MatchAutoplay>();
    human.autoplay->idleRate = config_.idleRate;
    human.autoplay->leaveRate = config_.leaveRate;
    Human* self = &human;
    app.single<RoomEventStream>().subscribeLeft(human.watching, [self](const RoomPlayer& player) {
        const std::size_t recorded = self->record.turns.size();
        self->record.departures.emplace(
            player.NickName, Departure{recorded, recorded + (self->unsettledTurn ? 1 : 0)});
    });
    // The room layer's own callbacks stay; the table only listens in.
    RoomCallbacks& callbacks = human.room->callbacks;
    callbacks.OnOperationFailed = [self](const RoomError& e) {
        self->fail("room request: " + e.message);
    };
    callbacks.OnDisconnected = [self, logged = callbacks.OnDisconnected](const std::string& why) {
        if (logged)
            logged(why);
        if (!self->sceneSeen)
            self->fail("room service: " + why);
    };
}

bool Table::layTable() {
    if (!registerDevices())
        return false;
    for (auto& human : humans_)
        addHuman(*human);
    if (!signIn())
        return false;
    for (auto& human : humans_)
        seedRecord(*human);
    if (config_.offline)
        return playOffline();
    if (!enterMenu())
        return false;
    for (auto& human : humans_)
        human->coinsBefore = services_.players().coinsOf(human->playerId).value_or(0);
    return config_.privateRoom ? gatherPrivate() : gatherPublic();
}

// Each device has signed in once before, so that its account's id is known: the seats, and the
// order in which the World runs the clients' frames, follow the ids, which the backend draws at
// random. Laying the clients out in id order makes a seed replay the same match.
bool Table::registerDevices() {
    const std::string title(StaticStrings::PlayFabTitleID);
    for (int i = 0; i < config_.humans; ++i) {
        auto human = std::make_unique<Human>();
        human->deviceId = random_.guidText();
        auto login = services_.players().backend().loginWithCustomId(title, human->deviceId, true);
        if (const auto* error = std::get_if<backend::Error>(&login)) {
            result_.setupFault = "registering a device: " + error->message;
            return false;
        }
        human->playerId = std::get<backend::Login>(login).playerId;
        if (config_.privateRoom && random_.rangeInclusive(0, 1) == 1)
            human->sceneStartDelay = random_.rangeReal(0.5, kSlowestSceneStart);
        humans_.push_back(std::move(human));
    }
    std::sort(humans_.begin(), humans_.end(),
              [](const auto& a, const auto& b) { return a->playerId < b->playerId; });
    for (std::size_t rank = 0; rank < humans_.size(); ++rank)
        humans_[rank]->rank = static_cast<int>(rank);
    return true;
}

// The guest sign-in of the game, on the device's own account.
bool Table::signIn() {
    for (auto& human : humans_) {
        engine::App::Scope scope(*human->app);
        Human* self = human.get();
        human->app->service<BackendClient>().LoginWithCustomID(
            human->deviceId, true,
            [self](const LoginResult& login) {
                if (login.PlayFabId != self->playerId)
                    self->fail("the device reached account " + login.PlayFabId + ", not " +
                               self->playerId);
                self->playFab->PlayFabId = login.PlayFabId;
                self->signedIn = true;
            },
            [self](const BackendError& e) { self->fail("guest sign-in: " + e.message); });
    }
    return waitFor([this] { return allHumans([](const Human& h) { return h.signedIn; }); },
                   "signing in");
}

// What a new guest's sign-in writes, and a balance for the stake.
void Table::seedRecord(Human& human) {
    engine::App::Scope scope(*human.app);
    human.playFab->setInitNewAccountData(false);
    human.name = "Guest" + digits(human.app->random(), 6, 8);
    Human* self = &human;
    BackendClient& backend = human.app->service<BackendClient>();
    backend.UpdateUserTitleDisplayName(
        human.playerId, [] {},
        [self](const BackendError& e) { self->fail("display name: " + e.message); });
    backend.UpdateUserData(
        {{std::string(MyPlayerData::PlayerName), human.name},
         {"LoggedType", "Guest"},
         {std::string(MyPlayerData::CoinsKey), std::to_string(result_.stake * kCoinsInStakes)}},
        DataPermission::Public, [] {},
        [self](const BackendError& e) { self->fail("seed record: " + e.message); });
}

// As after any sign-in: the realtime token, the room connection and the lobby, the own record,
// then the menu. All in one moment, so that the clients' pumps fall in the same frames.
bool Table::enterMenu() {
    for (auto& human : humans_) {
        engine::App::Scope scope(*human->app);
        human->playFab->GetPhotonToken();
    }
    return waitFor(
        [this] {
            return allHumans([](const Human& h) {
                engine::App::Scope scope(*h.app);
                return h.app->activeScene() == "MenuScene" &&
                       GameManager::Instance().myPlayerData != nullptr;
            });
        },
        "signing in to the room service and entering the menu");
}

// The table choice as the menu leaves it: the table screens set the type, the mode and the
// stake; the matchmaking screen's reset sets the seat count (four-player tables enabled).
void Table::chooseTable(Human& human, MyGameType type) {
    engine::App::Scope scope(*human.app);
    GameManager& game = GameManager::Instance();
    game.type = type;
    game.mode = config_.mode;
    game.payoutCoins = result_.stake;
    game.offlineMode = false;
    game.requiredPlayers = type == MyGameType::TwoPlayer ? 2 : 4;
}

// One person with no room: the table button loads the match scene itself.
bool Table::playOffline() {
    Human& human = *humans_.front();
    const auto loaded = [&] {
        engine::App::Scope scope(*human.app);
        return GameManager::Instance().myPlayerData != nullptr;
    };
    {
        engine::App::Scope scope(*human.app);
        human.app->service<BackendClient>().GetUserData(
            human.playerId,
            [](const UserData& data) {
                GameManager::Instance().myPlayerData = std::make_shared<MyPlayerData>(data, true);
            },
            [self = &human](const BackendError& e) { self->fail("own record: " + e.message); });
    }
    if (!waitFor(loaded, "loading the record"))
        return false;
    human.coinsBefore = services_.players().coinsOf(human.playerId).value_or(0);
    engine::App::Scope scope(*human.app);
    GameManager& game = GameManager::Instance();
    game.type = config_.seats == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
    game.mode = config_.mode;
    game.payoutCoins = result_.stake;
    game.offlineMode = true;
    game.requiredPlayers = config_.seats;
    human.playFab->LoadGameScene();
    return true;
}

// Random matchmaking, one person after another: the first finds no room and makes one, each
// next one finds it by the match key. The room layer does the rest: it counts the arrivals, has
// the master wait for more and fill the free seats with computer players, and loads the match.
bool Table::gatherPublic() {
    const MyGameType type = config_.seats == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
    for (auto& human : humans_) {
        chooseTable(*human, type);
        {
            engine::App::Scope scope(*human->app);
            human->playFab->JoinRoomAndStartGame();
        }
        Human* self = human.get();
        if (!waitFor([self] { return self->room->InRoom(); }, "finding a public room"))
            return false;
    }
    return true;
}

// The first person makes a private room; the others type its code in the join dialog; once
// every one of them has arrived on the creator's client, the creator presses start.
bool Table::gatherPrivate() {
    Human& creator = *humans_.front();
    chooseTable(creator, MyGameType::Private);
    {
        engine::App::Scope scope(*creator.app);
        GameManager::Instance().JoinedByID = false;
        creator.playFab->CreatePrivateRoom();
    }
    if (!waitFor([&] { return creator.room->InRoom(); }, "making a private room"))
        return false;
    const std::string code = creator.room->CurrentRoomName();
    for (std::size_t i = 1; i < humans_.size(); ++i)
        if (!joinByCode(*humans_[i], code))
            return false;
    const int seats = config_.seats;
    if (!waitFor(
            [&] {
                engine::App::Scope scope(*creator.app);
                return GameManager::Instance().currentPlayersCount >= seats;
            },
            "seeing everybody arrive in private room " + code))
        return false;
    engine::App::Scope scope(*creator.app);
    creator.playFab->StartGame(); // what the private start button does
    return true;
}

bool Table::joinByCode(Human& human, const std::string& code) {
    chooseTable(human, MyGameType::Private);
    const auto listed = [&] {
        engine::App::Scope scope(*human.app);
        const auto& rooms = GameManager::Instance().rooms;
        return std::any_of(rooms.begin(), rooms.end(),
                           [&](const RoomInfo& room) { return room.name == code; });
    };
    if (!waitFor(listed, "seeing private room " + code + " in the lobby"))
        return false;
    {
        engine::App::Scope scope(*human.app);
        engine::Element& dialog = human.app->persistentRoot().createChild("EnterCodeDialog");
        auto& field = dialog.createChild("Code").add<engine::InputField>();
        auto& controller = dialog.add<EnterPrivateCodeDialogController>();
        controller.inputField = &field;
        field.setText(code);
        controller.JoinByRoomID();
        dialog.Destroy();
    }
    return waitFor([&] { return human.room->InRoom(); }, "joining private room " + code);
}

void Table::watchScenes() {
    for (auto& human : humans_) {
        if (human->sceneSeen || human->app->activeScene() != "GameScene")
            continue;
        engine::Element* found = human->app->sceneRoot().findDeep("GameGUIController");
        GameGUIController* match = found ? found->get<GameGUIController>() : nullptr;
        if (!match)
            continue;
        human->sceneSeen = true;
        human->match = match;
        human->record.name = human->label();
        human->record.playerId = human->playerId;
        Human* self = human.get();
        match->onTurnGiven.AddListener([self](int seat) { self->turnGiven(seat); });
    }
}

void Table::runMatch() {
    const double start = world_.time();
    if (!world_.runUntil(
            [this] {
                watchScenes();
                return allHumans([](const Human& h) { return h.sceneSeen; });
            },
            kSetUpSeconds)) {
        result_.setupFault = "the match scene did not load on every client";
        return;
    }
    const auto over = [this] {
        for (auto& human : humans_)
            human->settle();
        return allHumans([](const Human& h) { return !h.inMatch(); });
    };
    while (!over() && world_.time() - start < config_.maxSeconds) {
        world_.runUntil(over, kRunChunkSeconds);
        services_.tick(world_.now());
    }
    result_.finished = over();
    result_.virtualSeconds = world_.time() - start;
    check();
}

void Table::check() {
    std::vector<ClientRecord> records;
    for (auto& human : humans_) {
        if (human->unsettledTurn)
            human->snapshot(*human->unsettledTurn);
        const bool left = human->autoplay->leftMatch() || !human->match;
        result_.leavers += left ? 1 : 0;
        human->record.left = left;
        if (GameGUIController* match = human->match.get()) {
            for (const auto& seat : match->playersFinished)
                human->record.placings.push_back(seat->id);
            result_.frozen = result_.frozen || match->frozenBoardEnded;
        }
        result_.turns = std::max(result_.turns, static_cast<int>(human->record.turns.size()));
        records.push_back(human->record);
    }
    result_.stepFault = compareClients(records);
    if (!result_.finished)
        return;
    for (auto& human : humans_) {
        HumanCoins coins{human->label(), human->playerId, human->coinsBefore,
                         services_.players().coinsOf(human->playerId)};
        const auto& placings = human->record.placings;
        const auto own = std::find(placings.begin(), placings.end(), human->playerId);
        if (own != placings.end())
            coins.place = static_cast<int>(own - placings.begin()) + 1;
        coins.refunded = human->match && human->match->frozenBoardEnded && placings.empty();
        if (auto fault = checkPayout(coins, config_.seats, result_.stake))
            result_.payoutFaults.push_back(*fault);
    }
}

} // namespace

std::optional<std::string> configProblem(const TableConfig& config) {
    if (config.seats < 2 || config.seats > 4)
        return "a table has 2 to 4 seats, not " + std::to_string(config.seats);
    if (config.privateRoom && (config.offline || config.humans != config.seats))
        return "at a private table every seat is a person's, and there is a room";
    if (config.humans < 1 || config.humans > config.seats)
        return "a table of " + std::to_string(config.seats) + " seats has 1 to " +
               std::to_string(config.seats) + " humans, not " + std::to_string(config.humans);
    if (config.offline && config.humans != 1)
        return "an offline table has exactly one human";
    if (!(config.leaveRate >= 0 && config.leaveRate <= 1) ||
        !(config.idleRate >= 0 && config.idleRate <= 1))
        return "rates are chances from 0 to 1";
    if (config.latencyMs < 0 || config.jitterMs < 0 || config.jitterMs > config.latencyMs)
        return "the delay's jitter is 0 to its latency, both in whole milliseconds";
    if (!(config.maxSeconds > 0))
        return "the virtual-time bound must be positive";
    return std::nullopt;
}

MatchResult playMatch(PlayerBackend& players, const TableConfig& config) {
    if (auto problem = configProblem(config)) {
        MatchResult refused;
        refused.seed = config.seed;
        refused.setupFault = *problem;
        return refused;
    }
    return Table(players, config).play();
}

} // namespace sim
