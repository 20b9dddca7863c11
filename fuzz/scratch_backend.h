#pragma once

#include "fuzz/fuzz_check.h"
#include "server/backend/backend_service.h"
#include "tests/support/fake_social_token_check.h"

#include <memory>
#include <string>
#include <variant>

// The player backend as ludo-server runs it, on a scratch folder of its own, for the targets
// that reach it. Passwords are hashed cheaply, so that a registration costs microseconds; the
// social network vouches for the tokens "live-1" and "live-2" alone.
namespace fuzz {

inline const std::string kTitleId = "4A7E1";

inline backend::BackendService& scratchBackend() {
    static const std::unique_ptr<backend::BackendService> service = [] {
        backend::ServiceOptions options;
        options.backend.fastPasswordHashing = true;
        auto social = std::make_shared<testing_support::FakeSocialTokenCheck>();
        social->grant("live-1", "1001");
        social->grant("live-2", "1002");
        options.backend.socialTokenCheck = social;
        auto opened = backend::BackendService::open(scratchFolder(), kTitleId, std::move(options));
        if (const std::string* problem = std::get_if<std::string>(&opened))
            fail("the backend does not open", *problem);
        return std::move(std::get<0>(opened));
    }();
    return *service;
}

} // namespace fuzz
