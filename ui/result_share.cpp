/*
 * Passes a finished result on in two ways. The link share goes out through the social network
 * service and ends in a callback that clears the waiting flag, asks for the coins and tells the
 * player; the screenshot share runs to its end inside the call. Both report through the same
 * notice. The callback is bound to the account manager's lifetime, not to this component's, so it
 * has to look the component up again before touching it.
 */
#include "ui/result_share.h"

#include "account/play_fab_manager.h"
#include "core/game_manager.h"
#include "core/screen_refs.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "platform/clipboard.h"
#include "platform/social_network.h"
#include "ui/screenshot_file.h"
#include "ui/store_links.h"

#include "engine/app.h"
#include "engine/log.h"

#include <optional>
#include <string>

namespace {

// What the social network answers is shown or logged as one plain line of at most this much.
constexpr std::size_t kToldAnswer = 120;

// The stored login type must match this text exactly; any other value counts as not signed in.
bool signedInWithSocialNetwork(engine::App& app) {
    return app.settings().GetString(StaticStrings::LoggedTypeKey) == "Facebook";
}

} // namespace

void ResultShare::Awake() {
    screen_refs::setShown(facebookShareButton, signedInWithSocialNetwork(app()));
}

void ResultShare::tell(const std::string& text) {
    if (Notice* shown = notice.get())
        shown->show(text);
}

void ResultShare::FacebookShare() {
    // Awake sets the button's visibility only once, so the sign-in is checked again at the press.
    if (!signedInWithSocialNetwork(app()) || sharing_)
        return;
    SocialNetwork* network = app().findService<SocialNetwork>();
    PlayFabManager* manager = GameManager::Instance().playfabManager.get();
    // Checked before sharing_ is set, so a refusal here leaves the button ready for another press.
    if (!network || !network->IsInitialized() || !manager) {
        tell("Sharing on the social network is not available now. Share a screenshot instead.");
        return;
    }
    // Set before the request goes out: were the answer to arrive during the ShareLink call,
    // setting it afterwards would leave it true and block later shares.
    sharing_ = true;
    // The reward follows the answer even when the results window is left meanwhile.
    network->ShareLink(
        storePageLink(), std::string(StaticStrings::facebookShareLinkTitle), "",
        manager->lifetime().guard(
            [manager, self = engine::Ref<ResultShare>(this)](const ShareResult& result) {
                // Null once the component is gone; the steps for the screen are then skipped,
                // while logging and the reward still go on.
                ResultShare* alive = self.get();
                if (alive)
                    alive->sharing_ = false;
                const auto told = [alive](const std::string& text) {
                    if (alive)
                        alive->tell(text);
                };
                // A cancelled share is only logged, since the player knows of it; a failure is
                // also shown. An error text, when there is one, takes the place of the word
                // "cancelled" in the log.
                if (result.cancelled || !result.error.empty()) {
                    const std::string why =
                        result.error.empty() ? "cancelled" : plainText(result.error, kToldAnswer);
                    engine::Debug::Log("ShareLink Error: " + why);
                    if (!result.cancelled)
                        told("The result was not shared: " + why + ". Try again in a moment.");
                    return;
                }
                // Whether or not the provider names the post, the share was made.
                if (!result.PostId.empty())
                    engine::Debug::Log("ShareLink post: " + plainText(result.PostId, kToldAnswer));
                // Does not depend on `alive`, unlike the notice below.
                manager->addCoinsRequest(StaticStrings::rewardCoinsForShareViaFacebook);
                engine::Debug::Log("ShareLink success!");
                told("Shared with your friends: + " +
                     std::to_string(StaticStrings::rewardCoinsForShareViaFacebook) + " coins.");
            }));
}

void ResultShare::ShareScreenShot() {
    const SavedScreenshot shot = saveScreenshot(app().device());
    // Without a picture there is nothing to paste a text beside, so the clipboard is left as it
    // was.
    if (!shot.file) {
        engine::Debug::LogError(shot.text);
        tell(shot.text);
        return;
    }
    const std::string text =
        std::string(StaticStrings::ShareScreenShotText) + " " + storePageLink();
    Clipboard* clipboard = app().findService<Clipboard>();
    // An empty optional means the text was copied. A missing clipboard is turned into a problem
    // text as well, so the message below has just two cases, and the saved picture is reported in
    // both.
    const std::optional<std::string> problem =
        clipboard ? clipboard->copy(text)
                  : std::optional<std::string>("this device has no clipboard the game can use");
    const std::string told =
        shot.text + (problem ? " The share text was not copied: " + *problem + "."
                             : " The share text with the game's link is on the clipboard: paste "
                               "it with the picture.");
    engine::Debug::Log(told);
    tell(told);
}
