/*
 * Fetches pictures through the app's image loader and ties the callbacks to an owner's lifetime. A
 * missing loader and a failed load share one handler, which logs and then runs the fallback. The
 * player's own picture takes the same path and is then stored in GameManager.
 */
#include "account/picture_download.h"

#include "core/game_manager.h"
#include "core/text_fields.h"
#include "platform/image_loader.h"

#include "engine/app.h"
#include "engine/log.h"

namespace {

// A log line shows this much of an address: it comes from another player's record.
constexpr std::size_t kLoggedUrl = 200;

void notShown(const std::string& url, const std::string& reason) {
    // Another player's text: no control characters, so it stays one line.
    const std::string plain = plainText(url, url.size());
    std::string shown = plainText(plain, kLoggedUrl);
    // Both texts are already cleaned, so a shorter one means it was cut: 250 plain letters show
    // 200 and "…", while removed control characters alone add no mark.
    if (shown.size() < plain.size())
        shown += "…";
    engine::Debug::LogWarning("The picture at " + shown + " is not shown (" + reason +
                              "); the usual picture stays in its place.");
}

} // namespace

void downloadPicture(const std::string& url, const engine::Lifetime& owner,
                     std::function<void(const Picture&)> shown, std::function<void()> instead) {
    // Captures copies, since the loader may report after this call has returned and its arguments
    // are gone.
    const auto failed = owner.guard([url, instead](const std::string& reason) {
        notShown(url, reason);
        if (instead)
            instead();
    });
    ImageLoader* loader = engine::App::current().findService<ImageLoader>();
    if (!loader)
        return failed("this game has no picture loader");
    loader->LoadImage(url, owner.guard(std::move(shown)), failed);
}

void loadImageMy(const std::string& url, const engine::Lifetime& owner,
                 std::function<void()> arrived) {
    downloadPicture(url, owner, [arrived = std::move(arrived)](const Picture& picture) {
        GameManager& game = GameManager::Instance();
        // Both fields are set before `arrived` runs, so it can read the new picture from either.
        game.avatarMy = picture;
        game.facebookAvatar = picture;
        if (arrived)
            arrived();
    });
}
