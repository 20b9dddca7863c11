/*
 * Tests the chat hub from the clients' side: a test calls the hub as one session and then drains
 * the message queues of the sessions concerned. No real time passes, as the calls that depend on
 * time are given it as an argument and silence is noticed when tick() is called. Draining empties
 * a queue, so each check sees only what arrived since the last drain of that session. The tests
 * cover sign-in, status reports to followers, private messages, limits and the timeout.
 */
#include "server/realtime/chat_hub.h"
#include "tests/server/realtime_hub_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace realtime_testing {
namespace {

class ChatHubTest : public ::testing::Test {
  protected:
    // Sets limits low enough for a few calls to reach them. The recipient's share of 5 lies above
    // the sender's 3, so one sender cannot use it up and the two can be told apart.
    static ChatLimits tight() {
        ChatLimits limits;
        limits.maxChannelsPerClient = 2;
        limits.maxMessageBytes = 64;
        limits.maxFriendsPerClient = 3;
        limits.privateSentPerSecond = 3;
        limits.privateReceivedPerSecond = 5;
        limits.statusChangesPerSecond = 3;
        return limits;
    }

    // Drains the new session at once, so the sign-in answer does not mix with the messages a test
    // looks at.
    SessionId connect(const std::string& user, Time now = 0ms) {
        const SessionId session = connectAs(hub, user, now);
        hub.drain(session);
        return session;
    }

    // Takes everything from the queue but returns only the status reports, in order. Other
    // messages waiting there are lost, so a failure that matters must be read first.
    std::vector<StatusUpdate> statuses(SessionId session) {
        return only<StatusUpdate>(hub.drain(session));
    }

    // Returns the code of the latest failure, or nullopt if there was none. It empties the queue
    // too, so calling it after each request ties the answer to that request.
    std::optional<HubError> failureOf(SessionId session) {
        const auto failures = only<ChatRequestFailed>(hub.drain(session));
        return failures.empty() ? std::nullopt : std::optional(failures.back().failure.code);
    }

    ChatHub hub{ChatHubConfig{kChat, fakeVerify, tight()}};
};

// Two refusals and one success: a token made for B does not admit A, a matching token fails under
// the other app ID, and only the chat app ID with A's own token connects.
TEST_F(ChatHubTest, TakesTheRoomServiceTokenOfTheUserUnderItsOwnAppId) {
    auto result = hub.connect(credentials(kChat, "A", tokenFor("B")), 0ms);
    ASSERT_TRUE(std::holds_alternative<Failure>(result));
    EXPECT_EQ(std::get<Failure>(result).code, HubError::AuthenticationFailed);
    EXPECT_TRUE(
        std::holds_alternative<Failure>(hub.connect(credentials(kRooms, "A", tokenFor("A")), 0ms)));
    const SessionId a = connectAs(hub, "A");
    EXPECT_TRUE(std::holds_alternative<ChatConnected>(hub.drain(a).at(0)));
}

TEST_F(ChatHubTest, RegisteringReportsTheCurrentStatusOfEachUser) {
    struct Case {
        const char* what;
        std::optional<int> statusSet; // nullopt: the user is not connected
        // The status a follower sees, which is not always the one set: invisible (1) is reported
        // as 0, just like a user who is not connected.
        int reported;
    };
    const std::vector<Case> cases = {
        {"not connected", std::nullopt, 0},
        {"connected", -1, 2},
        {"online", 2, 2},
        {"away", 3, 3},
        {"playing", 6, 6},
        {"invisible", 1, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own hub, so the status of "F" from one case cannot leak into the
        // next.
        ChatHub local(ChatHubConfig{kChat, fakeVerify, {}});
        if (c.statusSet) {
            const SessionId friendSession = connectAs(local, "F");
            // The -1 means connected with no status set, which shows that connecting alone counts
            // as 2.
            if (*c.statusSet >= 0) {
                local.setStatus(friendSession, *c.statusSet, 0ms);
            }
        }
        // The watcher arrives after the status was set, so the single report must come from
        // registering and not from a change.
        const SessionId watcher = connectAs(local, "W");
        local.drain(watcher);
        local.addStatusFriends(watcher, {"F"});
        EXPECT_EQ(only<StatusUpdate>(local.drain(watcher)),
                  (std::vector<StatusUpdate>{{"F", c.reported}}))
            << c.what;
    }
}

TEST_F(ChatHubTest, EveryChangeIsReportedUntilUnregistered) {
    const SessionId watcher = connect("W");
    hub.addStatusFriends(watcher, {"F", "G"});
    // Registering answers for each user at once, and both are 0 because neither has connected yet.
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 0}, {"G", 0}}));

    const SessionId f = connect("F");
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 2}}));
    hub.setStatus(f, 2, 0ms); // no change, no report
    EXPECT_TRUE(statuses(watcher).empty());
    hub.setStatus(f, 3, 0ms);
    // Going invisible reaches followers as 0. With the change before and the one after it, F makes
    // three changes at 0 ms, which is the whole share for a second; the repeated 2 above uses none
    // of it.
    hub.setStatus(f, 1, 0ms);
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 3}, {"F", 0}}));
    hub.setStatus(f, 2, 0ms);
    hub.close(f);
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 2}, {"F", 0}}));

    // F's new connection must go unreported while G's still arrives, so removing one user leaves
    // the others followed.
    hub.removeStatusFriends(watcher, {"F"});
    connect("F");
    const SessionId g = connect("G");
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"G", 2}}));
    hub.addStatusFriends(watcher, {"G"}); // already followed: not reported again
    EXPECT_TRUE(statuses(watcher).empty());
    // 9 is no accepted status, and the one who sent it gets the reason.
    hub.setStatus(g, 9, 0ms);
    EXPECT_EQ(failureOf(g), HubError::InvalidRequest);
}

// Each visible change goes to every follower: past its share of a second one is refused with a
// reason, and the status stays as the followers last saw it.
TEST_F(ChatHubTest, StatusChangesPerSecondAreBounded) {
    const SessionId watcher = connect("W");
    hub.addStatusFriends(watcher, {"F"});
    const SessionId f = connect("F");
    // Discards the reports 0 and 2 from registering and connecting, so that only the changes below
    // are compared.
    statuses(watcher);
    // Four changes fall in the same second with a share of three: 3, 4 and 5 go out, 6 is refused,
    // and followers keep seeing 5.
    for (const int status : {3, 4, 5, 6}) {
        hub.setStatus(f, status, 500ms);
    }
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 3}, {"F", 4}, {"F", 5}}));
    const auto failures = only<ChatRequestFailed>(hub.drain(f));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].failure.code, HubError::LimitExceeded);
    EXPECT_NE(failures[0].failure.message.find("wait a moment"), std::string::npos);
    hub.setStatus(f, 5, 600ms); // as followers see it already: no change, nothing refused
    EXPECT_EQ(failureOf(f), std::nullopt);
    // One second after the changes at 500 ms the share is free again, and the status refused
    // before now goes through.
    hub.setStatus(f, 6, 1500ms);
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 6}}));
}

TEST_F(ChatHubTest, PrivateMessagesReachTheRecipientAndEchoToTheSender) {
    const SessionId a = connect("A");
    const SessionId b = connect("B");
    hub.sendPrivateMessage(a, "B", "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678", 0ms);
    // Sender and recipient must get the same message exactly once, with the text unchanged,
    // semicolons included.
    for (SessionId session : {a, b}) {
        const auto messages = only<PrivateMessage>(hub.drain(session));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].sender, "A");
        EXPECT_EQ(messages[0].recipient, "B");
        EXPECT_EQ(messages[0].text, "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678");
    }
    // The echo comes even if the recipient is not connected. A message to oneself arrives once,
    // not once as echo and once as delivery. These are A's second and third messages at 0 ms,
    // which uses up the share of three.
    hub.sendPrivateMessage(a, "NOBODY", "hi", 0ms);
    EXPECT_EQ(only<PrivateMessage>(hub.drain(a)).size(), 1u);
    hub.sendPrivateMessage(a, "A", "to myself", 0ms);
    EXPECT_EQ(only<PrivateMessage>(hub.drain(a)).size(), 1u);
}

TEST_F(ChatHubTest, OverTheLimitsTheClientIsToldAndTheHubGoesOn) {
    const SessionId a = connect("A");
    const SessionId b = connect("B");
    // 65 bytes is one over the limit of 64. The text must not reach B, not even shortened.
    hub.sendPrivateMessage(a, "B", std::string(65, 'x'), 0ms);
    EXPECT_EQ(failureOf(a), HubError::LimitExceeded);
    EXPECT_TRUE(hub.drain(b).empty());
    hub.subscribe(a, {"one", "two", "three"});
    EXPECT_EQ(failureOf(a), HubError::LimitExceeded);
    // A single channel is within the limit of two, so here it is the length of the name that is
    // refused.
    hub.subscribe(a, {std::string(65, 'c')});
    EXPECT_EQ(failureOf(a), HubError::LimitExceeded);
    hub.addStatusFriends(a, {"F1", "F2", "F3", "F4"});
    EXPECT_EQ(failureOf(a), HubError::LimitExceeded);
    // Both channels still fit after the refusals, so the request for three did not use up the
    // limit.
    hub.subscribe(a, {"one", "two"});
    EXPECT_EQ(only<Subscribed>(hub.drain(a)).at(0).channels,
              (std::vector<std::string>{"one", "two"}));
}

// One sender flooding, then several together: each is refused past its share with a reason,
// the recipient only ever gets its own share, and the next second both may send again.
TEST_F(ChatHubTest, PrivateMessagesAreLimitedPerSenderAndPerRecipient) {
    const SessionId victim = connect("V");
    const SessionId a = connect("A");
    const SessionId b = connect("B");
    const SessionId c = connect("C");
    // Sends count messages and returns how many were accepted, counted by their echoes. Each of
    // the others must have brought its own failure.
    auto delivered = [&](SessionId sender, int count, Time now) {
        for (int i = 0; i < count; ++i) {
            hub.sendPrivateMessage(sender, "V", "hi", now);
        }
        // Drained once into a variable because echoes and failures share the queue; a second drain
        // would find nothing.
        const auto messages = hub.drain(sender);
        const int echoed = int(only<PrivateMessage>(messages).size());
        const auto failures = only<ChatRequestFailed>(messages);
        EXPECT_EQ(int(failures.size()), count - echoed);
        for (const ChatRequestFailed& failure : failures) {
            EXPECT_EQ(failure.failure.code, HubError::LimitExceeded);
            EXPECT_NE(failure.failure.message.find("wait a moment"), std::string::npos);
        }
        return echoed;
    };
    EXPECT_EQ(delivered(a, 10, 0ms), 3);   // the sender's share
    EXPECT_EQ(delivered(b, 10, 100ms), 2); // what is left of the recipient's share
    // C has sent nothing yet, so only the recipient's used-up share, 3 + 2 = 5, can be the cause.
    EXPECT_EQ(delivered(c, 1, 200ms), 0);
    EXPECT_EQ(only<PrivateMessage>(hub.drain(victim)).size(), 5u);
    // A full second after the first messages the recipient can be reached again.
    EXPECT_EQ(delivered(c, 1, 1000ms), 1);
    EXPECT_EQ(only<PrivateMessage>(hub.drain(victim)).size(), 1u);
}

TEST_F(ChatHubTest, SilentClientIsDisconnectedAndShownOffline) {
    const SessionId watcher = connect("W");
    const SessionId f = connect("F");
    hub.addStatusFriends(watcher, {"F"});
    hub.drain(watcher);
    // Without this sign of life the watcher would be as silent as F and be dropped by the same
    // tick.
    hub.heartbeat(watcher, 8000ms);
    // F has been silent for 10001 ms, the watcher for only 2001. The tick drops F and tells its
    // followers, as if F had closed the session.
    hub.tick(10001ms);
    EXPECT_EQ(statuses(watcher), (std::vector<StatusUpdate>{{"F", 0}}));
    EXPECT_TRUE(std::holds_alternative<Disconnected>(hub.drain(f).back()));
    // Now the watcher's last heartbeat is 10001 ms old as well. Its queue can still be drained,
    // and Disconnected is the last message in it.
    hub.tick(18001ms);
    EXPECT_TRUE(std::holds_alternative<Disconnected>(hub.drain(watcher).back()));
}

} // namespace
} // namespace realtime_testing
