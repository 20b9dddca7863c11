/*
 * Requests are recorded as they arrive, then later() queues each reply on the App's scheduler. The
 * login in current_ links the calls: a log-in that succeeds sets it, LogOut clears it, and
 * graphAnswer needs it for its built-in answers. Log-in outcomes and graph answers are worked out
 * when the queued call runs, so switches changed meanwhile count; shares and app requests fix
 * their answer when asked.
 */
#include "tests/support/fake_social_network.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace testing_support {

namespace {

// The address sits at data.url, for the person's own picture and for a friend's alike.
nlohmann::json picture(const std::string& url) {
    return {{"data", {{"url", url}, {"is_silhouette", false}}}};
}

} // namespace

void FakeSocialNetwork::later(double seconds, std::function<void()> call) {
    app_.scheduler().Invoke(lifetime_, "FakeSocialNetwork", seconds, std::move(call));
}

int FakeSocialNetwork::queriesWith(const std::string& part) const {
    return static_cast<int>(
        std::count_if(graphQueries.begin(), graphQueries.end(), [&part](const std::string& query) {
            return query.find(part) != std::string::npos;
        }));
}

void FakeSocialNetwork::Init(OnInitialised onInitialised, OnGameShown onGameShown) {
    ++inits;
    // Kept before the delay, so a log-in can hide and show the game even while the start is still
    // pending.
    gameShown_ = std::move(onGameShown);
    later(delay, [this, onInitialised = std::move(onInitialised)] {
        // Set before the callback, which takes no argument and runs on failure too:
        // IsInitialized() is how the game tells the two apart.
        initialized_ = !initFails;
        onInitialised();
    });
}

void FakeSocialNetwork::LogInWithReadPermissions(
    const std::vector<std::string>& permissions,
    std::function<void(const SocialLoginResult&)> done) {
    logIns.push_back(permissions);
    // The browser stands in front of the game, then the game comes back with the outcome.
    later(delay, [this] {
        if (gameShown_)
            gameShown_(false);
    });
    // With a delay of 0.1 the game is hidden at 0.1 and shown at 0.2, just before done runs.
    later(2 * delay, [this, done = std::move(done)] {
        if (gameShown_)
            gameShown_(true);
        // Stored before done, so done can already read the token; a cancelled or failed log-in
        // leaves an earlier login in place.
        if (logIn == LogIn::Succeeds)
            current_ = token;
        done({logIn == LogIn::Cancelled, logIn == LogIn::Fails ? logInError : std::string()});
    });
}

void FakeSocialNetwork::LogOut() {
    ++logOuts;
    current_.reset();
}

GraphResult FakeSocialNetwork::graphAnswer(const std::string& query) const {
    // Scripted failures win over scripted answers, and both apply without a login. Among several
    // matching parts the first in map order is used.
    for (const auto& [part, error] : graphFailures_)
        if (query.find(part) != std::string::npos)
            return {error, nlohmann::json{{"error", {{"message", error}, {"code", 100}}}}.dump()};
    for (const auto& [part, raw] : graphAnswers_)
        if (query.find(part) != std::string::npos)
            return {"", raw};
    if (!current_)
        return {"Error validating access token: no login", ""};
    // Matched to the letter: this query has no leading slash, the next one does.
    if (query == "me?fields=name,email")
        return {"", nlohmann::json{{"name", name}, {"email", email}}.dump()};
    if (query == "/me?fields=picture.width(200).height(200)")
        return {"", nlohmann::json{{"picture", picture(pictureUrl)}}.dump()};
    if (query.starts_with("/me/invitable_friends")) {
        // Starting as an array makes an empty friend list come out as [] and not null.
        nlohmann::json data = nlohmann::json::array();
        for (const Friend& person : invitableFriends)
            data.push_back({{"id", person.id},
                            {"name", person.name},
                            {"picture", picture(person.pictureUrl)}});
        return {"", nlohmann::json{{"data", data}}.dump()};
    }
    return {"Unknown path components: " + query, ""};
}

void FakeSocialNetwork::API(const std::string& query, GraphMethod,
                            std::function<void(const GraphResult&)> done,
                            const std::map<std::string, std::string>&) {
    graphQueries.push_back(query);
    later(delay, [this, query, done = std::move(done)] { done(graphAnswer(query)); });
}

void FakeSocialNetwork::ShareLink(const std::string& link, const std::string& title,
                                  const std::string& description,
                                  std::function<void(const ShareResult&)> done) {
    shares.push_back({link, title, description, shareAnswer});
    later(delay, [answer = shareAnswer, done = std::move(done)] { done(answer); });
}

void FakeSocialNetwork::AppRequest(const std::string& message, const std::vector<std::string>& to,
                                   std::function<void(const AppRequestResult&)> done) {
    appRequests.push_back({message, to, appRequestAnswer});
    later(delay, [answer = appRequestAnswer, done = std::move(done)] { done(answer); });
}

} // namespace testing_support
