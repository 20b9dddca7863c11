#include "server/http/server_log.h"

namespace backend::web {

std::string printable(std::string_view text, std::size_t limit) {
    std::string shown;
    for (const char c : text.substr(0, limit))
        shown += c >= 0x20 && c < 0x7f ? c : '?';
    if (text.size() > limit)
        shown += "...";
    return shown;
}

std::string logPath(std::string_view target) {
    return printable(target.substr(0, target.find('?')), 80);
}

} // namespace backend::web
