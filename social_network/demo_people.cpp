/*
 * Fills the store with three sample people and makes the first a friend of the other two. People
 * are looked up by email first, so a later run reuses those already there.
 */
#include "social_network/demo_people.h"

#include <chrono>
#include <stdexcept>

namespace social_network {

void addDemoPeople(People& people, ProviderStore& store) {
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    struct Demo {
        const char* name;
        const char* email;
    };
    constexpr Demo kDemo[3] = {
        {"Ada", "ada@example.org"}, {"Bob", "bob@example.org"}, {"Cy", "cy@example.org"}};
    std::int64_t ids[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string email = kDemo[i].email;
        // A person found keeps the stored name and password; only the id is taken.
        if (const auto found = store.personByEmail(email)) {
            ids[i] = found->first.id;
            continue;
        }
        const auto added = people.signUp(kDemo[i].name, email, kDemoPassword, "", nowMs);
        // signUp gives either an error text or the new id; throwing on the text makes the get
        // below valid.
        if (const auto* problem = std::get_if<std::string>(&added))
            throw std::runtime_error("could not add the demo person " + email + ": " + *problem);
        ids[i] = std::get<std::int64_t>(added);
    }
    store.befriend(ids[0], ids[1], nowMs);
    store.befriend(ids[0], ids[2], nowMs);
}

} // namespace social_network
