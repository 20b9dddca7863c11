/*
 * Checks the requested scene and state by name, builds a World with one App and embedded services
 * inside a scratch folder, plays to the screen and renders it to the file. The names are checked
 * first, so a wrong one costs no folder and no services. Each later step needs the one before it,
 * and the first to report a problem ends the run. The locals are declared in the order folder,
 * services, World and so are torn down in reverse: the App goes while its services still live, and
 * the folder goes last.
 */
#include "screenshot_run.h"

#include "log_echo.h"

#include "autoplay/showcase.h"
#include "client/client_services.h"
#include "frontend/render/screenshot.h"
#include "scenes/game_scenes.h"

#include "engine/app.h"
#include "engine/world.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

namespace {

// Screens drawn with no seed given look the same every time.
constexpr std::uint64_t kDefaultSeed = 1;

// A new folder under the system's temporary folder, removed with its content at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        // When the system names no temporary folder, /tmp serves as the base. mkdtemp replaces the
        // X's in the buffer itself, so the pattern has to be a writable string.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? "/tmp" : base) / "ludo-zorvi-screenshot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    // A copy's destructor would delete the folder while the first owner still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Empty when none could be made.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Joins names as prose: one gives "a", two give "a and b", three give "a, b and c"; no names give
// an empty text.
template <typename List> std::string listed(const List& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " and "
                                                    : ", ") +
                std::string(names[i]);
    return text;
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "ludo-zorvi: %s\n", message.c_str());
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "ludo-zorvi: %s\n", message.c_str());
    return 1;
}

} // namespace

int takeScreenshot(const ScreenshotRequest& request, std::optional<std::uint64_t> seed, bool log) {
    const std::vector<std::string>& states = showcase::statesOf(request.scene);
    if (states.empty())
        return refuse("--scene '" + request.scene.substr(0, 40) +
                      "' is not a scene of the game; "
                      "the scenes are " +
                      listed(std::array{kLoginScene, kMenuScene, kGameScene}));
    // states is not empty here, so front() is valid; an empty request.state means the scene's
    // first state.
    const std::string& state = request.state.empty() ? states.front() : request.state;
    if (std::find(states.begin(), states.end(), state) == states.end())
        return refuse(request.scene + " has no state '" + state.substr(0, 40) +
                      "'; its states are " + listed(states));

    const ScratchFolder scratch;
    if (scratch.path().empty())
        return fail("no temporary folder could be made for the game's services; set TMPDIR to "
                    "a folder the game may write to.");
    // Declared before the World: the services outlive the App they serve.
    std::unique_ptr<client::ClientServices> services;
    engine::World world;
    engine::App& app = world.addApp({.name = "ludo-zorvi",
                                     .seed = seed.value_or(kDefaultSeed),
                                     .settingsFile = scratch.path() / "settings",
                                     .logSink = logEcho(log)});
    auto opened = client::ClientServices::embedded(app, scratch.path() / "services");
    if (const auto* problem = std::get_if<std::string>(&opened))
        return fail(*problem);
    // Moved out because `opened` is declared after the World and would take the services down
    // before it.
    services = std::move(std::get<std::unique_ptr<client::ClientServices>>(opened));
    registerGameScenes(app);
    if (auto problem = showcase::reach(world, app, request.scene, state))
        return fail("the screen " + request.scene + " (" + state +
                    ") was not reached: " + *problem);
    if (auto problem =
            frontend::renderScreenshot(app, {request.width, request.height}, request.file))
        return fail(*problem + ".");
    return 0;
}
