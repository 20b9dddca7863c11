// ludo_test_browser: a browser for tests, given to the game as the command that opens the
// system browser. It is started with the provider's authorization address, logs in on the
// provider's pages as the person the environment names, answers the consent page and follows
// the last redirect back to the game's loopback listener, as a person in a browser would.
//
//   LUDO_BROWSER_EMAIL, LUDO_BROWSER_PASSWORD  who logs in (the log-in page is skipped when the
//                                              provider already knows the browser: never here)
//   LUDO_BROWSER_CONSENT  "allow" (default) or "cancel": the consent page's button pressed
//   LUDO_BROWSER_STATE    when set, the state sent back to the game is replaced by it, as a
//                         page of someone else's would send
//   LUDO_BROWSER_CA       a PEM file of authorities trusted for an https provider
//
// Exit status 0 once the game's listener has answered, 1 when a step fails (said on standard
// error), 2 when it is started wrongly.
#include "platform/web/web_fetch.h"
#include "platform/web/web_url.h"
#include "transport/client_tls.h"
#include "wire/form_fields.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/http/field.hpp>

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <variant>

namespace {

namespace http = boost::beast::http;

constexpr int kMaxSteps = 12;

std::string environment(const char* name, const std::string& otherwise = {}) {
    const char* value = std::getenv(name);
    return value ? value : otherwise;
}

std::string unescapeHtml(std::string text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities)
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    return text;
}

// A form of the page: where it goes and its hidden fields.
struct PageForm {
    std::string action;
    forms::FormFields hidden;
};

// The page's first form that posts to `action`, if it has one.
std::optional<PageForm> findForm(const std::string& page, const std::string& action) {
    const std::regex formPattern("<form method=\"post\" action=\"" + action +
                                 "\">([\\s\\S]*?)</form>");
    std::smatch form;
    if (!std::regex_search(page, form, formPattern))
        return std::nullopt;
    PageForm found{action, {}};
    const std::string inside = form[1];
    const std::regex hiddenPattern("<input type=\"hidden\" name=\"([^\"]*)\" value=\"([^\"]*)\">");
    for (auto field = std::sregex_iterator(inside.begin(), inside.end(), hiddenPattern);
         field != std::sregex_iterator(); ++field)
        found.hidden[unescapeHtml((*field)[1])] = unescapeHtml((*field)[2]);
    return found;
}

// What a page says, for a failure's message: its first heading and paragraph.
std::string pageWords(const std::string& page) {
    std::string words;
    for (const char* tag : {"h1", "p"}) {
        std::smatch match;
        if (std::regex_search(page, match,
                              std::regex(std::string("<") + tag + "[^>]*>([\\s\\S]*?)</" + tag)))
            words += (words.empty() ? "" : " ") + std::string(match[1]);
    }
    return words.empty() ? page.substr(0, 200) : unescapeHtml(words);
}

std::string withState(std::string location, const std::string& state) {
    return std::regex_replace(location, std::regex("([?&]state=)[^&]*"), "$1" + state);
}

class TestBrowser {
  public:
    explicit TestBrowser(std::shared_ptr<transport::TlsContext> tls) : tls_(std::move(tls)) {}

    // Visits `address` and goes on as the person would; the reason when a step fails.
    std::optional<std::string> run(const std::string& address) {
        auto parsed = web::parseWebUrl(address);
        if (const auto* problem = std::get_if<std::string>(&parsed))
            return "the address cannot be visited: " + *problem;
        web::WebUrl url = std::get<web::WebUrl>(parsed);
        const std::string provider = url.authority();
        std::string form; // a POST's body; empty: GET
        for (int step = 0; step < kMaxSteps; ++step) {
            std::string reason;
            const std::optional<web::Reply> reply = visit(url, form, reason);
            if (!reply)
                return url.text() + ": " + reason;
            const std::string& page = reply->body();
            const unsigned status = reply->result_int();
            form.clear();
            if (status == 303 || status == 302) {
                std::string location(web::headerField(reply->base(), http::field::location));
                if (!environment("LUDO_BROWSER_STATE").empty())
                    location = withState(location, environment("LUDO_BROWSER_STATE"));
                auto next = web::resolveRedirect(url, location);
                if (const auto* problem = std::get_if<std::string>(&next))
                    return "a redirect that cannot be followed: " + *problem;
                url = std::get<web::WebUrl>(next);
                continue;
            }
            if (status != 200)
                return url.text() + " answered " + std::to_string(status) + ": " + pageWords(page);
            if (url.authority() != provider) {
                std::cerr << "ludo_test_browser: the game answered: " << page;
                return std::nullopt;
            }
            if (auto login = findForm(page, "/login")) {
                login->hidden["email"] = environment("LUDO_BROWSER_EMAIL");
                login->hidden["password"] = environment("LUDO_BROWSER_PASSWORD");
                form = encoded(login->hidden);
                url.target = login->action;
            } else if (auto consent = findForm(page, "/oauth/authorize")) {
                const bool cancel = environment("LUDO_BROWSER_CONSENT", "allow") == "cancel";
                consent->hidden["decision"] = cancel ? "deny" : "allow";
                form = encoded(consent->hidden);
                url.target = consent->action;
            } else {
                return "a page with neither a log-in nor a consent form: " + pageWords(page);
            }
        }
        return "no way back to the game after " + std::to_string(kMaxSteps) + " pages";
    }

  private:
    static std::string encoded(const forms::FormFields& fields) {
        return forms::encodeForm({fields.begin(), fields.end()});
    }

    std::optional<web::Reply> visit(const web::WebUrl& url, const std::string& form,
                                    std::string& reason) {
        web::FetchRequest request;
        request.method = form.empty() ? http::verb::get : http::verb::post;
        request.url = url;
        request.body = form;
        if (!form.empty())
            request.contentType = "application/x-www-form-urlencoded";
        if (const std::string cookie = cookieHeader(url.authority()); !cookie.empty())
            request.headers.emplace_back("Cookie", cookie);
        web::FetchLimits limits;
        limits.redirects = 0; // each hop is seen, for its cookies
        std::optional<web::Reply> got;
        io_.restart();
        web::WebFetch::start(io_, tls_, std::move(request), limits, nullptr,
                             [&](std::optional<web::Reply> reply, std::string why) {
                                 got = std::move(reply);
                                 reason = std::move(why);
                             });
        io_.run();
        if (got)
            keepCookies(url.authority(), *got);
        return got;
    }

    void keepCookies(const std::string& site, const web::Reply& reply) {
        const auto [first, last] = reply.equal_range(http::field::set_cookie);
        for (auto header = first; header != last; ++header) {
            const std::string text(header->value().data(), header->value().size());
            const std::string pair = text.substr(0, text.find(';'));
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
            if (text.find("Max-Age=0") != std::string::npos || value.empty())
                jar_[site].erase(name);
            else
                jar_[site][name] = value;
        }
    }

    std::string cookieHeader(const std::string& site) const {
        std::string header;
        const auto found = jar_.find(site);
        if (found != jar_.end())
            for (const auto& [name, value] : found->second)
                header += (header.empty() ? "" : "; ") + name + "=" + value;
        return header;
    }

    std::shared_ptr<transport::TlsContext> tls_;
    boost::asio::io_context io_;
    std::map<std::string, std::map<std::string, std::string>> jar_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: ludo_test_browser URL (the person from LUDO_BROWSER_EMAIL and "
                     "LUDO_BROWSER_PASSWORD)\n";
        return 2;
    }
    std::shared_ptr<transport::TlsContext> tls;
    const std::string ca = environment("LUDO_BROWSER_CA");
    auto made = transport::makeClientTls(ca.empty() ? std::nullopt
                                                    : std::optional<std::filesystem::path>(ca));
    if (const auto* context = std::get_if<std::shared_ptr<transport::TlsContext>>(&made))
        tls = *context;
    TestBrowser browser(tls);
    if (const auto failure = browser.run(argv[1])) {
        std::cerr << "ludo_test_browser: " << *failure << '\n';
        return 1;
    }
    return 0;
}
