#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The player's login on the social network, as the game holds it after a log-in: the token
// the backend verifies at the provider, and the person's id there.
struct SocialAccessToken {
    std::string TokenString;
    std::string UserId;
};

// How a log-in ended. A finished log-in leaves CurrentAccessToken() set; `cancelled` says the
// person turned it down, `error` (empty when none) why it failed otherwise.
struct SocialLoginResult {
    bool cancelled = false;
    std::string error;
};

// A graph call's answer: the body as the provider sent it, or why there is none.
struct GraphResult {
    std::string error;
    std::string RawResult;
};

// A shared link: the post's id when the provider gives one.
struct ShareResult {
    bool cancelled = false;
    std::string error;
    std::string PostId;
};

// An app request sent to friends: the provider's answer as it came.
struct AppRequestResult {
    bool cancelled = false;
    std::string error;
    std::string RawResult;
};

enum class GraphMethod { Get, Post };

// The social network's SDK as the game uses it. Every callback runs on the App's main thread in
// a later frame, never inside the call that asked; each request gets exactly one callback,
// unless the App stops first. Implementations never log a token.
class SocialNetwork {
  public:
    using OnInitialised = std::function<void()>;
    // Told false while the SDK's own screens (the browser's log-in) stand in front of the game,
    // true when the game is shown again.
    using OnGameShown = std::function<void(bool shown)>;

    virtual ~SocialNetwork() = default;

    // Starts the SDK; `onInitialised` runs once it has finished trying, and IsInitialized()
    // then says whether it succeeded.
    virtual void Init(OnInitialised onInitialised, OnGameShown onGameShown) = 0;
    virtual bool IsInitialized() const = 0;
    // Tells the provider the game was opened (its statistics; nothing is answered).
    virtual void ActivateApp() = 0;

    // Asks the person to log in and to grant `permissions` ("public_profile", "email").
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginResult&)> done) = 0;
    // The login kept from this or an earlier run, while it has not expired.
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    bool IsLoggedIn() const { return CurrentAccessToken().has_value(); }
    // Forgets the login on this device (switching user).
    virtual void LogOut() = 0;

    // A graph call such as "me?fields=name,email" with the current login; `form` is the body of
    // a Post.
    virtual void API(const std::string& query, GraphMethod method,
                     std::function<void(const GraphResult&)> done,
                     const std::map<std::string, std::string>& form = {}) = 0;
    // Shares `link` with the person's friends.
    virtual void ShareLink(const std::string& link, const std::string& title,
                           const std::string& description,
                           std::function<void(const ShareResult&)> done) = 0;
    // Sends `message` to the friends `to` (their ids on the social network).
    virtual void AppRequest(const std::string& message, const std::vector<std::string>& to,
                            std::function<void(const AppRequestResult&)> done) = 0;
};
