/*
 * Folds an address with libunistring and copies the result into a std::string, while a smart
 * pointer frees the library's own buffer on each way out.
 */
#include "server/backend/email_key.h"

#include <unicase.h>
#include <uninorm.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace backend {

std::string emailKey(std::string_view address) {
    // An empty address has an empty key, so below a null result means failure.
    if (address.empty())
        return {};
    std::size_t length = 0;
    // No language: the folding must not depend on where the server runs.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> folded(
        u8_casefold(reinterpret_cast<const std::uint8_t*>(address.data()), address.size(), nullptr,
                    UNINORM_NFC, nullptr, &length),
        &std::free);
    if (!folded && errno == EILSEQ)
        throw std::invalid_argument("an e-mail address to fold is no well-formed UTF-8");
    if (!folded)
        throw std::bad_alloc();
    // The library adds no closing NUL, hence the explicit length.
    return std::string(reinterpret_cast<const char*>(folded.get()), length);
}

} // namespace backend
