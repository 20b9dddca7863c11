// An address as another player's record, a provider or a redirect gives it: every text is refused,
// saying why, or read as an http or https address with a host, a port and a path that, written
// out again, reads back the same; as a redirect's Location it leads to such an address or to a
// refusal with a reason.
#include "platform/web/web_url.h"
#include "fuzz/fuzz_check.h"

namespace {

void checkRead(const std::variant<web::WebUrl, std::string>& parsed, std::string_view text) {
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
        fuzz::check(!refusal->empty(), "a refused address is told why", text);
        return;
    }
    const web::WebUrl& url = std::get<web::WebUrl>(parsed);
    fuzz::check(!url.host.empty() && url.port != 0, "an address has a host and a port", text);
    fuzz::check(!url.target.empty() && url.target.front() == '/', "a target starts at the root",
                text);
    const std::string written = url.text();
    const auto again = web::parseWebUrl(written);
    const auto* reread = std::get_if<web::WebUrl>(&again);
    fuzz::check(reread && reread->text() == written && reread->host == url.host &&
                    reread->port == url.port && reread->secure == url.secure,
                "an address written out reads back the same", written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    checkRead(web::parseWebUrl(text), text);
    static const web::WebUrl from =
        std::get<web::WebUrl>(web::parseWebUrl("https://pictures.example:8443/u/7/me.png"));
    checkRead(web::resolveRedirect(from, text), text);
    return 0;
}
