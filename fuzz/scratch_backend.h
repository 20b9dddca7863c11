#pragma once

#include "fuzz/fuzz_check.h"
#include "server/backend/backend_service.h"

#include <memory>
#include <string>
#include <variant>

// The player backend as ludo-server runs it, on a scratch folder of its own, for the targets
// that reach it. Passwords are hashed cheaply, so that a registration costs microseconds.
namespace fuzz {

inline const std::string kTitleId = "4A7E1";

inline backend::BackendService& scratchBackend() {
    static const std::unique_ptr<backend::BackendService> service = [] {
        backend::ServiceOptions options;
        options.backend.fastPasswordHashing = true;
        auto opened = backend::BackendService::open(scratchFolder(), kTitleId, std::move(options));
        if (const std::string* problem = std::get_if<std::string>(&opened))
            fail("the backend does not open", *problem);
        return std::move(std::get<0>(opened));
    }();
    return *service;
}

} // namespace fuzz
