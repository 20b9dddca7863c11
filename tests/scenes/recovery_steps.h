#pragma once

#include "tests/scenes/login_device.h"

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

// Runs the phone's world until the condition holds; false when the runner's own limit comes
// first.
using RunUntil = std::function<bool(const std::function<bool()>&)>;

// What a player who forgot the password of `email` does on the login screen: asks for the
// recovery mail, tries a wrong code, sets `newPassword` with the code of the mail (read from
// the backend's `outbox`), tries that code a second time, and signs in with the new password
// up to the menu. Each step's outcome is checked as the player reads it in the window.
void recoverPasswordAndSignIn(LoginDevice& phone, const std::string& email,
                              const std::string& newPassword, const std::filesystem::path& outbox,
                              const RunUntil& runUntil);

} // namespace testing_support
