#include "tests/social_network/provider_fixture.h"

#include <algorithm>

namespace social_network {
namespace {

std::vector<std::string> names(const std::vector<Person>& people) {
    std::vector<std::string> found;
    for (const Person& person : people)
        found.push_back(person.name);
    return found;
}

using ProviderStoreTest = ProviderFixture;

TEST_F(ProviderStoreTest, PeopleAreFoundByEmailKeyAndNameAndKeepTheirPicture) {
    const std::int64_t ada = addPerson("ada");
    addPerson("adam");
    addPerson("bob");
    EXPECT_EQ(store().addPerson("other", "ada@example.org", "h", "p", 1), std::nullopt);
    const auto found = store().personByEmail("ada@example.org");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first.id, ada);
    EXPECT_EQ(found->second, "hash-of-ada");
    EXPECT_EQ(store().picture(ada), "png-of-ada");
    EXPECT_EQ(names(store().findPeople("AD", ada)), std::vector<std::string>{"adam"});
    // The search text is plain: % matches nobody rather than everybody.
    EXPECT_TRUE(store().findPeople("%", ada).empty());
    EXPECT_EQ(names(store().findPeople("bob@example.org", ada)), std::vector<std::string>{"bob"});
}

TEST_F(ProviderStoreTest, FriendshipGoesBothWaysAndInvitableFriendsHaveNotAuthorisedTheGame) {
    const std::int64_t ada = addPerson("ada");
    const std::int64_t bob = addPerson("bob");
    const std::int64_t cy = addPerson("cy");
    addPerson("dee");
    EXPECT_TRUE(store().befriend(ada, bob, 1));
    EXPECT_FALSE(store().befriend(bob, ada, 2));
    EXPECT_TRUE(store().befriend(cy, ada, 3));
    EXPECT_EQ(names(store().friends(ada)), (std::vector<std::string>{"bob", "cy"}));
    EXPECT_EQ(names(store().friends(bob)), std::vector<std::string>{"ada"});

    store().authorise(cy, "game", "public_profile", 4);
    store().authorise(bob, "another-app", "public_profile", 4);
    EXPECT_EQ(names(store().invitableFriends(ada, "game")), std::vector<std::string>{"bob"});
}

TEST_F(ProviderStoreTest, CodesAreTakenOnceAndGrantsExpire) {
    const std::int64_t ada = addPerson("ada");
    store().addCode("d1", Grant{ada, "game", "public_profile", 2000, "http://127.0.0.1:9/", "c"});
    store().addCode("d2", Grant{ada, "game", "public_profile", 2000, "http://127.0.0.1:9/", "c"});
    const auto code = store().takeCode("d1", 1999);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->redirectUri, "http://127.0.0.1:9/");
    EXPECT_EQ(store().takeCode("d1", 1999), std::nullopt);
    // An expired code is gone too, not kept for a later try.
    EXPECT_EQ(store().takeCode("d2", 2000), std::nullopt);

    store().addToken("t", Grant{ada, "game", "public_profile email", 5000, "", ""});
    EXPECT_TRUE(store().token("t", 4999));
    EXPECT_FALSE(store().token("t", 5000));
    store().addWebSession("s", {ada, "csrf"}, 5000);
    EXPECT_EQ(store().webSession("s", 1)->csrf, "csrf");
    store().dropWebSession("s");
    EXPECT_FALSE(store().webSession("s", 1));
}

TEST_F(ProviderStoreTest, RequestsAndSharesReachTheirPeopleOnlyAndAreBounded) {
    const std::int64_t ada = addPerson("ada");
    const std::int64_t bob = addPerson("bob");
    const std::int64_t cy = addPerson("cy");
    store().befriend(ada, bob, 1);
    for (int i = 0; i < 250; ++i)
        store().addAppRequest(ada, bob, "play " + std::to_string(i), i);
    const auto requests = store().appRequestsFor(bob);
    ASSERT_EQ(requests.size(), std::size_t(kMaxListed));
    EXPECT_EQ(requests.front().text, "play 249");
    EXPECT_EQ(requests.front().sender.name, "ada");
    EXPECT_TRUE(store().appRequestsFor(cy).empty());

    store().addShare(ada, "https://example.org/won", 5);
    ASSERT_EQ(store().sharesSeenBy(bob).size(), 1u);
    EXPECT_EQ(store().sharesSeenBy(bob)[0].text, "https://example.org/won");
    EXPECT_TRUE(store().sharesSeenBy(cy).empty());
}

TEST_F(ProviderStoreTest, ARestartKeepsEverything) {
    const std::int64_t ada = addPerson("ada");
    const std::int64_t bob = addPerson("bob");
    store().befriend(ada, bob, 1);
    store().addToken("t", Grant{ada, "game", "public_profile", 5000, "", ""});
    store().addAppRequest(bob, ada, "hello", 2);
    reopen();
    EXPECT_EQ(store().person(ada)->name, "ada");
    EXPECT_EQ(names(store().friends(ada)), std::vector<std::string>{"bob"});
    EXPECT_TRUE(store().token("t", 10));
    EXPECT_EQ(store().appRequestsFor(ada).size(), 1u);
}

} // namespace
} // namespace social_network
