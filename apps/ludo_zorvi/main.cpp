/*
 * Runs the game from its command line: in a window, without one, or just long enough to draw one
 * picture. The parsed flags choose where settings are kept and whether the services are remote or
 * run in this process. Those services, the App and an optional autoplayer are then set up before
 * the login scene loads. If a server refuses at start and there is a window, ServerWait takes over
 * and loads that scene once a retry succeeds. The order of the locals in main matters, because
 * they are destroyed in reverse: the World goes first, then the services, then the window.
 */
#include "client_flags.h"
#include "log_echo.h"
#include "screenshot_run.h"

#include "apps/flag_table.h"
#include "autoplay/client_autoplay.h"
#include "autoplay/friend_autoplay.h"
#include "autoplay/match_autoplay.h"
#include "autoplay/social_autoplay.h"
#include "client/client_services.h"
#include "client/paced_run.h"
#include "core/game_manager.h"
#include "frontend/window/game_window.h"
#include "frontend/window/sdl_clipboard.h"
#include "platform/clipboard.h"
#include "scenes/connection_lost_window.h"
#include "scenes/game_scenes.h"
#include "ui/connection_lost_controller.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/user_dirs.h"
#include "engine/world.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

namespace {

// Game time allowed per game before the run is given up as stuck.
constexpr double kGameSecondsPerGame = 4 * 3600.0;

struct Folders {
    std::filesystem::path settingsFile;
    std::filesystem::path servicesData;
};

// The string alternative is a message for the player. With --data /tmp/p the paths are
// /tmp/p/settings and /tmp/p/services, and /tmp/p itself is created if needed.
std::variant<Folders, std::string> foldersFor(const ClientFlags& flags) {
    Folders folders;
    if (flags.data) {
        folders = {*flags.data / "settings", *flags.data / "services"};
    } else {
        const std::filesystem::path config = engine::userConfigDir();
        const std::filesystem::path data = engine::userDataDir();
        // One missing folder is enough to refuse, since settings and services data go to separate
        // places here.
        if (config.empty() || data.empty())
            return std::string("HOME is not set, so the game has nowhere to keep its settings; "
                               "set HOME or give --data DIR.");
        folders = {config / "settings", data / "services"};
    }
    std::error_code error;
    // The error code is what counts, not the return value: create_directories also returns false
    // when the folder already exists, which is fine. Only the parent of the settings file is made
    // here.
    std::filesystem::create_directories(folders.settingsFile.parent_path(), error);
    if (error)
        return "The folder " + folders.settingsFile.parent_path().string() + " cannot be made (" +
               error.message() +
               "); give --data DIR with a folder the "
               "game may write to.";
    return folders;
}

// A game with a place prints like "game 3: place 2 of 4, coins 500 -> 700, finishing order: a b".
// With an empty order that last part is left out.
void printGame(const autoplay::GameReport& game) {
    const std::string place =
        game.place ? "place " + std::to_string(*game.place) + " of " + std::to_string(game.seats)
                   : "no place of " + std::to_string(game.seats) + " (a frozen board)";
    std::string order;
    for (const std::string& id : game.finishingOrder)
        order += (order.empty() ? "" : " ") + id;
    // The joined order text is a temporary; its c_str() stays valid because the temporary lives
    // until the whole printf call has ended.
    std::printf("game %d: %s, coins %d -> %d%s\n", game.number, place.c_str(), game.coinsBefore,
                game.coinsAfter, order.empty() ? "" : (", finishing order: " + order).c_str());
    // Output to a pipe is buffered in blocks, so without the flush a script would see the line
    // much later.
    std::fflush(stdout);
}

void printFriends(int afterGame, const autoplay::ClientAutoplay::FriendsSeen& seen) {
    std::string list;
    for (const auto& [id, status] : seen)
        list += (list.empty() ? "" : ", ") + id + " " + status;
    std::printf("friends after game %d: %s\n", afterGame, list.empty() ? "none" : list.c_str());
    std::fflush(stdout);
}

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Returns the exit status instead of exiting, so that main can return it and its locals are still
// destroyed in order.
int fail(const std::string& message) {
    std::fprintf(stderr, "ludo-zorvi: %s\n", message.c_str());
    return 1;
}

// In a window, a server that does not answer at start is told in the connection-lost window;
// its retry asks again, and the game starts once the server answers.
class ServerWait {
  public:
    // Keeps references only, so all three must outlive this object. `services` is main's own
    // pointer: a later success fills the same owner that a first success would have filled.
    ServerWait(engine::App& app, const ClientFlags& flags,
               std::unique_ptr<client::ClientServices>& services)
        : app_(app), flags_(flags), services_(services) {}

    // Shows `reason` in the window (made now, kept by the game's scenes afterwards).
    void refused(const std::string& reason) {
        buildConnectionLostWindow(app_.persistentRoot());
        // Looked up after the build above, not before. With no controller there is nothing to show
        // and no retry, so the call just ends.
        ConnectionLostController* window = GameManager::Instance().connectionLost.get();
        if (!window)
            return;
        app_.log().warning("The game cannot start: " + reason);
        // The callback holds a bare `this`, so this object must still exist whenever the retry is
        // used; main keeps it through the window's run.
        window->showRefusal(reason, [this] { ask(); });
    }

  private:
    void ask() {
        // The server flag is set whenever this runs, because main ends on a refusal that came
        // without one.
        auto opened =
            client::ClientServices::remote(app_, *flags_.server, flags_.ca, flags_.social);
        if (const auto* problem = std::get_if<std::string>(&opened)) {
            // Another refusal shows the new reason and sets up the next retry, so the player may
            // try any number of times.
            refused(*problem);
            return;
        }
        // The services get their owner before the login scene is asked for.
        services_ = std::move(std::get<std::unique_ptr<client::ClientServices>>(opened));
        app_.LoadScene(std::string(kLoginScene));
    }

    engine::App& app_;
    const ClientFlags& flags_;
    std::unique_ptr<client::ClientServices>& services_;
};

} // namespace

int main(int argc, char** argv) {
    const ParsedFlags parsed = parseClientFlags(argc, argv);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(kClientUsage, stdout);
        return 0;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        // The two literals are joined by the compiler, so LUDO_VERSION must be a quoted string.
        std::puts("ludo-zorvi " LUDO_VERSION);
        return 0;
    }
    // This call must not return: the std::get below would throw while the variant holds a message.
    if (const auto* problem = std::get_if<std::string>(&parsed))
        flag_table::exitRefusing("ludo-zorvi", *problem);
    const ClientFlags& flags = std::get<ClientFlags>(parsed);
    // Leaves before a window is opened or a folder made, so a picture needs neither.
    if (flags.screenshot)
        return takeScreenshot(*flags.screenshot, flags.seed, flags.log);
    // Opened first, so that a machine with no display hears it at once. Outlives the game.
    std::unique_ptr<frontend::GameWindow> window;
    if (!flags.headless) {
        auto opened = frontend::GameWindow::open({flags.windowWidth, flags.windowHeight});
        if (const auto* problem = std::get_if<std::string>(&opened))
            return fail(*problem + "; run 'ludo-zorvi --headless --autoplay' to play without one.");
        window = std::move(std::get<std::unique_ptr<frontend::GameWindow>>(opened));
    }
    const auto folders = foldersFor(flags);
    if (const auto* problem = std::get_if<std::string>(&folders))
        return fail(*problem);
    const Folders& where = std::get<Folders>(folders);

    // Declared before the World: the services outlive the App they serve.
    std::unique_ptr<client::ClientServices> services;
    engine::World world;
    engine::App& app = world.addApp({.name = "ludo-zorvi",
                                     .seed = flags.seed,
                                     .settingsFile = where.settingsFile,
                                     .logSink = logEcho(flags.log)});
    auto opened = flags.server
                      ? client::ClientServices::remote(app, *flags.server, flags.ca, flags.social)
                      : client::ClientServices::embedded(app, where.servicesData, flags.social);
    // Headless runs (scripts) end on it; a window tells the player and offers a retry.
    const auto* refusal = std::get_if<std::string>(&opened);
    // Only a refusal by a server, with a window open, goes on from here. Services in this process
    // that fail to open end the run even in a window, as the retry only asks a server.
    if (refusal && (!window || !flags.server))
        return fail(*refusal);
    // `refusal` points into `opened`, which is moved from only when there is no refusal, so the
    // text can still be read further down.
    if (!refusal)
        services = std::move(std::get<std::unique_ptr<client::ClientServices>>(opened));
    ServerWait serverWait(app, flags, services);

    if (window)
        app.provide<Clipboard>(std::make_shared<frontend::SdlClipboard>());
    else
        app.provide<Clipboard>(std::make_shared<MemoryClipboard>());
    registerGameScenes(app);
    // Stays null without --autoplay. Otherwise it points at a component under the persistent root,
    // which is read again after the run for its result.
    autoplay::ClientAutoplay* player = nullptr;
    {
        engine::App::Scope scope(app);
        if (flags.autoplay) {
            engine::Element& autoplayer = app.persistentRoot().createChild("Autoplay");
            autoplayer.add<autoplay::MatchAutoplay>();
            player = &autoplayer.add<autoplay::ClientAutoplay>();
            player->tables = flags.tables;
            player->challenge = flags.challenge;
            player->acceptInvitations = flags.acceptInvitations;
            player->games = flags.games;
            player->onGameDone = printGame;
            player->showFriends = flags.showFriends;
            player->untilFriendsOffline = flags.untilFriendsOffline;
            player->onFriendsRead = printFriends;
            // The component is added only if at least one of its four jobs is asked for; 0
            // invitations counts as not asked.
            if (flags.socialSignIn || flags.linkSocial || flags.invitations > 0 ||
                flags.shareResults) {
                auto& social = autoplayer.add<autoplay::SocialAutoplay>();
                social.signIn = flags.socialSignIn;
                social.link = flags.linkSocial;
                social.invitations = flags.invitations;
                social.shareResults = flags.shareResults;
                social.onReport = printLine;
            }
            if (flags.addFriends || flags.acceptFriendRequests) {
                auto& friends = autoplayer.add<autoplay::FriendAutoplay>();
                friends.addFriends = flags.addFriends;
                friends.acceptRequests = flags.acceptFriendRequests;
            }
        }
        // The autoplayer is already in place at this point, so a start delayed by retries carries
        // on with the same settings.
        if (refusal)
            serverWait.refused(*refusal);
        else
            app.LoadScene(std::string(kLoginScene));
    }
    if (window) {
        // Without an autoplayer this condition stays false and never ends the run. No limit on
        // game time is passed here, unlike in the headless run.
        window->run(world, app, flags.speed, [player] { return player && player->finished(); });
        if (player && player->failure())
            return fail(*player->failure());
        return 0;
    }
    const auto done = [player] { return player->finished(); };
    // A run of no games still signs in and does the menu's steps.
    const double limit = kGameSecondsPerGame * std::max(flags.games, 1);
    // The limit is in game seconds: 3 games give 43200, which at speed 2 is 6 real hours with a
    // server. Services in this process are run without the speed flag.
    const bool ended = flags.server ? client::runPaced(world, flags.speed, done, limit)
                                    : world.runUntil(done, limit);
    // The 4 is the hours in kGameSecondsPerGame, so change both together. 3 games report 12 hours,
    // and 0 games report 4.
    if (!ended)
        return fail("the games did not end within " + std::to_string(std::max(flags.games, 1) * 4) +
                    " hours of game time; run with --log to see where the game stopped.");
    // Reaching the end is not yet success: a failure kept by the autoplayer still makes the exit
    // status 1.
    if (player->failure())
        return fail(*player->failure());
    return 0;
}
