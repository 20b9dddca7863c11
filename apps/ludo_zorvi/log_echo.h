#pragma once

#include "engine/log.h"

#include <cstdio>
#include <functional>

// The game's log lines as ludo-zorvi shows them on standard error: errors always, every line
// with --log.
inline std::function<void(const engine::Log::Line&)> logEcho(bool everyLine) {
    return [everyLine](const engine::Log::Line& line) {
        if (everyLine || line.level == engine::Log::Level::Error)
            std::fprintf(stderr, "[%9.2f] %s\n", engine::toSeconds(line.time), line.text.c_str());
    };
}
