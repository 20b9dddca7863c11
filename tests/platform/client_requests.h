#pragma once

#include "platform/backend_client.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

namespace platform_tests {

// What one request was answered with, and how the answer came.
template <typename T> struct Answer {
    std::optional<T> value;
    std::optional<BackendError> error;
    int deliveries = 0;
    std::uint64_t askedInFrame = 0;
    std::uint64_t deliveredInFrame = 0;
    bool onMainThread = false;
    bool inItsAppsFrame = false;

    bool ok() const { return value.has_value(); }
    int code() const { return error ? error->code : 0; }
};

template <typename T>::testing::AssertionResult succeeded(const Answer<T>& answer) {
    if (answer.value)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected a result, got error " << answer.code() << " \""
           << (answer.error ? answer.error->message : "") << "\"";
}

template <typename T>
::testing::AssertionResult failedWith(const Answer<T>& answer, BackendErrorCode code) {
    if (answer.error && answer.error->code == static_cast<int>(code) &&
        !answer.error->message.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected error " << static_cast<int>(code) << ", got "
           << (answer.error ? "error " + std::to_string(answer.error->code) + " \"" +
                                  answer.error->message + "\""
                            : std::string("a result"));
}

// Steps `world` in real time until `done` holds, as a window's frame loop would; answers from
// an IO thread run in whichever frame follows their arrival. False after `seconds`.
bool runUntil(engine::World& world, const std::function<bool()>& done, double seconds = 10);

// Makes one request through `ask(onResult, onError)` as game code would (its App current),
// runs the world until the answer comes and checks how it came: not inside the call, once, in
// a later frame of the App that asked, on the main thread.
template <typename T, typename Ask>
Answer<T> request(engine::World& world, engine::App& app, Ask ask) {
    auto answer = std::make_shared<Answer<T>>();
    const auto mainThread = std::this_thread::get_id();
    auto arrived = [answer, &app, mainThread] {
        ++answer->deliveries;
        answer->deliveredInFrame = app.frameCount();
        answer->onMainThread = std::this_thread::get_id() == mainThread;
        answer->inItsAppsFrame = engine::App::currentOrNull() == &app;
    };
    answer->askedInFrame = app.frameCount();
    {
        engine::App::Scope scope(app);
        if constexpr (std::is_same_v<T, std::monostate>) {
            ask(
                [answer, arrived] {
                    answer->value.emplace();
                    arrived();
                },
                [answer, arrived](const BackendError& error) {
                    answer->error = error;
                    arrived();
                });
        } else {
            ask(
                [answer, arrived](const T& value) {
                    answer->value = value;
                    arrived();
                },
                [answer, arrived](const BackendError& error) {
                    answer->error = error;
                    arrived();
                });
        }
    }
    EXPECT_EQ(answer->deliveries, 0) << "answered inside the call";
    EXPECT_TRUE(runUntil(world, [&] { return answer->deliveries > 0; })) << "no answer came";
    // A second answer to the same request would come in the frames right after.
    for (int i = 0; i < 3; ++i)
        world.step();
    EXPECT_EQ(answer->deliveries, 1);
    EXPECT_GT(answer->deliveredInFrame, answer->askedInFrame);
    EXPECT_TRUE(answer->onMainThread);
    EXPECT_TRUE(answer->inItsAppsFrame);
    return *answer;
}

template <typename Ask>
Answer<std::monostate> requestDone(engine::World& world, engine::App& app, Ask ask) {
    return request<std::monostate>(world, app, std::move(ask));
}

} // namespace platform_tests
