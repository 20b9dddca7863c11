#pragma once

#include "social_network/people.h"
#include "social_network/provider_store.h"

namespace social_network {

inline constexpr const char* kDemoPassword = "demo-password";

// Ada, Bob and Cy (ada@example.org, ...), each with kDemoPassword, Ada befriended with both:
// added when missing, so that a restart with --demo changes nothing. Throws
// std::runtime_error when one cannot be added.
void addDemoPeople(People& people, ProviderStore& store);

} // namespace social_network
