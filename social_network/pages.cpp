/*
 * Builds the provider's HTML pages as strings, with no state and no access to the store: the
 * caller passes the data in and gets a complete document back. Each page function joins its own
 * body from notices, hidden fields and person rows, then hands it to layout, which adds the head,
 * the style and the header. Text is escaped at the point where it is joined to markup, and
 * finished markup is joined as it is, so a maintainer must know for each argument which of the two
 * it is.
 */
#include "social_network/pages.h"

#include "social_network/oauth_checks.h"

namespace social_network::pages {

namespace {

// Written by layout into the page's own style element, so a page needs no second request for it.
// The class names used in the markup below, such as error, avatar and secondary, have to match the
// rules here. The "header button" rule is more specific than "button" and so wins over it, which
// makes Log out look like a link.
constexpr std::string_view kStyle = R"css(
body { font-family: sans-serif; margin: 0; background: #f3f4f7; color: #1c1e21; }
header { background: #2f55a4; color: #fff; padding: 12px 24px; display: flex;
         justify-content: space-between; align-items: center; }
header a, header button { color: #fff; font-weight: bold; text-decoration: none; }
main { max-width: 720px; margin: 24px auto; background: #fff; padding: 24px;
       border-radius: 8px; box-shadow: 0 1px 3px rgba(0,0,0,.15); }
label { display: block; margin: 12px 0 4px; }
input[type=text], input[type=email], input[type=password], input[type=search] {
       width: 100%; padding: 8px; box-sizing: border-box; border: 1px solid #ccd0d5;
       border-radius: 4px; }
button { background: #2f55a4; color: #fff; border: 0; border-radius: 4px; padding: 8px 16px;
         margin-top: 12px; cursor: pointer; }
button.secondary { background: #e4e6eb; color: #1c1e21; }
header button { background: none; margin: 0; padding: 0; }
.error { color: #b00020; } .info { color: #1b7f3b; }
ul.people { list-style: none; padding: 0; }
ul.people li { display: flex; align-items: center; gap: 12px; margin: 8px 0; }
img.avatar { width: 40px; height: 40px; border-radius: 50%; }
form.inline { display: inline; }
)css";

// Gives an empty string when neither text is set, so pages can add the result without asking
// first. With both set, the error comes first, and its alert role lets screen readers announce it.
std::string notices(const Notice& notice) {
    std::string html;
    if (!notice.error.empty())
        html += "<p class=\"error\" role=\"alert\">" + escapeHtml(notice.error) + "</p>";
    if (!notice.info.empty())
        html += "<p class=\"info\">" + escapeHtml(notice.info) + "</p>";
    return html;
}

std::string csrfField(const std::string& csrf) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + escapeHtml(csrf) + "\">";
}

// Escaping the quotes keeps a value inside its attribute, and the browser undoes it on submit: a
// state holding a double quote is posted back with that same quote.
std::string hidden(std::string_view name, std::string_view value) {
    return "<input type=\"hidden\" name=\"" + escapeHtml(name) + "\" value=\"" + escapeHtml(value) +
           "\">";
}

// The whole page; `csrf` non-empty for a logged-in person, whose header has a log-out button.
std::string layout(std::string_view title, const std::string& body, const std::string& csrf) {
    std::string logOut;
    if (!csrf.empty())
        logOut = "<form class=\"inline\" method=\"post\" action=\"/logout\">" + csrfField(csrf) +
                 "<button type=\"submit\">Log out</button></form>";
    // `title` arrives as plain text and is escaped here, while `body` is finished HTML and goes in
    // unchanged. A caller that escaped the title as well would have its entities shown to the
    // reader.
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta "
           "name=\"viewport\" content=\"width=device-width\"><title>" +
           escapeHtml(title) + " - Ludo Social</title><style>" + std::string(kStyle) +
           "</style></head><body><header><a href=\"/\">Ludo Social</a>" + logOut +
           "</header><main>" + body + "</main></body></html>";
}

// `action` is ready markup, such as the Befriend form, or empty for a row without a button. The id
// needs no escaping, since to_string yields only digits and perhaps a minus sign.
std::string personRow(const Person& person, const std::string& action) {
    return "<li><img class=\"avatar\" alt=\"\" src=\"/picture/" + std::to_string(person.id) +
           ".png\"><span>" + escapeHtml(person.name) + "</span>" + action + "</li>";
}

} // namespace

// Makes one pass over the input, so the ampersands it writes are not escaped again; a second call
// on the result would do that and spoil the text. Both kinds of quote are replaced, so the result
// fits in a quoted attribute as well as between tags. Other bytes, UTF-8 sequences included, pass
// unchanged.
std::string escapeHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// `name` and `email` fill the form in again when it is shown after a refused attempt, while the
// password has to be typed anew. The token goes into the form, but layout gets an empty one, so no
// log-out button appears. The length and required attributes act in the browser only, and a
// request made in another way is not bound by them.
std::string signUp(const std::string& csrf, const Notice& notice, const std::string& name,
                   const std::string& email) {
    return layout("Sign up",
                  "<h1>Sign up</h1>" + notices(notice) +
                      "<form method=\"post\" action=\"/signup\">" + csrfField(csrf) +
                      "<label for=\"name\">Name</label><input type=\"text\" id=\"name\" "
                      "name=\"name\" maxlength=\"64\" required value=\"" +
                      escapeHtml(name) +
                      "\"><label for=\"email\">E-mail</label><input type=\"email\" "
                      "id=\"email\" name=\"email\" required value=\"" +
                      escapeHtml(email) +
                      "\"><label for=\"password\">Password (8 characters or more)</label>"
                      "<input type=\"password\" id=\"password\" name=\"password\" "
                      "minlength=\"8\" maxlength=\"128\" required>"
                      "<button type=\"submit\">Sign up</button></form>"
                      "<p>Already have an account? <a href=\"/login\">Log in</a></p>",
                  "");
}

// `next` rides in a hidden field, so the post to /login brings the destination back along with the
// e-mail and password. As in signUp, the empty token given to layout leaves out the log-out
// button.
std::string logIn(const std::string& csrf, const Notice& notice, const std::string& email,
                  const std::string& next) {
    return layout("Log in",
                  "<h1>Log in</h1>" + notices(notice) + "<form method=\"post\" action=\"/login\">" +
                      csrfField(csrf) + hidden("next", next) +
                      "<label for=\"email\">E-mail</label><input type=\"email\" id=\"email\" "
                      "name=\"email\" required value=\"" +
                      escapeHtml(email) +
                      "\"><label for=\"password\">Password</label><input type=\"password\" "
                      "id=\"password\" name=\"password\" required>"
                      "<button type=\"submit\">Log in</button></form>"
                      "<p>New here? <a href=\"/signup\">Sign up</a></p>",
                  "");
}

// Shows each list in the order it is given, without sorting, filtering or cutting it, so those
// choices are the caller's. The token serves both the Befriend forms and the log-out button that
// layout adds.
std::string home(const std::string& csrf, const Notice& notice, const HomeContent& content) {
    std::string body = "<h1><img class=\"avatar\" alt=\"\" src=\"" +
                       escapeHtml(content.pictureUrl) + "\"> " + escapeHtml(content.self.name) +
                       "</h1>" + notices(notice);
    // A GET form puts its field in the address, as in /?q=ada, so a search can be reloaded or
    // bookmarked. The token is not among its fields, as it would show up in the address too.
    body += "<h2>Find people</h2><form method=\"get\" action=\"/\"><input type=\"search\" "
            "name=\"q\" aria-label=\"Name or e-mail\" placeholder=\"Name or e-mail\" "
            "maxlength=\"64\" value=\"" +
            escapeHtml(content.search) + "\"><button type=\"submit\">Search</button></form>";
    // An empty search text means that none was made, so neither the list nor the line about
    // finding nobody appears.
    if (!content.search.empty()) {
        body += "<ul class=\"people\" id=\"found\">";
        // Each person found gets a form of their own, so the button pressed decides which id is
        // posted.
        for (const Person& person : content.found)
            body += personRow(person, "<form class=\"inline\" method=\"post\" "
                                      "action=\"/befriend\">" +
                                          csrfField(csrf) +
                                          hidden("person", std::to_string(person.id)) +
                                          "<button type=\"submit\">Befriend</button></form>");
        body += "</ul>";
        if (content.found.empty())
            body += "<p>Nobody new is called so.</p>";
    }
    body += "<h2>Friends</h2><ul class=\"people\" id=\"friends\">";
    for (const Person& person : content.friends)
        body += personRow(person, "");
    body += "</ul>";
    if (content.friends.empty())
        body += "<p>No friends yet: find people above.</p>";
    body += "<h2>Requests</h2><ul id=\"requests\">";
    for (const Posting& request : content.requests)
        body +=
            "<li>" + escapeHtml(request.sender.name) + ": " + escapeHtml(request.text) + "</li>";
    body += "</ul><h2>Shared by friends</h2><ul id=\"shares\">";
    // The shared text is both the link's target and its label. escapeHtml keeps it inside the
    // attribute but does not look at the scheme; GraphApi::shareLink does that through isWebLink
    // before it stores a link, so loosening that check changes what a click here can do. The rel
    // value keeps this page's address from being sent to the linked site.
    for (const Posting& share : content.shares)
        body += "<li>" + escapeHtml(share.sender.name) +
                ": <a rel=\"noopener noreferrer\" href=\"" + escapeHtml(share.text) + "\">" +
                escapeHtml(share.text) + "</a></li>";
    body += "</ul>";
    return layout(content.self.name, body, csrf);
}

// Keeps nothing about the request on the server: its parameters travel in hidden fields and reach
// /oauth/authorize again from the browser, together with the decision.
std::string consent(const std::string& csrf, const Person& self, const AuthorizeRequest& request) {
    // The first item is unconditional, in keeping with normaliseScopes, which puts public_profile
    // in each result. A new scope needs an item here too, or the person would allow something the
    // page does not name.
    std::string scopes = "<li>your name and profile picture (public_profile)</li>";
    if (oauth::hasScope(request.scopes, oauth::kEmailScope))
        scopes += "<li>your e-mail address (email)</li>";
    // The response type and the challenge method are written as constants, not read from
    // `request`, so supporting another of either means a change here.
    const std::string fields =
        csrfField(csrf) + hidden("response_type", "code") + hidden("client_id", request.clientId) +
        hidden("redirect_uri", request.redirectUri) + hidden("state", request.state) +
        hidden("code_challenge", request.challenge) + hidden("code_challenge_method", "S256") +
        hidden("scope", request.scopes);
    // Both buttons submit the same form. A browser sends the name and value of the pressed one
    // only, so `decision` arrives as allow or deny. The title takes the client id unescaped
    // because layout escapes it.
    return layout("Allow " + request.clientId,
                  "<h1>Allow " + escapeHtml(request.clientId) + "?</h1><p>Logged in as " +
                      escapeHtml(self.name) + ". " + escapeHtml(request.clientId) +
                      " asks to see:</p><ul id=\"scopes\">" + scopes +
                      "</ul><form method=\"post\" action=\"/oauth/authorize\">" + fields +
                      "<button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button> "
                      "<button class=\"secondary\" type=\"submit\" name=\"decision\" "
                      "value=\"deny\">Cancel</button></form>",
                  csrf);
}

// Takes both arguments as plain text. The title is escaped here for the heading, and layout
// escapes its own copy for the title element. With no token to pass on, the page has no log-out
// button even when the reader is logged in.
std::string message(std::string_view title, std::string_view text) {
    return layout(title, "<h1>" + escapeHtml(title) + "</h1><p>" + escapeHtml(text) + "</p>", "");
}

} // namespace social_network::pages
