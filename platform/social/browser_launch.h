#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <variant>

namespace social {

// Starts `program` (a path, or a name looked up in PATH) with `url` as its one argument, with no
// shell in between, so that nothing in the address is ever read as a command. The child's
// process id, or why it could not be started.
std::variant<pid_t, std::string> openBrowser(const std::string& program, const std::string& url);

// The exit status of `child` once it has ended (128 + the signal when one ended it), none while
// it runs. Reaps it: asked again after an answer, it says nothing more.
std::optional<int> browserEnded(pid_t child);

} // namespace social
