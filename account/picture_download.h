#pragma once

#include "core/picture.h"

#include "engine/lifetime.h"

#include <functional>
#include <string>

// Pictures that live at an address, through the App's ImageLoader. `shown` runs with the
// picture in a later frame, unless `owner` is gone by then. A picture that cannot be had (no
// loader, a refused address, a failed download) leaves whatever showed before and writes one
// warning line to the debug log, then runs `instead` when given (also unless `owner` is gone).
void downloadPicture(const std::string& url, const engine::Lifetime& owner,
                     std::function<void(const Picture&)> shown, std::function<void()> instead = {});

// The player's own social-network picture at `url`: once it has arrived it is both
// GameManager.avatarMy and GameManager.facebookAvatar, and `arrived` runs when given.
void loadImageMy(const std::string& url, const engine::Lifetime& owner,
                 std::function<void()> arrived = {});
