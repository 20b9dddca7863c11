#pragma once

#include "engine/log.h"
#include "platform/credential_store.h"
#include "platform/secret/secret_service_credential_store.h"

#include <memory>

// The credential store of this session, chosen once at start-up: the Secret Service when one
// answers the probe within `limits.probe`, otherwise a store that remembers nothing. Writes one
// line to `log` saying which, and why the password will not be remembered when it will not.
// Without a session bus nothing is asked of libsecret at all (it would try to start a bus).
std::unique_ptr<CredentialStore> openCredentialStore(engine::Log& log,
                                                     SecretServiceLimits limits = {});

// Why there is no session bus to reach a Secret Service on (empty when there is one): neither
// DBUS_SESSION_BUS_ADDRESS nor the user's bus socket $XDG_RUNTIME_DIR/bus.
std::string sessionBusProblem();
