/*
 * Exercises the room hub from the outside: sessions make requests, and what the hub did is read
 * from the messages each session drains. Nothing sleeps; requests that depend on time are handed
 * the time, so timeouts and per-second limits are tested with plain numbers. Draining empties a
 * queue, so the order of drains belongs to each test: the helpers hand back sessions with nothing
 * waiting, and a later drain then shows only what the steps since have caused. The second half
 * repeats this on a hub with very small limits.
 */
#include "server/realtime/room_hub.h"
#include "tests/server/realtime_hub_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace realtime_testing {
namespace {

// The verifier here accepts only tokens made by tokenFor for kAppId, which is why users connected
// through connectAs get in.
RoomHubConfig configWith(RoomLimits limits = {}) {
    return RoomHubConfig{kRooms, fakeVerify, limits};
}

// GoogleTest builds a new fixture object for each test, so sessions, rooms and actor numbers start
// afresh and tests can reuse names such as "r" and "A".
class RoomHubTest : public ::testing::Test {
  protected:
    // The default argument lets TEST_F construct the fixture without arguments, while a derived
    // fixture can pass tighter limits.
    explicit RoomHubTest(RoomLimits limits = {}) : hub(configWith(limits)) {}

    // Throws away the ConnectedToMaster greeting. A test that wants to see the greeting has to
    // call connectAs itself.
    SessionId connect(const std::string& user) {
        const SessionId session = connectAs(hub, user);
        hub.drain(session);
        return session;
    }

    // A session already in a room created with `options`; its messages are drained.
    SessionId creator(const std::string& user, RoomOptions options) {
        const SessionId session = connect(user);
        hub.createRoom(session, options);
        // An EXPECT, because GoogleTest's fatal ASSERT macros can only be used in functions that
        // return void. After a failure here the test goes on with a session that is in no room.
        EXPECT_EQ(only<JoinedRoom>(hub.drain(session)).size(), 1u) << user << " created no room";
        return session;
    }

    // The room must exist, be open and have a free place. Only the joiner's own queue is emptied:
    // members already in the room keep a waiting PlayerEntered until the test drains them.
    SessionId joiner(const std::string& user, const std::string& room) {
        const SessionId session = connect(user);
        hub.joinRoom(session, room);
        EXPECT_EQ(only<JoinedRoom>(hub.drain(session)).size(), 1u) << user << " joined no room";
        return session;
    }

    // Empties the whole queue, so other messages waiting there are lost, and a second call
    // straight after gives nullopt. With several failures waiting it reports the last one.
    std::optional<HubError> failureOf(SessionId session) {
        const auto failures = only<RequestFailed>(hub.drain(session));
        // The explicit optional gives both branches of the conditional a common type, since
        // nullopt converts to it.
        return failures.empty() ? std::nullopt : std::optional(failures.back().failure.code);
    }

    RoomHub hub;
};

// Options not set here keep their defaults, with which a room is open and shown in the lobby.
RoomOptions named(std::string name, int maxPlayers = 4) {
    RoomOptions options;
    options.name = std::move(name);
    options.maxPlayers = maxPlayers;
    return options;
}

// Uses connectAs directly, since the fixture's connect would have drained the one message checked
// here.
TEST_F(RoomHubTest, AcceptedClientReachesTheMasterServer) {
    const SessionId session = connectAs(hub, "A1");
    const auto messages = hub.drain(session);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ConnectedToMaster>(messages[0]));
}

// Each row spoils credentials that would otherwise be accepted, and the hub must answer with the
// same error code and some message.
TEST_F(RoomHubTest, RefusesCredentialsTheBackendDidNotIssue) {
    struct Case {
        const char* what;
        Credentials credentials;
    };
    const std::string longName(65, 'A');
    // The rows with no username, a long username or a wrong version carry the token that matches
    // their username, which fakeVerify accepts. The hub has to refuse those by its own checks, not
    // through the verifier.
    const std::vector<Case> cases = {
        {"token of another user", credentials(kRooms, "A1", tokenFor("B2"))},
        {"forged token", credentials(kRooms, "A1", "token:A1x")},
        {"no token", credentials(kRooms, "A1", "")},
        {"no username", credentials(kRooms, "", tokenFor(""))},
        {"username too long", credentials(kRooms, longName, tokenFor(longName))},
        {"token too long", credentials(kRooms, "A1", std::string(2000, 't'))},
        {"another application", credentials(kChat, "A1", tokenFor("A1"))},
        {"another version", Credentials{"A1", tokenFor("A1"), kAppId, "1.3"}},
        {"no version", Credentials{"A1", tokenFor("A1"), kAppId, ""}},
    };
    for (const Case& c : cases) {
        auto result = hub.connect(c.credentials, 0ms);
        ASSERT_TRUE(std::holds_alternative<Failure>(result)) << c.what;
        EXPECT_EQ(std::get<Failure>(result).code, HubError::AuthenticationFailed) << c.what;
        EXPECT_FALSE(std::get<Failure>(result).message.empty()) << c.what;
    }
    // Tokens are bound to the application that issued them.
    const ServiceIdentity other{"another-app", kVersion, "another-app"};
    // Here the client presents exactly the identity the hub serves, so comparing the two finds
    // nothing wrong. The refusal comes from fakeVerify, which knows only kAppId.
    RoomHub otherApp(RoomHubConfig{other, fakeVerify, {}});
    EXPECT_TRUE(std::holds_alternative<Failure>(
        otherApp.connect(credentials(other, "A1", tokenFor("A1")), 0ms)));
}

// A room matches when it holds each expected key with an equal value of the same type. It must
// also be open, visible and have a free place.
TEST_F(RoomHubTest, JoinRandomMatchesExpectedPropertiesExactly) {
    struct Case {
        const char* what;
        Properties roomProperties;
        bool isOpen;
        bool isVisible;
        int maxPlayers;
        Properties expected;
        bool joins;
    };
    // For example, a room with m "K" and fp 1 matches an expected m "K", since fp is not asked
    // about, while pc 500 as a number does not match pc "500" as text. Expecting nothing matches a
    // room with any properties. The full room has one place, which its owner takes.
    const std::vector<Case> cases = {
        {"same key",
         {{"m", "ClassicTwoPlayer500"}},
         true,
         true,
         2,
         {{"m", "ClassicTwoPlayer500"}},
         true},
        {"other stake",
         {{"m", "ClassicTwoPlayer500"}},
         true,
         true,
         2,
         {{"m", "ClassicTwoPlayer5000"}},
         false},
        {"other mode",
         {{"m", "QuickTwoPlayer500"}},
         true,
         true,
         2,
         {{"m", "ClassicTwoPlayer500"}},
         false},
        {"integer is not text", {{"pc", 500}}, true, true, 2, {{"pc", "500"}}, false},
        {"extra room keys ignored", {{"m", "K"}, {"fp", 1}}, true, true, 2, {{"m", "K"}}, true},
        {"key missing in room", {{"fp", 1}}, true, true, 2, {{"m", "K"}}, false},
        {"nothing expected", {{"m", "K"}}, true, true, 2, {}, true},
        {"closed room", {{"m", "K"}}, false, true, 2, {{"m", "K"}}, false},
        {"invisible room", {{"m", "K"}}, true, false, 2, {{"m", "K"}}, false},
        {"full room", {{"m", "K"}}, true, true, 1, {{"m", "K"}}, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own hub, so that the room described by the row is the only one that
        // could match. On a shared hub a room left by an earlier row might be joined instead.
        RoomHub local(configWith());
        const SessionId owner = connectAs(local, "OWNER");
        RoomOptions options;
        options.maxPlayers = c.maxPlayers;
        options.isOpen = c.isOpen;
        options.isVisible = c.isVisible;
        options.customProperties = c.roomProperties;
        local.createRoom(owner, options);
        const SessionId seeker = connectAs(local, "SEEKER");
        // Removes the greeting, so that the next drain holds only the answer to the random join.
        local.drain(seeker);
        local.joinRandomRoom(seeker, c.expected);
        const auto messages = local.drain(seeker);
        // A search without a match gives one NoMatchFound and no JoinedRoom: the hub does not
        // create a room in its place.
        EXPECT_EQ(only<JoinedRoom>(messages).size(), c.joins ? 1u : 0u) << c.what;
        if (!c.joins) {
            const auto failures = only<RequestFailed>(messages);
            ASSERT_EQ(failures.size(), 1u) << c.what;
            EXPECT_EQ(failures[0].failure.code, HubError::NoMatchFound) << c.what;
        }
    }
}

// Plays the matchmaking of a client: try a random join by key, and create a room with that key
// when none is found. P0 creates a room for 500 and P1 one for 1000; P2 and P4 then join P0's room
// and P3 joins P1's.
TEST_F(RoomHubTest, PlayersOfDifferentStakesNeverShareARoom) {
    const std::vector<std::string> stakes = {"500", "1000", "500", "1000", "500"};
    std::vector<std::string> roomOf;
    for (std::size_t i = 0; i < stakes.size(); ++i) {
        const SessionId session = connect("P" + std::to_string(i));
        const Properties key{{"m", "ClassicFourPlayer" + stakes[i]}};
        hub.joinRandomRoom(session, key);
        auto joined = only<JoinedRoom>(hub.drain(session));
        // The failed search has already been drained, so the session can go straight on to create.
        // The room is left unnamed and the hub picks the name, which the comparisons below rely on
        // to tell rooms apart.
        if (joined.empty()) {
            RoomOptions options;
            options.customProperties = key;
            hub.createRoom(session, options);
            joined = only<JoinedRoom>(hub.drain(session));
        }
        ASSERT_EQ(joined.size(), 1u);
        roomOf.push_back(joined[0].name);
    }
    EXPECT_EQ(roomOf[0], roomOf[2]);
    EXPECT_EQ(roomOf[0], roomOf[4]);
    EXPECT_EQ(roomOf[1], roomOf[3]);
    EXPECT_NE(roomOf[0], roomOf[1]);
}

TEST_F(RoomHubTest, JoinByNameFailsForMissingFullOrClosedRooms) {
    // With one place, taken by its creator, this room is full from the start.
    creator("A", named("full", 1));
    const SessionId closedOwner = creator("B", named("closed"));
    // The two optional arguments are the open and the visible flag. A nullopt leaves that flag as
    // it is, so this only closes the room.
    hub.setRoomFlags(closedOwner, false, std::nullopt, 0ms);
    creator("C", named("open"));
    struct Case {
        std::string room;
        std::optional<HubError> failure;
    };
    const std::vector<Case> cases = {
        {"nowhere", HubError::RoomMissing},
        {"full", HubError::RoomFull},
        {"closed", HubError::RoomClosed},
        {"open", std::nullopt},
    };
    for (const Case& c : cases) {
        // A new user for each row, because a session that is already in a room is refused another
        // join, and signing in again under the same name would end the earlier session.
        const SessionId session = connect("J-" + c.room);
        hub.joinRoom(session, c.room);
        EXPECT_EQ(failureOf(session), c.failure) << c.room;
    }
}

// A name stays taken while its room exists, and a room created without a name is given one by the
// hub.
TEST_F(RoomHubTest, CreateRefusesTakenNamesAndNamesUnnamedRooms) {
    creator("A", named("table"));
    const SessionId second = connect("B");
    hub.createRoom(second, named("table"));
    EXPECT_EQ(failureOf(second), HubError::NameTaken);

    // The three owners stay in their rooms, so all three rooms exist at once and the generated
    // names must differ from each other.
    std::vector<std::string> names;
    for (const char* user : {"C", "D", "E"}) {
        const SessionId session = connect(user);
        hub.createRoom(session, RoomOptions{});
        const auto joined = only<JoinedRoom>(hub.drain(session));
        ASSERT_EQ(joined.size(), 1u);
        EXPECT_FALSE(joined[0].name.empty());
        names.push_back(joined[0].name);
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
}

// Actor numbers follow the order of entry, starting with 1 for the creator, who is also the first
// master.
TEST_F(RoomHubTest, ActorsAscendByArrivalAndMasterPassesOn) {
    const SessionId a = creator("A", named("r"));
    const SessionId b = joiner("B", "r");
    const SessionId c = connect("C");
    hub.joinRoom(c, "r");
    const auto joined = only<JoinedRoom>(hub.drain(c));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].localActor, 3);
    EXPECT_EQ(joined[0].masterActor, 1);
    EXPECT_EQ(joined[0].actors, (std::vector<Actor>{{1, "A", "A"}, {2, "B", "B"}, {3, "C", "C"}}));
    // A has not been drained since it created the room, so both arrivals are waiting: B first,
    // then C.
    const auto entered = only<PlayerEntered>(hub.drain(a));
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[1].actor, (Actor{3, "C", "C"}));
    hub.drain(b);

    hub.leaveRoom(a);
    // The leaver is told first that it has left, then that it is back on the master server, where
    // it can make its next room request.
    const auto leaverSees = hub.drain(a);
    ASSERT_EQ(leaverSees.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<LeftRoom>(leaverSees[0]));
    EXPECT_TRUE(std::holds_alternative<ConnectedToMaster>(leaverSees[1]));
    // The master was actor 1, so those who stay hear of both the departure and the new master,
    // actor 2, the earliest arrival still in the room.
    for (SessionId other : {b, c}) {
        const auto messages = hub.drain(other);
        ASSERT_EQ(only<PlayerLeft>(messages).size(), 1u);
        EXPECT_EQ(only<PlayerLeft>(messages)[0].actorNumber, 1);
        ASSERT_EQ(only<MasterChanged>(messages).size(), 1u);
        EXPECT_EQ(only<MasterChanged>(messages)[0].masterActor, 2);
    }

    // A non-master leaving keeps the master; the last one leaving removes the room.
    hub.leaveRoom(c);
    // The loop above drained the earlier MasterChanged from B's queue, so one found here could
    // only come from C leaving.
    EXPECT_TRUE(only<MasterChanged>(hub.drain(b)).empty());
    hub.leaveRoom(b);
    EXPECT_EQ(hub.roomCount(), 0u);
}

// Follows one room through its life as a lobby member sees it. Each change that shows in the list
// sends one new list, and anything else sends none.
TEST_F(RoomHubTest, LobbyListFollowsEveryChange) {
    const SessionId watcher = connect("W");
    hub.joinLobby(watcher);
    // Joining the lobby brings a list at once, even when there are no rooms to show.
    auto lists = only<RoomList>(hub.drain(watcher));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].rooms->empty());

    RoomOptions options = named("r", 2);
    options.customProperties = {{"m", "K"}, {"bt", "1,2;0.5"}};
    // Only the custom properties named here are listed. So m appears, bt stays inside the room,
    // and v, which has no value, is left out rather than listed as empty.
    options.lobbyProperties = {"m", "v"};
    const SessionId a = creator("A", options);
    const SessionId b = connect("B");
    // The expected rooms are compared only when a list is sent. An empty expectation with listSent
    // true means that a list without rooms must arrive.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<RoomInfo> expected;
        bool listSent;
    };
    // After the name come the player count, the places, whether the room is open, and the listed
    // properties.
    const RoomInfo one{"r", 1, 2, true, {{"m", "K"}}};
    const RoomInfo two{"r", 2, 2, true, {{"m", "K"}}};
    const RoomInfo closed{"r", 2, 2, false, {{"m", "K"}}};
    // The first step does nothing, because the creation above already left a list waiting. Hiding
    // the room removes it from the list without removing the room: shown again, it is still closed
    // and still has two players. That step is made by B, who is not the master, so other members
    // may change the flags too.
    const std::vector<Step> steps = {
        {"created", [] {}, {one}, true},
        {"joined", [&] { hub.joinRoom(b, "r"); }, {two}, true},
        {"event changes nothing", [&] { hub.raiseEvent(a, 1, 7, 0ms); }, {}, false},
        {"closed", [&] { hub.setRoomFlags(a, false, std::nullopt, 0ms); }, {closed}, true},
        {"hidden", [&] { hub.setRoomFlags(a, std::nullopt, false, 0ms); }, {}, true},
        {"shown", [&] { hub.setRoomFlags(b, std::nullopt, true, 0ms); }, {closed}, true},
        {"left", [&] { hub.leaveRoom(b); }, {RoomInfo{"r", 1, 2, false, {{"m", "K"}}}}, true},
        {"emptied", [&] { hub.leaveRoom(a); }, {}, true},
    };
    for (const Step& step : steps) {
        step.act();
        lists = only<RoomList>(hub.drain(watcher));
        // The watcher is drained after each step. Otherwise one list could stand for several
        // changes and the count would prove nothing.
        ASSERT_EQ(lists.size(), step.listSent ? 1u : 0u) << step.what;
        if (step.listSent) {
            EXPECT_EQ(*lists[0].rooms, step.expected) << step.what;
        }
    }
}

// B sends four events and C one. Each member must receive exactly the events of the others, in the
// order they were sent.
TEST_F(RoomHubTest, EventsReachTheOthersInOrderButNotTheSender) {
    const SessionId a = creator("A", named("r"));
    const SessionId b = joiner("B", "r");
    const SessionId c = joiner("C", "r");
    hub.drain(a);
    hub.drain(b);
    // One content of each kind: nothing, a number, a text, and a list that mixes numbers with
    // text.
    const std::vector<Content> contents = {Content{}, Content{-7}, Content{std::string("hello")},
                                           Content{std::vector<Atom>{1, std::string("two"), 3}}};
    // The codes run from 171 to 174, which fits the single byte a code has. Each event can then be
    // recognised by its code as well as by its content.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        hub.raiseEvent(b, static_cast<std::uint8_t>(171 + i), contents[i], 0ms);
    }
    hub.raiseEvent(c, 50, 6, 0ms);
    const auto atB = only<EventReceived>(hub.drain(b));
    ASSERT_EQ(atB.size(), 1u); // C's only: B's own events are not echoed
    EXPECT_EQ(atB[0].senderActor, 3);
    const auto atA = only<EventReceived>(hub.drain(a));
    // A receives B's four events and then C's, five in all, with C's last because it was raised
    // last.
    ASSERT_EQ(atA.size(), contents.size() + 1);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        EXPECT_EQ(atA[i].code, 171 + i);
        EXPECT_EQ(atA[i].content, contents[i]);
        EXPECT_EQ(atA[i].senderActor, 2);
    }
    EXPECT_EQ(atA.back().senderActor, 3);
    EXPECT_EQ(only<EventReceived>(hub.drain(c)).size(), contents.size());
}

// The hub remembers the objects of a room, so that someone who joins later is told of them, and
// removes a player's objects when that player leaves.
TEST_F(RoomHubTest, NetworkedObjectsReachLateJoinersAndLeaveWithTheirOwner) {
    const SessionId a = creator("A", named("r"));
    const SessionId b = joiner("B", "r");
    hub.instantiate(a, "Player");
    hub.instantiate(b, "Player");
    // Unlike an event, a new object is also announced to the one who made it: A sees its own and
    // B's.
    const auto atA = only<ObjectCreated>(hub.drain(a));
    ASSERT_EQ(atA.size(), 2u);
    EXPECT_EQ(atA[0].ownerActor, 1);
    EXPECT_EQ(atA[1].ownerActor, 2);

    const SessionId c = connect("C");
    hub.joinRoom(c, "r");
    const auto late = only<ObjectCreated>(hub.drain(c));
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].templateName, "Player");
    EXPECT_EQ(late[0].ownerActor, 1);
    EXPECT_EQ(late[1].ownerActor, 2);

    hub.drain(b);
    hub.leaveRoom(a);
    const auto removed = only<ObjectRemoved>(hub.drain(b));
    ASSERT_EQ(removed.size(), 1u);
    // The identifier that C was given on joining is the one B hears removed, so an object has the
    // same identifier for all members.
    EXPECT_EQ(removed[0].objectId, late[0].objectId);
    const SessionId d = connect("D");
    hub.joinRoom(d, "r");
    // D joins after A has left, so only B's object remains to be told.
    EXPECT_EQ(only<ObjectCreated>(hub.drain(d)).size(), 1u);
}

TEST_F(RoomHubTest, SilenceBeyondTheTimeoutIsADeparture) {
    const SessionId a = creator("A", named("r"));
    const SessionId b = joiner("B", "r");
    hub.drain(a);
    // Both were last heard from at 0ms. This heartbeat leaves B silent for only 1001ms at the last
    // tick, while A reaches 10001ms and passes the timeout.
    hub.heartbeat(b, 9000ms);
    hub.tick(10000ms); // A is exactly at the timeout: still in
    EXPECT_TRUE(hub.drain(b).empty());
    hub.tick(10001ms);
    const auto atB = hub.drain(b);
    ASSERT_EQ(only<PlayerLeft>(atB).size(), 1u);
    // A was the master, so its timeout hands the role to B just as leaving would.
    EXPECT_EQ(only<MasterChanged>(atB).at(0).masterActor, 2);
    const auto atA = hub.drain(a);
    ASSERT_FALSE(atA.empty());
    EXPECT_TRUE(std::holds_alternative<Disconnected>(atA.back()));
    EXPECT_TRUE(hub.drain(a).empty()); // gone once told
    hub.raiseEvent(a, 1, {}, 10001ms); // a late request from the dead session is ignored
    EXPECT_TRUE(hub.drain(b).empty());
}

TEST_F(RoomHubTest, ClosedConnectionIsADepartureAndSecondSignInEndsTheFirst) {
    const SessionId a = creator("A", named("r"));
    const SessionId b = joiner("B", "r");
    hub.drain(a);
    // Takes effect at once: A hears of the departure without a tick or a timeout.
    hub.close(b);
    EXPECT_EQ(only<PlayerLeft>(hub.drain(a)).at(0).actorNumber, 2);

    // Uses connectAs so that the greeting of the new session is still there for the last check.
    // The old session can still be drained for its Disconnected, and its room is gone because A
    // was alone in it.
    const SessionId again = connectAs(hub, "A");
    EXPECT_TRUE(std::holds_alternative<Disconnected>(hub.drain(a).back()));
    EXPECT_EQ(hub.roomCount(), 0u);
    EXPECT_TRUE(std::holds_alternative<ConnectedToMaster>(hub.drain(again).at(0)));
}

// Outside a room there is nothing to raise an event in or to leave; inside one, joining a room or
// the lobby is refused. In each case the client gets an InvalidRequest, not silence.
TEST_F(RoomHubTest, RequestsOutOfPlaceFailClearly) {
    const SessionId a = connect("A");
    hub.raiseEvent(a, 1, {}, 0ms);
    EXPECT_EQ(failureOf(a), HubError::InvalidRequest);
    hub.leaveRoom(a);
    EXPECT_EQ(failureOf(a), HubError::InvalidRequest);
    hub.createRoom(a, named("r"));
    hub.drain(a);
    hub.joinRoom(a, "r");
    EXPECT_EQ(failureOf(a), HubError::InvalidRequest);
    hub.joinLobby(a);
    EXPECT_EQ(failureOf(a), HubError::InvalidRequest);
}

// Limits small enough for a few calls to reach them. Tests of one limit must stay within the
// others, or the refusal they see may have another cause.
class RoomHubLimitsTest : public RoomHubTest {
  protected:
    // Static because the constructor calls it to build the argument for the base class, before
    // this object's own part exists.
    static RoomLimits tight() {
        RoomLimits limits;
        limits.maxRooms = 2;
        limits.eventsPerSecond = 3;
        limits.maxObjectsPerActor = 1;
        limits.queueCapacity = 8;
        limits.maxEventBytes = 16;
        limits.maxEventListItems = 3;
        limits.properties.maxBytes = 32;
        limits.maxListedRooms = 1;
        limits.flagChangesPerSecond = 2;
        limits.maxLobbyPropertyBytes = 8;
        return limits;
    }
    RoomHubLimitsTest() : RoomHubTest(tight()) {}
};

TEST_F(RoomHubLimitsTest, OversizedRequestsAreRefused) {
    const SessionId a = creator("A", named("r"));
    struct Case {
        const char* what;
        Content content;
    };
    // The text is 17 bytes against 16 allowed, and the first list has four items against three.
    // The last list has only two items, but their 10 + 10 bytes are over 16. Three attempts at the
    // same moment stay within three events a second, so the rate is not what refuses them.
    const std::vector<Case> cases = {
        {"long text", std::string(17, 'x')},
        {"long list", std::vector<Atom>{1, 2, 3, 4}},
        {"list over the bytes", std::vector<Atom>{std::string(10, 'x'), std::string(10, 'y')}},
    };
    for (const Case& c : cases) {
        hub.raiseEvent(a, 1, c.content, 0ms);
        EXPECT_EQ(failureOf(a), HubError::LimitExceeded) << c.what;
    }

    const SessionId b = connect("B");
    struct Create {
        const char* what;
        RoomOptions options;
    };
    RoomOptions bigProperties;
    // A value of 40 bytes is more than the 32 allowed for all properties together.
    bigProperties.customProperties = {{"bt", std::string(40, '1')}};
    RoomOptions longName = named(std::string(65, 'n'));
    const std::vector<Create> creates = {
        {"name too long", longName},
        {"no players", named("x", 0)},
        {"too many players", named("x", 17)},
        {"properties too large", bigProperties},
    };
    for (const Create& c : creates) {
        hub.createRoom(b, c.options);
        EXPECT_EQ(failureOf(b), HubError::LimitExceeded) << c.what;
    }
    // This succeeds only because the refused creations above took no room: with A's it makes two,
    // the most this hub allows. C's attempt is then one too many.
    hub.createRoom(b, named("second"));
    hub.drain(b);
    const SessionId c = connect("C");
    hub.createRoom(c, named("third"));
    EXPECT_EQ(failureOf(c), HubError::LimitExceeded);
    hub.joinRoom(c, "r");
    EXPECT_EQ(failureOf(c), std::nullopt); // the hub still serves
}

TEST_F(RoomHubLimitsTest, EventsPerSecondAndObjectsPerPlayerAreBounded) {
    const SessionId a = creator("A", named("r"));
    const SessionId b = joiner("B", "r");
    // Numbers 0 to 2 use up the three events of this second and number 3 is refused. At 1500ms a
    // full second has passed, so number 4 goes through.
    for (int i = 0; i < 4; ++i) {
        hub.raiseEvent(b, 1, i, 500ms);
    }
    EXPECT_EQ(failureOf(b), HubError::LimitExceeded);
    hub.raiseEvent(b, 1, 4, 1500ms);
    EXPECT_EQ(failureOf(b), std::nullopt);
    // The gap at 3 shows that a refused event is dropped, not held back and delivered later.
    std::vector<int> delivered;
    for (const EventReceived& event : only<EventReceived>(hub.drain(a))) {
        delivered.push_back(std::get<std::int32_t>(event.content));
    }
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 4}));

    // The first object is within the limit of one for each player; the second is the one refused.
    hub.instantiate(b, "Player");
    hub.instantiate(b, "Player");
    EXPECT_EQ(failureOf(b), HubError::LimitExceeded);
}

TEST_F(RoomHubLimitsTest, AClientThatDoesNotReadIsEndedNotWaitedFor) {
    const SessionId a = creator("A", named("r"));
    // Joins second, so this is actor 2, the number A is expected to see leaving.
    const SessionId slow = joiner("S", "r");
    const SessionId b = joiner("B", "r");
    hub.drain(a);
    // Twelve events in all, three in each second, so A stays within its rate while passing the
    // queue capacity of 8. B reads after each second and never falls behind; the slow one does not
    // read at all.
    for (int second = 0; second < 4; ++second) {
        for (int i = 0; i < 3; ++i) {
            hub.raiseEvent(a, 1, i, Time{second * 1000});
        }
        hub.drain(b);
    }
    const auto atSlow = hub.drain(slow);
    ASSERT_FALSE(atSlow.empty());
    EXPECT_TRUE(std::holds_alternative<Disconnected>(atSlow.back()));
    // At most the eight messages the queue holds and the closing Disconnected.
    EXPECT_LE(atSlow.size(), 9u);
    const auto atA = hub.drain(a);
    ASSERT_EQ(only<PlayerLeft>(atA).size(), 1u);
    EXPECT_EQ(only<PlayerLeft>(atA)[0].actorNumber, 2);
    // A new second, so the rate allows it. It shows that the room goes on for those who do read.
    hub.raiseEvent(a, 2, {}, 5000ms);
    EXPECT_EQ(only<EventReceived>(hub.drain(b)).size(), 1u);
}

// Each flag change goes to every lobby member: past its share of a second one is refused with a
// reason and not made.
TEST_F(RoomHubLimitsTest, FlagChangesPerSecondAreBounded) {
    const SessionId a = creator("A", named("r"));
    hub.setRoomFlags(a, false, std::nullopt, 100ms);
    hub.setRoomFlags(a, true, std::nullopt, 200ms);
    EXPECT_EQ(failureOf(a), std::nullopt);
    hub.setRoomFlags(a, false, std::nullopt, 300ms);
    // Drained here rather than through failureOf, because the wording is checked as well as the
    // code. Rewording the message means changing this test.
    const auto failures = only<RequestFailed>(hub.drain(a));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].failure.code, HubError::LimitExceeded);
    EXPECT_NE(failures[0].failure.message.find("wait a moment"), std::string::npos);
    joiner("B", "r"); // still open
    // By now the changes at 100ms and 200ms are both at least a second old, so the allowance of
    // two is free again. The drain above removed the earlier notices, so the one counted below
    // belongs to this change.
    hub.setRoomFlags(a, false, std::nullopt, 1200ms);
    EXPECT_EQ(only<RoomFlagsChanged>(hub.drain(a)).size(), 1u);
}

// A lobby member that has not drained while the list changed many times holds only the latest
// list: it is neither ended for a full queue nor given stale lists to work through.
TEST_F(RoomHubLimitsTest, AWaitingListGivesWayToTheNewerOne) {
    const SessionId watcher = connect("W");
    hub.joinLobby(watcher);
    const SessionId a = connect("A");
    // Ten rooms created and left make twenty changes to the list, far more than the queue of 8
    // could hold one by one. A is drained in each round so that its own queue does not fill, and
    // leaving each room keeps it within the limit of two rooms.
    for (int i = 0; i < 10; ++i) {
        hub.createRoom(a, named("r" + std::to_string(i)));
        hub.leaveRoom(a);
        hub.drain(a);
    }
    hub.createRoom(a, named("last"));
    const auto messages = hub.drain(watcher);
    EXPECT_TRUE(only<Disconnected>(messages).empty());
    const auto lists = only<RoomList>(messages);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].rooms->size(), 1u);
    EXPECT_EQ(lists[0].rooms->front().name, "last");
}

// The list is bounded in rooms and each room's listed properties in bytes; joinable rooms
// come first, so the cap never hides the rooms a player could enter.
TEST_F(RoomHubLimitsTest, TheListIsBoundedAndShowsJoinableRoomsFirst) {
    RoomOptions heavy = named("heavy");
    // The key takes one byte and the value eight, so nine in all against the eight allowed in the
    // list. The 32 bytes for all properties are not reached, so it is the listing limit that
    // refuses.
    heavy.customProperties = {{"m", std::string(8, 'x')}};
    heavy.lobbyProperties = {"m"};
    const SessionId h = connect("H");
    hub.createRoom(h, heavy);
    EXPECT_EQ(failureOf(h), HubError::LimitExceeded);
    heavy.customProperties = {{"m", std::string(7, 'x')}}; // key and value together at the bound
    hub.createRoom(h, heavy);
    EXPECT_EQ(only<JoinedRoom>(hub.drain(h)).size(), 1u);
    creator("A", named("a", 1)); // full, and first by name
    const SessionId watcher = connect("W");
    hub.joinLobby(watcher);
    // The names in the latest list waiting for the watcher. No list and an empty list look the
    // same here.
    auto listed = [&] {
        std::vector<std::string> names;
        const auto lists = only<RoomList>(hub.drain(watcher));
        // Both branches give a temporary vector, a copy in the second case, and the loop keeps it
        // alive until it ends.
        for (const RoomInfo& room : lists.empty() ? std::vector<RoomInfo>{} : *lists.back().rooms) {
            names.push_back(room.name);
        }
        return names;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"heavy"}));
    // With heavy closed, neither room can be joined, and the single place in the list goes by
    // name, where "a" comes before "heavy".
    hub.setRoomFlags(h, false, std::nullopt, 0ms);
    EXPECT_EQ(listed(), (std::vector<std::string>{"a"})); // none joinable: the full one shows
}

} // namespace
} // namespace realtime_testing
