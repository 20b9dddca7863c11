#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// The one-time code of a recovery mail in the backend's outbox folder; empty when no mail there
// carries one.
std::string recoveryCode(const std::filesystem::path& outbox);

} // namespace testing_support
