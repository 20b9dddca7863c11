#pragma once

#include "platform/social_network.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The social network's SDK on the App's virtual clock: every answer comes `delay` seconds later
// (a log-in's after the game was hidden and shown again), in a later frame. Switches make its
// start, a log-in or a graph query fail; it answers the game's queries from the person it is
// given and records every request with what it answered.
class FakeSocialNetwork : public SocialNetwork {
  public:
    enum class LogIn { Succeeds, Cancelled, Fails };
    struct Friend {
        std::string id;
        std::string name;
        std::string pictureUrl;
    };
    struct Request {
        std::string message;
        std::vector<std::string> to;
        AppRequestResult answer;
    };
    struct Share {
        std::string link;
        std::string title;
        std::string description;
        ShareResult answer;
    };

    explicit FakeSocialNetwork(engine::App& app) : app_(app) {}

    // Switches.
    double delay = 0.1;
    bool initFails = false;
    LogIn logIn = LogIn::Succeeds;
    std::string logInError = "the provider could not be reached";
    // The person a log-in is for, and the token it gives.
    SocialAccessToken token{"fake-access-token-1001", "1001"};
    std::string name = "Ann Example";
    std::string email = "ann@example.com";
    std::string pictureUrl = "https://social.test/picture/1001.png";
    std::vector<Friend> invitableFriends;
    // What app requests and shares are answered with.
    AppRequestResult appRequestAnswer{false, "", R"({"request":"1","to":["2001"]})"};
    ShareResult shareAnswer{false, "", "1001_1"};
    // A query containing `part` fails with `error`, or is answered with `raw` as it stands.
    void failGraph(std::string part, std::string error) { graphFailures_[part] = error; }
    void answerGraph(std::string part, std::string raw) { graphAnswers_[part] = raw; }
    void answerGraphAsUsual() {
        graphFailures_.clear();
        graphAnswers_.clear();
    }
    // The login an earlier run left on this device, or none (logged out, or expired).
    void keepLogin() { current_ = token; }
    void dropLogin() { current_.reset(); }

    // What the game asked.
    int inits = 0;
    int activations = 0;
    int logOuts = 0;
    std::vector<std::vector<std::string>> logIns;
    std::vector<std::string> graphQueries;
    std::vector<Request> appRequests;
    std::vector<Share> shares;
    int queriesWith(const std::string& part) const;

    void Init(OnInitialised onInitialised, OnGameShown onGameShown) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override { ++activations; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> done) override;
    std::optional<SocialAccessToken> CurrentAccessToken() const override { return current_; }
    void LogOut() override;
    void API(const std::string& query, GraphMethod method,
             std::function<void(const GraphResult&)> done,
             const std::map<std::string, std::string>& form) override;
    void ShareLink(const std::string& link, const std::string& title,
                   const std::string& description,
                   std::function<void(const ShareResult&)> done) override;
    void AppRequest(const std::string& message, const std::vector<std::string>& to,
                    std::function<void(const AppRequestResult&)> done) override;

  private:
    void later(double seconds, std::function<void()> call);
    GraphResult graphAnswer(const std::string& query) const;

    engine::App& app_;
    bool initialized_ = false;
    std::optional<SocialAccessToken> current_;
    OnGameShown gameShown_;
    std::map<std::string, std::string> graphFailures_;
    std::map<std::string, std::string> graphAnswers_;
    engine::Lifetime lifetime_;
};

} // namespace testing_support
