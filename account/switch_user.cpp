#include "account/switch_user.h"

#include "account/facebook_manager.h"
#include "account/play_fab_manager.h"

#include "core/game_manager.h"
#include "platform/chat_client.h"
#include "platform/credential_store.h"
#include "platform/room_client.h"
#include "platform/social_network.h"

#include "engine/app.h"
#include "engine/element.h"
#include "engine/settings.h"

namespace {

template <typename T> void destroyController(engine::Ref<T>& controller) {
    if (T* alive = controller.get())
        alive->element().Destroy();
    controller = nullptr;
}

} // namespace

void forgetSignedInUser() {
    engine::App& app = engine::App::current();
    app.LoadScene("LoginSplash");

    app.settings().DeleteAll();
    app.settings().Save();
    if (auto* passwords = app.findService<CredentialStore>())
        passwords->forgetAll();
    // On a shared device the next player must not sign in with this one's social login.
    if (auto* social = app.findService<SocialNetwork>())
        social->LogOut();

    GameManager& game = GameManager::Instance();
    destroyController(game.playfabManager);
    destroyController(game.facebookManager);

    game.avatarMy = {};
    game.logged = false;
    game.resetAllData();

    if (auto* room = app.findService<RoomClient>())
        room->Disconnect();
    // The next user must not stay online to friends under the previous one's id.
    if (auto* chat = app.findService<ChatClient>())
        chat->Disconnect();
    game.chatClient = nullptr;
}
