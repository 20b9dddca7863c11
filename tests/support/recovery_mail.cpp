/*
 * Reads the files of the outbox folder one by one and returns the text between the marker and the
 * line's end.
 */
#include "tests/support/recovery_mail.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace testing_support {

std::string recoveryCode(const std::filesystem::path& outbox) {
    constexpr std::string_view kMarker = "Your one-time code: ";
    std::error_code error;
    // With the error code, a missing folder gives an empty loop and so an empty result, not an
    // exception.
    for (const auto& mail : std::filesystem::directory_iterator(outbox, error)) {
        std::ifstream in(mail.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        if (const auto at = body.find(kMarker); at != std::string::npos)
            return body.substr(at + kMarker.size(), body.find('\n', at) - at - kMarker.size());
    }
    return "";
}

} // namespace testing_support
