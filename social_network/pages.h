#pragma once

#include "social_network/authorization_server.h"
#include "social_network/provider_store.h"

#include <string>
#include <string_view>
#include <vector>

// The provider's web pages, rendered on the server. Every value from a person or a client goes
// through escapeHtml; every form carries the CSRF token it is given.
namespace social_network::pages {

std::string escapeHtml(std::string_view text);

struct Notice {
    std::string error; // shown in red when not empty
    std::string info;  // shown in green when not empty
};

std::string signUp(const std::string& csrf, const Notice& notice, const std::string& name,
                   const std::string& email);
// `next` is where a successful log-in goes (a path of this site).
std::string logIn(const std::string& csrf, const Notice& notice, const std::string& email,
                  const std::string& next);

struct HomeContent {
    Person self;
    std::string pictureUrl;
    std::vector<Person> friends;
    std::string search;            // the text searched, if any
    std::vector<Person> found;     // people found by it who are not friends yet
    std::vector<Posting> requests; // app requests received
    std::vector<Posting> shares;   // links friends shared
};
std::string home(const std::string& csrf, const Notice& notice, const HomeContent& content);

// Asks the person to let the application see the scopes of `request`; the form posts back to
// the authorization endpoint with every parameter of the request.
std::string consent(const std::string& csrf, const Person& self, const AuthorizeRequest& request);

// A page that only tells something: a refused authorization, a page that is not there.
std::string message(std::string_view title, std::string_view text);

} // namespace social_network::pages
