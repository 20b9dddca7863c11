// Password recovery from the login scene against the real ludo-server, at real speed: the
// recovery mail, the mailed code and the new password go over HTTP, and the sign-in with the
// new password reaches the menu through the server's room service.
#include "client/paced_run.h"
#include "online/room_event_stream.h"
#include "platform/backend/http_backend_client.h"
#include "platform/realtime/ws_chat_client.h"
#include "platform/realtime/ws_room_client.h"
#include "server/process/server_process.h"

#include "tests/scenes/login_device.h"
#include "tests/scenes/recovery_steps.h"
#include "tests/support/memory_credential_store.h"
#include "tests/support/temp_dir.h"

#include "core/static_strings.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRealSpeed = 1.0;
constexpr double kStepSeconds = 20.0;

TEST(RecoveryOverServer, AForgottenPasswordIsReplacedWithTheMailedCode) {
    testing_support::TempDir dir;
    const auto data = dir.path() / "server";
    ServerProcess server(LUDO_SERVER_BINARY,
                         {"--data", data.string(), "--listen", "127.0.0.1:0", "--threads", "2"},
                         dir.path() / "server.log");
    engine::World world;
    testing_support::LoginDevice phone(world, dir.path() / "settings.json",
                                       std::make_shared<testing_support::MemoryCredentialStore>());
    auto backend =
        std::make_shared<HttpBackendClient>(phone.app, ServerEndpoint{"127.0.0.1", server.port()},
                                            std::string(StaticStrings::PlayFabTitleID));
    phone.app.provide<BackendClient>(backend);
    auto room =
        std::make_shared<WsRoomClient>(phone.app, ServerEndpoint{"127.0.0.1", server.port()});
    phone.app.provide<RoomClient>(room);
    phone.app.single<RoomEventStream>().attach(*room);
    phone.app.provide<ChatClient>(
        std::make_shared<WsChatClient>(ServerEndpoint{"127.0.0.1", server.port()}));
    const auto runUntil = [&world](const std::function<bool()>& done) {
        return client::runPaced(world, kRealSpeed, done, kStepSeconds);
    };

    // The account whose password is forgotten, made before the game starts.
    const std::string email = "ann@example.com";
    bool registered = false;
    {
        engine::App::Scope scope(phone.app);
        backend->RegisterPlayFabUser(
            email, "correct-horse-7", [&registered](const LoginResult&) { registered = true; },
            [](const BackendError& error) { ADD_FAILURE() << error.message; });
    }
    ASSERT_TRUE(runUntil([&registered] { return registered; }));

    phone.start();
    testing_support::recoverPasswordAndSignIn(phone, email, "battery-staple-9", data / "outbox",
                                              runUntil);
}

} // namespace
