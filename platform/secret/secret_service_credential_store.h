#pragma once

#include "engine/log.h"
#include "platform/credential_store.h"

#include <chrono>
#include <string>

// How long a call to the Secret Service may block the main thread. The probe is short: it runs
// at start-up and only asks whether anyone answers. A call is longer, so that the player can
// answer the system's prompt to unlock the keyring.
struct SecretServiceLimits {
    std::chrono::milliseconds probe{3000};
    std::chrono::milliseconds call{10000};
};

// Passwords kept by the desktop's Secret Service (gnome-keyring, KeePassXC, ...) through
// libsecret: one item per account in the default collection, labelled "Ludo Zorvi sign-in".
// Each call blocks until the service answers or `limits.call` has passed.
class SecretServiceCredentialStore : public CredentialStore {
  public:
    SecretServiceCredentialStore(engine::Log& log, SecretServiceLimits limits = {});

    // Why the Secret Service cannot be used now (empty when it answers): a lookup that finds
    // nothing, so no prompt can appear. Needs a session bus.
    static std::string unreachableReason(std::chrono::milliseconds limit);

  private:
    RememberResult store(const std::string& account, const std::string& password) override;
    std::optional<std::string> lookup(const std::string& account) override;
    void clear(const std::string& account) override;
    void clearAll() override;

    engine::Log& log_;
    SecretServiceLimits limits_;
};
