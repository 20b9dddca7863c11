/*
 * Tracks sessions through weak pointers, dropping the ended ones when counted and asking the rest
 * to stop.
 */
#include "server/http/session_set.h"

#include <algorithm>

namespace backend::web {

void SessionSet::add(const std::shared_ptr<Session>& session) {
    sessions_.push_back(session);
}

std::size_t SessionSet::count() {
    std::erase_if(sessions_,
                  [](const std::weak_ptr<Session>& session) { return session.expired(); });
    return sessions_.size();
}

void SessionSet::stopAll() {
    for (const std::weak_ptr<Session>& weak : sessions_) {
        // The lock keeps the session alive during the call; an ended one gives null and is
        // skipped.
        if (const std::shared_ptr<Session> session = weak.lock())
            session->stop();
    }
    sessions_.clear();
}

} // namespace backend::web
