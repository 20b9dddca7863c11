// The e-mail rule of the game's registration window against the server's registration: the
// server registers every address the window accepts and refuses every one it refuses, so that
// no player is turned away after the window said yes; and an address and its case folding name
// one account, the key the server knows it by folding to itself.
#include "wire/email_rule.h"
#include "fuzz/scratch_backend.h"
#include "server/backend/email_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address(fuzz::text(data, size));
    const bool accepted = isValidEmailAddress(address);
    const backend::Result<backend::Login> registered =
        fuzz::scratchBackend().backend().registerUser(fuzz::kTitleId, address, "password1");
    const backend::Error* refusal = std::get_if<backend::Error>(&registered);
    if (!accepted) {
        fuzz::check(refusal != nullptr && !refusal->message.empty(),
                    "the server refuses, saying why, an address the window refuses", address);
        return 0;
    }
    fuzz::check(refusal == nullptr || refusal->code == backend::ErrorCode::EmailTaken,
                "the server registers an address the window accepts",
                address + "\n" + (refusal ? refusal->message : ""));
    const std::string key = backend::emailKey(address);
    fuzz::check(backend::emailKey(key) == key, "an address's key folds to itself", address);
    return 0;
}
