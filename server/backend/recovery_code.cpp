#include "server/backend/recovery_code.h"

#include "server/backend/secrets.h"

namespace backend::recovery_code {

namespace {

// No I, L, O or U: nothing to mistake for 1, 0 or another letter.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kLength = 12;
constexpr std::size_t kGroup = 4;
// Room for the dashes, the spaces around them and a little more; longer input is no code.
constexpr std::size_t kMaxTyped = 32;

} // namespace

std::string make() {
    std::string code;
    for (std::size_t i = 0; i < kLength; ++i) {
        if (i > 0 && i % kGroup == 0)
            code += '-';
        code += kAlphabet[secrets::randomBelow(static_cast<std::uint32_t>(kAlphabet.size()))];
    }
    return code;
}

std::optional<std::string> normalise(std::string_view typed) {
    if (typed.size() > kMaxTyped)
        return std::nullopt;
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ')
            continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (kAlphabet.find(c) == std::string_view::npos)
            return std::nullopt;
        code += c;
    }
    if (code.size() != kLength)
        return std::nullopt;
    return code;
}

} // namespace backend::recovery_code
