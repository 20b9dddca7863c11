/*
 * Shows a status code as the text and dot colour of a friend's entry.
 */
#include "social/play_fab_friend_script.h"

#include "platform/chat_client.h"

#include "core/screen_refs.h"

namespace {
constexpr engine::Color kOffline = engine::Color::rgb255(220, 60, 50);
constexpr engine::Color kOnline = engine::Color::rgb255(70, 200, 80);
} // namespace

void PlayFabFriendScript::showStatus(int status) {
    const auto shown = static_cast<ChatUserStatus>(status);
    // Other codes stop here, before text or colour changes, so the entry keeps its last status.
    if (shown != ChatUserStatus::Offline && shown != ChatUserStatus::Online)
        return;
    const bool online = shown == ChatUserStatus::Online;
    screen_refs::setText(statusIndicatorText, online ? "Online" : "Offline");
    if (engine::Element* dot = statusIndicator.get())
        dot->setColor(online ? kOnline : kOffline);
}
