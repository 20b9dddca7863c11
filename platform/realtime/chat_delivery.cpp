/*
 * Turns each chat message into the matching game callback, keeping the connected flag in step. The
 * visitor needs a lambda for every kind of message, or std::visit does not compile. Callbacks left
 * unset are skipped, but the flag still changes.
 */
#include "platform/realtime/chat_delivery.h"

#include "platform/realtime/callback_dispatch.h"

#include <variant>

namespace realtime_clients {

void ChatDelivery::deliver(const realtime::ChatMessage& message, const ChatCallbacks& callbacks) {
    std::visit(Overloaded{
                   [&](const realtime::ChatConnected&) {
                       // Set before the callback, so a game that asks from inside OnConnected
                       // already sees itself connected.
                       connected = true;
                       call(callbacks.OnConnected);
                   },
                   [&](const realtime::Subscribed& subscribed) {
                       call(callbacks.OnSubscribed, subscribed.channels);
                   },
                   [&](const realtime::ChatRequestFailed& failed) {
                       call(callbacks.OnRequestFailed, failed.failure.message);
                   },
                   [&](const realtime::StatusUpdate& update) {
                       call(callbacks.OnStatusUpdate, update.userId, update.status);
                   },
                   [&](const realtime::PrivateMessage& sent) {
                       // The conversation is named after the other party in both directions: for
                       // user "ann", a message from "bob" and her own message to "bob" both give
                       // "bob".
                       const std::string& other =
                           sent.sender == userId ? sent.recipient : sent.sender;
                       call(callbacks.OnPrivateMessage, sent.sender, sent.text, other);
                   },
                   [&](const realtime::Disconnected& disconnected) {
                       connected = false;
                       call(callbacks.OnDisconnected, disconnected.reason);
                   },
               },
               message);
}

} // namespace realtime_clients
