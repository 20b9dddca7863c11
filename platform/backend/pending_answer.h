#pragma once

#include "platform/backend/answer_conversion.h"
#include "platform/backend_client.h"
#include "wire/backend_results.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace backend_clients {

// The two callbacks of one request, made on the main thread and then callable from any thread:
// the answer is posted to the App and runs in its next frame, unless the client that took the
// request is gone by then.
template <typename T> class PendingAnswer {
  public:
    PendingAnswer(engine::App& app, const engine::Lifetime& client,
                  std::function<void(const T&)> onResult, BackendClient::OnError onError)
        : app_(&app), client_(client.watch()), onResult_(std::move(onResult)),
          onError_(std::move(onError)) {}

    void result(T value) const {
        app_->post([client = client_, onResult = onResult_, value = std::move(value)] {
            if (!client.expired() && onResult)
                onResult(value);
        });
    }

    void error(BackendError error) const {
        app_->post([client = client_, onError = onError_, error = std::move(error)] {
            if (!client.expired() && onError)
                onError(error);
        });
    }

  private:
    engine::App* app_;
    std::weak_ptr<void> client_;
    std::function<void(const T&)> onResult_;
    BackendClient::OnError onError_;
};

// An OnDone as the result callback of an operation whose result says nothing.
inline std::function<void(const backend::Done&)> whenDone(BackendClient::OnDone onDone) {
    return [onDone = std::move(onDone)](const backend::Done&) {
        if (onDone)
            onDone();
    };
}

// Hands the service's result over in the game's terms.
template <typename Answer, typename T>
void deliver(const PendingAnswer<Answer>& answer, const backend::Result<T>& result) {
    if (const backend::Error* error = std::get_if<backend::Error>(&result))
        answer.error(toClient(*error));
    else
        answer.result(toClient(std::get<T>(result)));
}

} // namespace backend_clients
