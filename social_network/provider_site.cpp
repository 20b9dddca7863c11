/*
 * Serves the provider's web pages, its OAuth endpoints and its graph queries. handle parses a
 * request into a Call, with its path, fields, cookies and session, and route picks the handler by
 * path; the handlers leave the rules to people_, authorization_, graph_ and store_ and turn the
 * results into pages, redirects or JSON. Forms sent before logging in are checked against a token
 * in a cookie, later ones against the token of the session. The bearer token, not the session,
 * opens the graph. A Call belongs to one request, while the members are shared by all requests.
 */
#include "social_network/provider_site.h"

#include "social_network/oauth_checks.h"
#include "social_network/pages.h"
#include "wire/form_fields.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <charconv>
#include <chrono>
#include <exception>

namespace social_network {

namespace http = boost::beast::http;
using backend::web::beastView;
using backend::web::Request;
using backend::web::Response;
using backend::web::view;

namespace {

constexpr std::string_view kSessionCookie = "ls_session";
constexpr std::string_view kCsrfCookie = "ls_csrf";

// Each answer made here starts out uncacheable and barred from frames; a handler that needs
// something else overrides the header afterwards, as picture does.
Response answer(http::status status, std::string_view type, std::string body) {
    Response response{status, 11};
    response.set(http::field::content_type, beastView(type));
    // Pages carry CSRF tokens and answers carry tokens: nothing on the way may keep them.
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    response.set("Content-Security-Policy",
                 "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self'; "
                 "frame-ancestors 'none'");
    response.body() = std::move(body);
    // Must follow the body, because it sets the Content-Length from it.
    response.prepare_payload();
    return response;
}

Response htmlAnswer(std::string page, http::status status = http::status::ok) {
    return answer(status, "text/html; charset=utf-8", std::move(page));
}

Response jsonAnswer(int status, const nlohmann::json& body) {
    return answer(static_cast<http::status>(status), "application/json", body.dump());
}

// 303 makes the browser fetch the new address with GET even after a POST, so reloading the page
// does not send the form again.
Response redirectTo(const std::string& location) {
    Response response = answer(http::status::see_other, "text/plain; charset=utf-8", "");
    response.set(http::field::location, beastView(location));
    return response;
}

Response messagePage(http::status status, std::string_view title, std::string_view text) {
    return htmlAnswer(pages::message(title, text), status);
}

// A path of this site to go to after logging in; anything else goes home.
std::string localPath(std::string_view next) {
    if (next.empty() || next.front() != '/' || next.substr(0, 2) == "//" || next.size() > 2048 ||
        next.find('\\') != std::string_view::npos)
        return "/";
    return std::string(next);
}

} // namespace

// One request as the handlers see it.
struct ProviderSite::Call {
    // References only: the request and the address must outlive the Call, which handle ensures by
    // keeping it on its own stack.
    const Request& request;
    const std::string& address;
    // Without the query and not percent-decoded, so route compares it as it was sent.
    std::string path;
    forms::FormFields query;
    forms::FormFields form; // a POST's form body
    forms::FormFields cookies;
    // Empty when there is no cookie, or when people_ finds no session for it.
    std::optional<WebSession> session;
    // The cookie's raw value, kept because closing a session needs it and the session itself does
    // not hold it.
    std::string sessionValue;

    bool isPost() const { return request.method() == http::verb::post; }
    std::string_view header(http::field name) const { return view(request[name]); }
};

// Also handed to the HTTP server by ProviderService, for requests that are refused without
// reaching the site.
Response siteRefusal(http::status status, std::string_view message) {
    return messagePage(status, "Request refused", message);
}

ProviderSite::ProviderSite(ProviderStore& store, SiteOptions options)
    : store_(store), options_(std::move(options)), people_(store, options_.people),
      authorization_(store, options_.client, options_.lifetimes),
      graph_(store, options_.publicUrl) {}

// A clock given in the options replaces the system's, so that time can be controlled from outside.
std::int64_t ProviderSite::now() const {
    if (options_.nowMs)
        return options_.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// There is no timer: requests themselves trigger the clean-up, at least 600000 ms after the last
// one, so an idle site purges nothing.
void ProviderSite::purgeNowAndThen() {
    constexpr std::int64_t kPurgeEveryMs = 10 * 60 * 1000;
    const std::int64_t nowMs = now();
    std::int64_t last = lastPurgeMs_.load();
    // When several threads find the purge due at once, the exchange succeeds for one of them; the
    // others see a changed value and go on with their requests.
    if (nowMs - last >= kPurgeEveryMs && lastPurgeMs_.compare_exchange_strong(last, nowMs))
        store_.purgeExpired(nowMs);
}

// A cookie of the expected length is used again, so opening the form in a second tab does not
// invalidate the one in the first.
std::string ProviderSite::formToken(std::optional<std::string_view> cookie) {
    return cookie && cookie->size() == 43 ? std::string(*cookie) : oauth::newSecretValue();
}

// The page must contain the same `csrf` value that goes into the cookie, or the form it holds will
// be refused when sent.
Response ProviderSite::withFormCookie(Response page, const std::string& csrf) const {
    page.set(http::field::set_cookie, std::string(kCsrfCookie) + "=" + csrf +
                                          "; Path=/; HttpOnly; SameSite=Lax" +
                                          (options_.secure ? "; Secure" : ""));
    return page;
}

// Lax, not Strict, because authorize is reached by a link from the game: with Strict a browser
// coming from another site would leave the session out. Max-Age=0 makes the browser drop the
// cookie, provided the name and path are those it was set with.
std::string ProviderSite::sessionCookie(const std::string& value, bool clear) const {
    return std::string(kSessionCookie) + "=" + value + "; Path=/; HttpOnly; SameSite=Lax" +
           (options_.secure ? "; Secure" : "") + (clear ? "; Max-Age=0" : "");
}

Response ProviderSite::handle(const Request& request, const std::string& address) {
    try {
        purgeNowAndThen();
        const std::string_view target = view(request.target());
        // "/login?next=/x" splits into the path "/login" and the query "next=/x". Without a
        // question mark find gives npos, and the substr below then takes the whole target.
        const std::size_t question = target.find('?');
        Call call{request, address, std::string(target.substr(0, question)), {}, {}, {}, {}, {}};
        if (question != std::string_view::npos) {
            auto query = forms::parseFormFields(target.substr(question + 1));
            if (auto* problem = std::get_if<std::string>(&query))
                return messagePage(http::status::bad_request, "Bad address", *problem);
            call.query = std::move(std::get<forms::FormFields>(query));
        }
        if (call.isPost()) {
            // The type has 33 characters; comparing just these lets a suffix such as ";
            // charset=UTF-8" through.
            if (call.header(http::field::content_type).substr(0, 33) !=
                "application/x-www-form-urlencoded")
                return messagePage(http::status::unsupported_media_type, "Bad form",
                                   "Forms are sent as application/x-www-form-urlencoded.");
            auto form = forms::parseFormFields(request.body());
            if (auto* problem = std::get_if<std::string>(&form))
                return messagePage(http::status::bad_request, "Bad form", *problem);
            call.form = std::move(std::get<forms::FormFields>(form));
        } else if (request.method() != http::verb::get) {
            return messagePage(http::status::method_not_allowed, "Not served",
                               "Pages are read with GET and forms sent with POST.");
        }
        call.cookies = forms::parseCookies(call.header(http::field::cookie));
        // An unknown or expired cookie is no error here: the session stays empty, and each handler
        // decides what that means.
        if (const auto value = forms::field(call.cookies, kSessionCookie)) {
            call.sessionValue = std::string(*value);
            call.session = people_.session(call.sessionValue, now());
        }
        return route(call);
    } catch (const std::exception& failure) {
        // The details go to the log only; the visitor gets a general sentence.
        if (options_.log)
            options_.log(backend::web::LogLevel::Error,
                         std::string("a request failed: ") + failure.what());
        return messagePage(http::status::internal_server_error, "Something went wrong",
                           "The social network could not answer: try again in a moment.");
    }
}

// Paths that take only a POST fail their test on a GET and run on to the 404 at the end. Nothing
// here demands a log-in: the handlers that need a session or a token check it themselves.
Response ProviderSite::route(Call& call) {
    const std::string& path = call.path;
    if (path == "/signup")
        return signUpPage(call);
    if (path == "/login")
        return logInPage(call);
    if (path == "/logout" && call.isPost())
        return logOut(call);
    if (path == "/")
        return homePage(call);
    if (path == "/befriend" && call.isPost())
        return befriend(call);
    if (path == "/oauth/authorize")
        return authorize(call);
    // No form token is checked for this and the next endpoint: authorization_ gets the form and
    // the Authorization header and judges the caller by them.
    if (path == "/oauth/token" && call.isPost()) {
        const OAuthAnswer result =
            authorization_.exchange(call.form, call.header(http::field::authorization), now());
        return jsonAnswer(result.status, result.body);
    }
    if (path == "/oauth/introspect" && call.isPost()) {
        const OAuthAnswer result =
            authorization_.introspect(call.form, call.header(http::field::authorization), now());
        return jsonAnswer(result.status, result.body);
    }
    if (path == "/.well-known/openid-configuration")
        return discovery();
    // A prefix test, so a path such as "/menu" ends up in graph too and gets its JSON error, not
    // the HTML one.
    if (path == "/oauth/userinfo" || path.rfind("/me", 0) == 0)
        return graph(call);
    if (path.rfind("/picture/", 0) == 0)
        return picture(call);
    return messagePage(http::status::not_found, "Not found",
                       "There is no page at this address: go to the home page.");
}

// GET hands out the form with its token; POST checks the token, creates the account and logs the
// person in at once.
Response ProviderSite::signUpPage(Call& call) {
    // Before logging in the form's token is also in a cookie of its own (double submit).
    const auto cookie = forms::field(call.cookies, kCsrfCookie);
    if (!call.isPost()) {
        const std::string csrf = formToken(cookie);
        return withFormCookie(htmlAnswer(pages::signUp(csrf, {}, "", "")), csrf);
    }
    const std::string csrf(cookie.value_or(""));
    const std::string name(forms::field(call.form, "name").value_or(""));
    const std::string email(forms::field(call.form, "email").value_or(""));
    // An empty token must be refused by itself: with neither cookie nor field, both sides would be
    // empty and would match. The check comes before signUp, so a refused form does not count
    // against the address's limit.
    if (csrf.empty() || !oauth::sameSecret(csrf, forms::field(call.form, "csrf").value_or("")))
        return htmlAnswer(
            pages::signUp(csrf, {"The form expired: send it again.", ""}, name, email),
            http::status::forbidden);
    const auto signedUp =
        people_.signUp(name, email, std::string(forms::field(call.form, "password").value_or("")),
                       call.address, now());
    // The name and e-mail address go back into the form so they need not be typed again; the
    // password does not.
    if (const auto* problem = std::get_if<std::string>(&signedUp))
        return htmlAnswer(pages::signUp(csrf, {*problem, ""}, name, email),
                          http::status::bad_request);
    // The session brings a CSRF token of its own, which later pages read from the session; the
    // form cookie's token counts only for signing up and logging in.
    const OpenedSession opened = people_.openSession(std::get<std::int64_t>(signedUp), now());
    Response response = redirectTo("/");
    response.set(http::field::set_cookie, sessionCookie(opened.cookie));
    return response;
}

Response ProviderSite::logInPage(Call& call) {
    const auto cookie = forms::field(call.cookies, kCsrfCookie);
    // GET has `next` in the query, and the form sends it back on POST. It passes through localPath
    // both times, since the browser may send any value.
    const std::string next =
        localPath(forms::field(call.isPost() ? call.form : call.query, "next").value_or("/"));
    if (!call.isPost()) {
        const std::string csrf = formToken(cookie);
        return withFormCookie(htmlAnswer(pages::logIn(csrf, {}, "", next)), csrf);
    }
    const std::string csrf(cookie.value_or(""));
    const std::string email(forms::field(call.form, "email").value_or(""));
    if (csrf.empty() || !oauth::sameSecret(csrf, forms::field(call.form, "csrf").value_or("")))
        return htmlAnswer(pages::logIn(csrf, {"The form expired: send it again.", ""}, email, next),
                          http::status::forbidden);
    const auto loggedIn = people_.logIn(
        email, std::string(forms::field(call.form, "password").value_or("")), call.address, now());
    // Wrong details and a reached limit both arrive here as text, and both are answered with 401.
    if (const auto* problem = std::get_if<std::string>(&loggedIn))
        return htmlAnswer(pages::logIn(csrf, {*problem, ""}, email, next),
                          http::status::unauthorized);
    const OpenedSession opened = people_.openSession(std::get<std::int64_t>(loggedIn), now());
    Response response = redirectTo(next);
    response.set(http::field::set_cookie, sessionCookie(opened.cookie));
    return response;
}

// The stored session is closed only when the form carries that session's token; in either case the
// cookie is cleared and the browser sent to the log-in page.
Response ProviderSite::logOut(Call& call) {
    if (call.session &&
        oauth::sameSecret(call.session->csrf, forms::field(call.form, "csrf").value_or("")))
        people_.closeSession(call.sessionValue);
    Response response = redirectTo("/login");
    response.set(http::field::set_cookie, sessionCookie("", true));
    return response;
}

Response ProviderSite::homePage(Call& call) {
    if (!call.session)
        return redirectTo("/login");
    const std::optional<Person> self = store_.person(call.session->person);
    // The session may name a person the store does not have. logInPage shows its form even when a
    // session exists, so this redirect cannot go round in circles.
    if (!self)
        return redirectTo("/login");
    // The values are matched to HomeContent's fields by position, so their order must follow its
    // declaration. The {} is the list of people found, filled in below.
    pages::HomeContent content{
        *self,
        graph_.pictureUrl(self->id),
        store_.friends(self->id),
        std::string(forms::field(call.query, "q").value_or("")).substr(0, 64),
        {},
        store_.appRequestsFor(self->id),
        store_.sharesSeenBy(self->id)};
    // Without a search text the store is not asked, and the list stays empty.
    if (!content.search.empty()) {
        for (Person& person : store_.findPeople(content.search, self->id)) {
            bool befriended = false;
            // Matches who are friends already are left out, so an empty list can also mean that
            // every match is a friend.
            for (const Person& friendOf : content.friends)
                befriended = befriended || friendOf.id == person.id;
            if (!befriended)
                content.found.push_back(std::move(person));
        }
    }
    // The redirect after befriending keeps no state, so its address carries the mark "befriended";
    // the field's presence is enough, whatever its value.
    pages::Notice notice;
    if (forms::field(call.query, "befriended"))
        notice.info = "You are friends now.";
    return htmlAnswer(pages::home(call.session->csrf, notice, content));
}

Response ProviderSite::befriend(Call& call) {
    // The session is tested first, because its token is read right after.
    if (!call.session ||
        !oauth::sameSecret(call.session->csrf, forms::field(call.form, "csrf").value_or("")))
        return messagePage(http::status::forbidden, "Form expired",
                           "The form expired or you logged out: go back, reload and try again.");
    const std::string_view text = forms::field(call.form, "person").value_or("");
    std::int64_t other = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), other);
    // All of the text must be a number: "12x" parses as 12 but stops at the x and is refused, and
    // an empty or too large number sets error. The store is asked last, once the id is known to be
    // well formed and not the person's own.
    if (error != std::errc() || end != text.data() + text.size() || other == call.session->person ||
        !store_.person(other))
        return messagePage(http::status::bad_request, "Nobody to befriend",
                           "This person is not on the social network: search again.");
    store_.befriend(call.session->person, other, now());
    return redirectTo("/?befriended=1");
}

// GET shows the consent page and POST brings the decision. Both read the OAuth parameters anew, so
// the consent form has to send them all back, and they are checked again before anything is
// granted.
Response ProviderSite::authorize(Call& call) {
    const forms::FormFields& parameters = call.isPost() ? call.form : call.query;
    const auto read = authorization_.readAuthorize(parameters);
    if (const auto* refusal = std::get_if<AuthorizeRefusal>(&read)) {
        // readAuthorize decides whether a refusal goes back to the client: with a redirect it
        // does, otherwise the person reads it here.
        if (refusal->redirect)
            return redirectTo(*refusal->redirect);
        return messagePage(http::status::bad_request, "Sign-in refused", refusal->message);
    }
    const AuthorizeRequest& request = std::get<AuthorizeRequest>(read);
    // The whole target is encoded into one field. Left plain, the & in "/oauth/authorize?a=1&b=2"
    // would end `next` after a=1 and make b a separate field of the log-in page.
    if (!call.session)
        return redirectTo("/login?next=" +
                          forms::formEncode(std::string(view(call.request.target()))));
    if (!call.isPost()) {
        const std::optional<Person> self = store_.person(call.session->person);
        if (!self)
            return redirectTo("/login");
        return htmlAnswer(pages::consent(call.session->csrf, *self, request));
    }
    // Consent counts only with the session's own token, so another site cannot send the form in
    // the person's name.
    if (!oauth::sameSecret(call.session->csrf, forms::field(call.form, "csrf").value_or("")))
        return messagePage(http::status::forbidden, "Form expired",
                           "The consent form expired: start signing in again from the game.");
    // Anything but "allow" declines, a missing field included.
    if (forms::field(call.form, "decision") != "allow")
        return redirectTo(authorization_.decline(request));
    return redirectTo(authorization_.approve(call.session->person, request, now()));
}

Response ProviderSite::graph(Call& call) {
    // Access depends on the Authorization header alone; a browser's session cookie opens nothing
    // here.
    const std::optional<Grant> grant =
        authorization_.bearer(call.header(http::field::authorization), now());
    if (!grant) {
        GraphAnswer refused =
            graphError(401, "The access token is missing, expired or unknown: log in again.", 190);
        Response response = jsonAnswer(refused.status, refused.body);
        response.set(http::field::www_authenticate, "Bearer error=\"invalid_token\"");
        return response;
    }
    const std::string& path = call.path;
    // userinfo is served for GET and POST alike. The other queries also test the method, so a
    // known path with the wrong one gets the 404.
    GraphAnswer result;
    if (path == "/oauth/userinfo")
        result = graph_.userinfo(*grant);
    else if ((path == "/me" || path == "/me/") && !call.isPost())
        result = graph_.me(*grant, call.query);
    else if (path == "/me/invitable_friends" && !call.isPost())
        result = graph_.invitableFriends(*grant, call.query);
    else if (path == "/me/apprequests" && call.isPost())
        result = graph_.sendAppRequest(*grant, call.form, now());
    else if (path == "/me/feed" && call.isPost())
        result = graph_.shareLink(*grant, call.form, now());
    else
        result = graphError(404, "The graph has no such query: check the path and the method.");
    return jsonAnswer(result.status, result.body);
}

// Needs no session, so a picture's address works for anyone who has it.
Response ProviderSite::picture(Call& call) {
    // 9 is the length of "/picture/", which route has already matched, so substr stays within the
    // path.
    const std::string_view name = std::string_view(call.path).substr(9);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // "12.png" gives the id 12 with ".png" left over; "12.png.png" leaves ".png.png" and finds
    // nothing. `end` is looked at only when the number could be read.
    const std::optional<std::string> png =
        error == std::errc() && std::string_view(end, name.data() + name.size() - end) == ".png"
            ? store_.picture(id)
            : std::nullopt;
    if (!png)
        return messagePage(http::status::not_found, "No picture",
                           "There is no picture at this address.");
    // answer marks everything no-store; the header set below replaces that with one day, 86400
    // seconds.
    Response response = answer(http::status::ok, "image/png", *png);
    // A person's picture never changes under its address.
    response.set(http::field::cache_control, "public, max-age=86400");
    return response;
}

// Lets clients find the endpoints by themselves, so the paths must stay equal to those in route.
// They are joined straight onto publicUrl, which therefore should not end in a slash.
Response ProviderSite::discovery() const {
    const std::string& base = options_.publicUrl;
    return jsonAnswer(200, {{"issuer", base},
                            {"authorization_endpoint", base + "/oauth/authorize"},
                            {"token_endpoint", base + "/oauth/token"},
                            {"introspection_endpoint", base + "/oauth/introspect"},
                            {"userinfo_endpoint", base + "/oauth/userinfo"},
                            {"response_types_supported", {"code"}},
                            {"grant_types_supported", {"authorization_code"}},
                            {"code_challenge_methods_supported", {"S256"}},
                            {"scopes_supported", {"public_profile", "email"}}});
}

} // namespace social_network
