#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The longest e-mail address an account can have, and the longest password kept for it.
inline constexpr std::size_t kMaxCredentialAccountBytes = 254;
inline constexpr std::size_t kMaxCredentialPasswordBytes = 1024;

// What became of a request to keep a password. `reason` says why it was not kept, as words that
// follow "The password is not remembered: "; it never holds the password.
struct RememberResult {
    bool stored = false;
    std::string reason;
};

namespace credential_text {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
inline bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t point = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
            point = lead & 0x0Fu;
        } else if (lead >= 0xC2) {
            length = lead <= 0xDF ? 2 : 0;
            point = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Why `text` cannot be kept as the `what` of a credential of at most `maxBytes` bytes; empty
// when it can. The keyring carries it as D-Bus strings: UTF-8 without zero bytes.
inline std::string problem(std::string_view what, std::string_view text, std::size_t maxBytes) {
    const std::string name(what);
    if (text.empty()) {
        return "the " + name + " is empty";
    }
    if (text.size() > maxBytes) {
        return "the " + name + " is longer than " + std::to_string(maxBytes) + " bytes";
    }
    if (text.find('\0') != std::string_view::npos) {
        return "the " + name + " contains a zero byte";
    }
    if (!isUtf8(text)) {
        return "the " + name + " is not UTF-8 text";
    }
    return {};
}

inline std::string accountProblem(std::string_view account) {
    return problem("e-mail address", account, kMaxCredentialAccountBytes);
}

inline std::string passwordProblem(std::string_view password) {
    return problem("password", password, kMaxCredentialPasswordBytes);
}

} // namespace credential_text

// The device's protected storage for the e-mail account's password: kept encrypted by the
// system, never written in the clear. Called on the main thread only; a call may wait for the
// system's keyring, always for a bounded time. Implementations never log a password.
// The public calls refuse unusable input and pass only acceptable text on to the
// implementation; an account that could never have been kept has no password to recall.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;

    // Keeps `password` for `account`, replacing the one kept before.
    RememberResult remember(std::string_view account, std::string_view password) {
        std::string problem = credential_text::accountProblem(account);
        if (problem.empty()) {
            problem = credential_text::passwordProblem(password);
        }
        if (!problem.empty()) {
            return {false, problem};
        }
        return store(std::string(account), std::string(password));
    }

    // The password kept for `account`, if any.
    std::optional<std::string> recall(std::string_view account) {
        if (!credential_text::accountProblem(account).empty()) {
            return std::nullopt;
        }
        return lookup(std::string(account));
    }

    // Drops the password kept for `account`.
    void forget(std::string_view account) {
        if (credential_text::accountProblem(account).empty()) {
            clear(std::string(account));
        }
    }

    // Drops every password the game kept (switching user).
    void forgetAll() { clearAll(); }

  private:
    virtual RememberResult store(const std::string& account, const std::string& password) = 0;
    virtual std::optional<std::string> lookup(const std::string& account) = 0;
    virtual void clear(const std::string& account) = 0;
    virtual void clearAll() = 0;
};
