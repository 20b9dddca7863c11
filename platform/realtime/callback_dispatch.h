#pragma once

// Helpers for handing a service message to the game's optional callbacks.

namespace realtime_clients {

// One visitor from several lambdas. The deduction guide is spelled out because clang 14 does not
// deduce an aggregate's template arguments by itself.
template <typename... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// Calls a callback the game may have left unset.
template <typename F, typename... Args> void call(const F& callback, const Args&... args) {
    if (callback)
        callback(args...);
}

} // namespace realtime_clients
