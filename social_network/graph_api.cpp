/*
 * Answers a game's graph queries with an HTTP status and a JSON body, on behalf of the person and
 * client named in a Grant. me and invitableFriends go through describe, which turns a stored
 * person into the fields that parseGraphFields found in the query; its variant result lets a
 * refusal take the place of the whole answer. sendAppRequest and shareLink check their entire
 * input before they add to the store, so a refused call stores nothing. GraphApi holds only the
 * store reference and the public URL, and the caller supplies the clock as nowMs.
 */
#include "social_network/graph_api.h"

#include "social_network/graph_fields.h"
#include "social_network/oauth_checks.h"
#include "social_network/profile_picture.h"

#include <charconv>
#include <set>

namespace social_network {

namespace {

constexpr std::string_view kDefaultFields = "id,name";
// Both the default and the highest limit of invitableFriends, whose error text spells out 5000, so
// the two change together.
constexpr int kMaxLimit = 5000;

// A side that was not asked for falls back to kProfilePictureSide, each on its own.
nlohmann::json pictureOf(const std::string& url, const GraphField& field) {
    return {{"data",
             {{"url", url},
              {"width", field.width.value_or(kProfilePictureSide)},
              {"height", field.height.value_or(kProfilePictureSide)},
              {"is_silhouette", false}}}};
}

// Takes the whole text as a decimal number or gives nothing. from_chars stops at the first
// character it cannot use, so comparing `end` with the end of the text is what refuses "12x".
// Overflow comes back as an error, while "-5" is parsed and then refused for being below zero.
std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be negative,
// count as below 0x20 and be refused. The scheme is matched in lower case only. pages::home uses
// the stored text as a link target, so no other scheme may pass here.
bool isWebLink(std::string_view link) {
    if (link.size() > kMaxLink)
        return false;
    for (const char c : link)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>')
            return false;
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

// The fields asked of a person, unknown ones left out.
std::variant<nlohmann::json, GraphAnswer> describe(const GraphApi& graph, const Person& person,
                                                   const Grant& grant,
                                                   std::string_view fieldsText) {
    const auto parsed = parseGraphFields(fieldsText);
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return graphError(400, *problem);
    // Starts as an object, since a default json is null: a query naming only unknown fields then
    // gets {}.
    nlohmann::json described = nlohmann::json::object();
    for (const GraphField& field : std::get<std::vector<GraphField>>(parsed)) {
        // The e-mail needs both the scope and the grant's own person. invitableFriends passes
        // friends through here, and their addresses are left out without an error, just as an
        // unknown field is. A field asked twice writes the same key again.
        if (field.name == "id")
            described["id"] = std::to_string(person.id);
        else if (field.name == "name")
            described["name"] = person.name;
        else if (field.name == "email" && oauth::hasScope(grant.scopes, oauth::kEmailScope) &&
                 person.id == grant.person)
            described["email"] = person.email;
        else if (field.name == "picture")
            described["picture"] = pictureOf(graph.pictureUrl(person.id), field);
    }
    return described;
}

} // namespace

GraphAnswer graphError(int status, std::string_view message, int code) {
    return {status,
            {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}}};
}

GraphApi::GraphApi(ProviderStore& store, std::string publicUrl)
    : store_(store), publicUrl_(std::move(publicUrl)) {}

std::string GraphApi::pictureUrl(std::int64_t person) const {
    return publicUrl_ + "/picture/" + std::to_string(person) + ".png";
}

GraphAnswer GraphApi::me(const Grant& grant, const forms::FormFields& query) {
    const std::optional<Person> person = store_.person(grant.person);
    if (!person)
        return graphError(401, "The account of this token is gone: log in again.", 190);
    auto described =
        describe(*this, *person, grant, forms::field(query, "fields").value_or(kDefaultFields));
    if (auto* refusal = std::get_if<GraphAnswer>(&described))
        return *refusal;
    return {200, std::get<nlohmann::json>(described)};
}

GraphAnswer GraphApi::invitableFriends(const Grant& grant, const forms::FormFields& query) {
    std::int64_t limit = kMaxLimit;
    if (const auto given = forms::field(query, "limit")) {
        const auto read = number(*given);
        if (!read || *read < 1 || *read > kMaxLimit)
            return graphError(400, "The limit is a number from 1 to 5000.");
        limit = *read;
    }
    nlohmann::json data = nlohmann::json::array();
    for (const Person& person : store_.invitableFriends(grant.person, grant.client)) {
        // Tested before describing, so limit=1 with three friends describes one and stops.
        if (std::int64_t(data.size()) == limit)
            break;
        auto described =
            describe(*this, person, grant, forms::field(query, "fields").value_or(kDefaultFields));
        if (auto* refusal = std::get_if<GraphAnswer>(&described))
            return *refusal;
        data.push_back(std::get<nlohmann::json>(described));
    }
    return {200, {{"data", data}}};
}

GraphAnswer GraphApi::sendAppRequest(const Grant& grant, const forms::FormFields& body,
                                     std::int64_t nowMs) {
    const std::string_view message = forms::field(body, "message").value_or("");
    if (message.empty() || message.size() > kMaxMessage)
        return graphError(400, "A request needs a message of 1 to 500 characters.");
    // Gathered once, so that each id in "to" costs a set lookup and not a store query.
    std::set<std::int64_t> friends;
    for (const Person& person : store_.friends(grant.person))
        friends.insert(person.id);
    std::set<std::int64_t> recipients;
    std::string_view to = forms::field(body, "to").value_or("");
    // Cuts one id off the front per turn; without a comma, substr takes all that is left. "7,9,7"
    // leaves 7 and 9 in the set, so a repeated id takes one place and gets one request. The empty
    // item in "7,,9" fails in number, while a single comma at the very end leaves nothing to read
    // and is accepted.
    while (!to.empty()) {
        const std::size_t comma = to.find(',');
        const auto id = number(to.substr(0, comma));
        to = comma == std::string_view::npos ? std::string_view{} : to.substr(comma + 1);
        if (!id || !friends.count(*id))
            return graphError(400, "Requests go to friends only, by their ids: check \"to\".");
        recipients.insert(*id);
        if (recipients.size() > kMaxRecipients)
            return graphError(400, "A request goes to at most 50 friends at once.");
    }
    if (recipients.empty())
        return graphError(400, "Say whom the request is for: to=ID,ID.");
    // Reached only when the whole list has passed, so one bad id means that nobody is sent
    // anything. The set yields its ids in ascending order, which is the order of "to" in the
    // answer.
    nlohmann::json sentTo = nlohmann::json::array();
    for (const std::int64_t recipient : recipients) {
        store_.addAppRequest(grant.person, recipient, std::string(message), nowMs);
        sentTo.push_back(std::to_string(recipient));
    }
    return {200, {{"request", std::to_string(nowMs)}, {"to", sentTo}}};
}

GraphAnswer GraphApi::shareLink(const Grant& grant, const forms::FormFields& body,
                                std::int64_t nowMs) {
    const std::string_view link = forms::field(body, "link").value_or("");
    if (!isWebLink(link))
        return graphError(400, "Share an http:// or https:// link of at most 1024 characters.");
    store_.addShare(grant.person, std::string(link), nowMs);
    // Person 7 sharing at nowMs 1000 gets the id "7_1000".
    return {200, {{"id", std::to_string(grant.person) + "_" + std::to_string(nowMs)}}};
}

GraphAnswer GraphApi::userinfo(const Grant& grant) {
    const std::optional<Person> person = store_.person(grant.person);
    if (!person)
        return graphError(401, "The account of this token is gone: log in again.", 190);
    nlohmann::json info{{"sub", std::to_string(person->id)},
                        {"name", person->name},
                        {"picture", pictureUrl(person->id)}};
    // The person is the grant's own here, so the scope alone decides, without the second test that
    // describe makes.
    if (oauth::hasScope(grant.scopes, oauth::kEmailScope))
        info["email"] = person->email;
    return {200, info};
}

} // namespace social_network
