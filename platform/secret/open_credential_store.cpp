/*
 * Picks the session's password store by two checks, the cheaper first: a look at the environment
 * and the file system for a session bus, then a short probe of the Secret Service. An empty reason
 * means success so far; the first one that is not empty goes both to the log and into the store
 * that remembers nothing.
 */
#include "platform/secret/open_credential_store.h"

#include "platform/secret/unavailable_credential_store.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string sessionBusProblem() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return {};
    }
    // GDBus falls back to the per-user bus socket that systemd and dbus-user-session provide.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        // The error_code overload does not throw: a path that is missing or cannot be read counts
        // as no bus.
        std::error_code error;
        const auto status = std::filesystem::status(std::filesystem::path(runtime) / "bus", error);
        if (!error && status.type() == std::filesystem::file_type::socket) {
            return {};
        }
    }
    return "no session bus (DBUS_SESSION_BUS_ADDRESS is not set and there is no "
           "$XDG_RUNTIME_DIR/bus)";
}

std::unique_ptr<CredentialStore> openCredentialStore(engine::Log& log, SecretServiceLimits limits) {
    std::string reason = sessionBusProblem();
    if (reason.empty()) {
        reason = SecretServiceCredentialStore::unreachableReason(limits.probe);
    }
    if (reason.empty()) {
        log.info("The e-mail account's password is kept by the Secret Service.");
        return std::make_unique<SecretServiceCredentialStore>(log, limits);
    }
    log.warning("The password will not be remembered: " + reason +
                ". To keep it, run a Secret Service (such as gnome-keyring) in this session.");
    return std::make_unique<UnavailableCredentialStore>(std::move(reason));
}
