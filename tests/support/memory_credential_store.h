#pragma once

#include "platform/credential_store.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace testing_support {

// A credential store in memory: what a device's protected storage would keep, open to the test.
// It can be told to refuse every password, as a keyring that cannot be written does.
class MemoryCredentialStore : public CredentialStore {
  public:
    // From now on every password is refused with `reason`; empty keeps them again.
    void refuseWith(std::string reason) { refusal_ = std::move(reason); }
    const std::map<std::string, std::string>& kept() const { return kept_; }

  private:
    RememberResult store(const std::string& account, const std::string& password) override {
        if (!refusal_.empty())
            return {false, refusal_};
        kept_[account] = password;
        return {true, {}};
    }
    std::optional<std::string> lookup(const std::string& account) override {
        const auto found = kept_.find(account);
        return found == kept_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void clear(const std::string& account) override { kept_.erase(account); }
    void clearAll() override { kept_.clear(); }

    std::map<std::string, std::string> kept_;
    std::string refusal_;
};

} // namespace testing_support
