#pragma once

#include <string>
#include <string_view>

namespace backend {

// What an e-mail address is known by: its Unicode full case folding, composed (NFC), so that
// "Élodie@example.com" and "élodie@example.com", or a letter written composed and the same
// letter written with a combining accent, name one account. `address` is well-formed UTF-8.
std::string emailKey(std::string_view address);

} // namespace backend
