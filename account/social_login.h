#pragma once

#include "account/social_graph.h"
#include "platform/social_network.h"

#include "engine/app.h"

#include <functional>
#include <string>
#include <vector>

class FacebookManager;

// The social-network side of FacebookManager: the SDK's start, the log-in and its answer, the
// player's name and picture from the graph, then the hand-over to the backend controller (sign
// in, or link the account), and the invitable friends. The SDK is the App's SocialNetwork
// service; a game without one, or whose SDK did not start, has the social sign-in switched off.
class SocialLogin {
  public:
    using OnInvitableFriends =
        std::function<void(const std::vector<social_graph::InvitableFriend>&)>;

    explicit SocialLogin(FacebookManager& manager) : manager_(manager) {}
    SocialLogin(const SocialLogin&) = delete;
    SocialLogin& operator=(const SocialLogin&) = delete;

    // Once per run: starts the SDK, or tells it the game was opened again; either way the
    // remembered sign-in follows.
    void start();
    void InitCallback();
    // The SDK's own screens stand in front of the game (false) or it is shown again (true): the
    // game pauses while it is hidden.
    static void OnHideApp(engine::App& app, bool shown);

    // Asks the person to log in with "public_profile" and "email"; the answer goes to
    // AuthCallback. The login screen's buttons, or the menu's link button, wait meanwhile, and
    // until the sign-in or link has gone through or failed.
    void logIn();
    void AuthCallback(const SocialLoginResult& result);
    // The remembered "Facebook" sign-in: with a valid login, the profile queries and the
    // backend; without one, the log-in after 0.1 s.
    void resumeSession();
    void callApiToGetName();
    void getMyProfilePicture();
    // The friends the player may invite to the game, as the provider lists them. A failure is
    // logged and lists nobody.
    void getFacebookInvitableFriends(OnInvitableFriends listed);

    // Whether the SDK is there and started.
    bool available() const;
    // The social sign-in or link went no further: the player is told `text` where he is (the
    // login screen, or the menu on the link path) and may try again.
    void failed(const std::string& text);

  private:
    SocialNetwork* sdk() const;
    engine::App& app() const;
    void APICallbackName(int attempt, const GraphResult& answer);
    void pictureAnswered(int attempt, const GraphResult& answer);
    // Both profile answers are in: the backend signs the player in, or links the account.
    void proceedWhenProfiled();
    void setButtonsUsable(bool usable);

    FacebookManager& manager_;
    // The SDK is starting: a log-in asked meanwhile waits for it.
    bool starting_ = false;
    bool logInWhenStarted_ = false;
    bool loginPending_ = false;
    // Each profile reading counts; answers of an earlier one are late and change nothing.
    int attempt_ = 0;
    bool nameAnswered_ = false;
    bool pictureAnswered_ = false;
};
