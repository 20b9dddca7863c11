#include "core/notice.h"

#include "core/screen_refs.h"

namespace {

const char* kHideCall = "HideNotice";

} // namespace

void Notice::show(std::string text) {
    screen_refs::showText(label, std::move(text));
    CancelInvoke(kHideCall);
    Invoke(kHideCall, kShownSeconds, [this] { screen_refs::setShown(label, false); });
}
