/*
 * Drives the chat part of PlayFabManager against a scripted chat service and checks the login, the
 * subscription, the pacing of reconnections and their end with the manager. ScriptedChat gives no
 * answer inside a call: Connect, Disconnect and Subscribe queue a callback, and the next Service()
 * delivers it. The fixture provides this service to the App before it adds the manager. The tests
 * then move world time forward and compare what the double recorded: logins, connection times,
 * subscriptions and statuses.
 */
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "core/static_strings.h"
#include "platform/chat_client.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A chat service the test switches on and off. Connecting to it while it is off is answered,
// at the next Service(), with a disconnection, as a service that cannot be reached answers.
class ScriptedChat : public ChatClient {
  public:
    explicit ScriptedChat(engine::App& app) : app_(app) {}

    bool serviceUp = true;
    std::vector<RealtimeLogin> logins;
    // Stamped when Connect is called, not when the answer arrives, so differences between entries
    // are the spacing of the attempts themselves.
    std::vector<double> connectTimes;
    std::vector<std::vector<std::string>> subscriptions;
    std::vector<int> statuses;

    // The service ends the connection.
    void drop() {
        queue([this] { disconnected("The chat service closed the connection."); });
    }

    void Connect(const RealtimeLogin& login) override {
        logins.push_back(login);
        connectTimes.push_back(app_.time());
        // The flag is read at the call, so the outcome of an attempt is fixed here; switching
        // serviceUp before the next Service() does not change an answer already queued.
        if (serviceUp)
            queue([this] {
                connected_ = true;
                if (callbacks.OnConnected)
                    callbacks.OnConnected();
            });
        else
            queue([this] { disconnected("The chat service cannot be reached."); });
    }
    void Disconnect() override { drop(); }
    void Service() override {
        std::vector<std::function<void()>> due;
        // A callback may queue another one, as a Subscribe made from OnConnected does. Swapping
        // the list out first keeps the loop from walking a vector that grows under it, and leaves
        // the new entry for the following Service().
        due.swap(pending_);
        for (auto& deliver : due)
            deliver();
    }
    bool IsConnected() const override { return connected_; }
    void Subscribe(const std::vector<std::string>& channels) override {
        subscriptions.push_back(channels);
        queue([this, channels] {
            if (callbacks.OnSubscribed)
                callbacks.OnSubscribed(channels);
        });
    }
    void SetOnlineStatus(int status) override { statuses.push_back(status); }
    void AddFriends(const std::vector<std::string>&) override {}
    void RemoveFriends(const std::vector<std::string>&) override {}
    void SendPrivateMessage(const std::string&, const std::string&) override {}

  private:
    void queue(std::function<void()> deliver) { pending_.push_back(std::move(deliver)); }
    void disconnected(const std::string& reason) {
        // Cleared before the callback runs, so that a handler asking IsConnected() already sees
        // the loss.
        connected_ = false;
        if (callbacks.OnDisconnected)
            callbacks.OnDisconnected(reason);
    }

    engine::App& app_;
    bool connected_ = false;
    std::vector<std::function<void()>> pending_;
};

// A signed-in player's manager holding its realtime token, on an App with the scripted chat.
class PlayFabChatTest : public ::testing::Test {
  protected:
    PlayFabChatTest() {
        app.provide<ChatClient>(chat);
        manager = &app.sceneRoot().createChild("PlayFabManager").add<PlayFabManager>();
        manager->PlayFabId = "3C9F0B2E7A41D865";
        manager->authToken = "token of 3C9F0B2E7A41D865";
    }

    // The pauses between one connection attempt and the next.
    std::vector<double> pauses() const {
        // Eight attempts give seven pauses; with no attempt or a single one the loop does not run
        // and the result is empty.
        std::vector<double> gaps;
        for (std::size_t i = 1; i < chat->connectTimes.size(); ++i)
            gaps.push_back(chat->connectTimes[i] - chat->connectTimes[i - 1]);
        return gaps;
    }

    // The order of these members matters: app comes from world, and scope and chat take app in
    // their initialisers.
    engine::World world;
    engine::App& app = world.addApp({.name = "player", .seed = 5});
    engine::App::Scope scope{app};
    std::shared_ptr<ScriptedChat> chat = std::make_shared<ScriptedChat>(app);
    PlayFabManager* manager = nullptr;
};

// One frame's slack: the first attempt is served at the next frame.
constexpr double kSlack = 1.0 / 60.0 + 1e-3;

TEST_F(PlayFabChatTest, ConnectsAsThePlayerSubscribesToInvitationsAndGoesOnline) {
    manager->chat.connectToChat();
    world.advance(0.2);

    ASSERT_EQ(chat->logins.size(), 1u);
    const RealtimeLogin& login = chat->logins[0];
    EXPECT_EQ(login.appId, StaticStrings::PhotonChatID);
    EXPECT_EQ(login.appVersion, StaticStrings::GameVersion);
    EXPECT_EQ(login.username, manager->PlayFabId);
    EXPECT_EQ(login.token, manager->authToken);
    // Comparing the whole list also proves that there was one Subscribe call, naming one channel.
    EXPECT_EQ(chat->subscriptions, (std::vector<std::vector<std::string>>{{"invitationsChannel"}}));
    EXPECT_EQ(chat->statuses, std::vector<int>{static_cast<int>(ChatUserStatus::Online)});
    EXPECT_EQ(GameManager::Instance().chatClient, chat.get());
    EXPECT_EQ(manager->chat.chatClient, chat.get());
}

TEST_F(PlayFabChatTest, ReconnectsAfterPausesThatDoubleUpToThirtySecondsAndStartAgainOnceIn) {
    chat->serviceUp = false;
    manager->chat.connectToChat();
    // The pauses add up to 91 s, which makes eight attempts. The extra 0.5 s absorbs the frame or
    // so that each pause may run over, and is far too short for the next 30 s pause to end.
    world.advance(1 + 2 + 4 + 8 + 16 + 30 + 30 + 0.5);
    const std::vector<double> whileDown = {1, 2, 4, 8, 16, 30, 30};
    ASSERT_EQ(pauses().size(), whileDown.size());
    for (std::size_t i = 0; i < whileDown.size(); ++i)
        EXPECT_NEAR(pauses()[i], whileDown[i], kSlack) << "pause " << i;

    // Back up: the next attempt gets in; a later drop is retried after the first pause again.
    chat->serviceUp = true;
    // The ninth attempt is due about 30 s after the eighth, at roughly 121 s, and the clock now
    // reaches 121.5 s. Nine attempts are the seven pauses plus two.
    world.advance(30);
    ASSERT_EQ(chat->connectTimes.size(), whileDown.size() + 2);
    EXPECT_TRUE(chat->IsConnected());
    EXPECT_EQ(chat->statuses.size(), 1u);
    const double dropped = world.time();
    chat->drop();
    world.advance(5);
    ASSERT_EQ(chat->connectTimes.size(), whileDown.size() + 3);
    // The retry is measured from the drop. Had the pause not been reset by the successful
    // connection, it would be 30 s and no attempt would fall inside these 5 s.
    EXPECT_NEAR(chat->connectTimes.back() - dropped, 1.0, kSlack);
    EXPECT_EQ(chat->statuses.size(), 2u);
}

TEST_F(PlayFabChatTest, NoReconnectionOutlivesTheManager) {
    chat->serviceUp = false;
    manager->chat.connectToChat();
    // Attempts fall at about 0 s and 1 s, so at 2 s the 2 s pause is still running. The assertion
    // below confirms that a retry is pending, without which the test would prove nothing.
    world.advance(2);
    const std::size_t attempts = chat->connectTimes.size();
    ASSERT_TRUE(manager->IsInvoking(std::string(PlayFabChat::ReconnectChatCall)));

    manager->destroy();
    // Four times the longest pause, so a surviving retry would have shown itself.
    world.advance(120);
    EXPECT_EQ(chat->connectTimes.size(), attempts);
}

// Stands outside the fixture because the fixture's constructor provides a chat service. The count
// of one after a second of frames shows that the message is not repeated.
TEST(PlayFabChatWithoutService, ARunWithoutChatSaysSoAndServicesNothing) {
    engine::World world;
    engine::App& app = world.addApp({.name = "player", .seed = 5});
    engine::App::Scope scope(app);
    auto& manager = app.sceneRoot().createChild("PlayFabManager").add<PlayFabManager>();
    manager.chat.connectToChat();
    world.advance(1);
    EXPECT_EQ(manager.chat.chatClient, nullptr);
    EXPECT_EQ(app.log().count("There is no chat service"), 1u);
}

} // namespace
