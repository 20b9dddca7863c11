// The game's e-mail rule against the server's: any address the registration window accepts,
// the server takes as an e-mail address too, so no player is refused after the window said yes.
#include "account/email_rule.h"
#include "fuzz/fuzz_check.h"
#include "server/backend/input_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address = fuzz::text(data, size);
    if (isValidEmailAddress(address))
        fuzz::check(backend::checks::isEmailForm(address),
                    "the server takes an address the game accepts", address);
    return 0;
}
