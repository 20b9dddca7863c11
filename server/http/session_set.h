#pragma once

#include "server/http/session.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace backend::web {

// The sessions still open, so that a stopping server can ask each to finish. Holds them
// weakly: a session ends on its own when its client goes.
class SessionSet {
  public:
    void add(const std::shared_ptr<Session>& session);
    // Open sessions; forgets those that have ended.
    std::size_t count();
    void stopAll();

  private:
    std::vector<std::weak_ptr<Session>> sessions_;
};

} // namespace backend::web
