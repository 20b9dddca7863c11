/*
 * Exercises the friends list and display names through session tickets, with guests as the
 * players. Most tests sign players in, change a list by player id and then read it back through
 * the backend, so order and names are checked as a client would get them. A friendship goes one
 * way only, and names are looked up when the list is read, not when the friend is added.
 */
#include "tests/server/backend_fixture.h"

namespace backend_testing {
namespace {

class FriendsTest : public BackendTest {
  protected:
    // Signs in a guest and names it in a second call. A refused name marks the test as failed, but
    // the login is still returned.
    Login named(const std::string& device, const std::string& displayName) {
        const Login login = guest(device);
        EXPECT_EQ(codeOf(backend->updateDisplayName(login.sessionTicket, displayName)), kOk);
        return login;
    }

    // Keeps the backend's order, so that comparing two lists checks the order as well as the
    // content.
    std::vector<std::pair<std::string, std::string>> listOf(const Login& login) {
        std::vector<std::pair<std::string, std::string>> list;
        for (const Friend& f : ok(backend->getFriendsList(login.sessionTicket)))
            list.emplace_back(f.playerId, f.displayName);
        return list;
    }
};

TEST_F(FriendsTest, FriendsAreListedInTheOrderAddedWithTheirDisplayNames) {
    const Login ann = guest("ann-device");
    const Login bob = named("bob-device", "Bob");
    const Login cid = named("cid-device", "Cid");
    EXPECT_TRUE(listOf(ann).empty());

    ASSERT_EQ(codeOf(backend->addFriend(ann.sessionTicket, cid.playerId)), kOk);
    ASSERT_EQ(codeOf(backend->addFriend(ann.sessionTicket, bob.playerId)), kOk);
    // Adding again changes nothing.
    ASSERT_EQ(codeOf(backend->addFriend(ann.sessionTicket, cid.playerId)), kOk);
    using List = std::vector<std::pair<std::string, std::string>>;
    // Cid stays first: the repeated add neither doubled the entry nor moved it to the end.
    EXPECT_EQ(listOf(ann), (List{{cid.playerId, "Cid"}, {bob.playerId, "Bob"}}));

    // A renamed friend shows the new name.
    ASSERT_EQ(codeOf(backend->updateDisplayName(bob.sessionTicket, bob.playerId)), kOk);
    EXPECT_EQ(listOf(ann), (List{{cid.playerId, "Cid"}, {bob.playerId, bob.playerId}}));

    // The list is Ann's alone: her friends have not gained her.
    EXPECT_TRUE(listOf(bob).empty());

    ASSERT_EQ(codeOf(backend->removeFriend(ann.sessionTicket, cid.playerId)), kOk);
    // Removing someone who is no longer on the list succeeds as well, so a client may repeat the
    // call.
    ASSERT_EQ(codeOf(backend->removeFriend(ann.sessionTicket, cid.playerId)), kOk);
    EXPECT_EQ(listOf(ann), (List{{bob.playerId, bob.playerId}}));
}

TEST_F(FriendsTest, UnknownIdsAndOneselfAreRefused) {
    const Login ann = guest("ann-device");
    // This id has the form of a real one, sixteen upper-case hex digits, and gets the same error
    // as the ids of a wrong form or length below.
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, "0123456789ABCDEF")),
              ErrorCode::AccountNotFound);
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, "_BOT1")), ErrorCode::AccountNotFound);
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, std::string(1000, 'F'))),
              ErrorCode::AccountNotFound);
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, ann.playerId)),
              ErrorCode::InvalidRequest);
    // Unlike adding, removing does not ask whether the id has an account.
    EXPECT_EQ(codeOf(backend->removeFriend(ann.sessionTicket, "_BOT1")), kOk);
    EXPECT_TRUE(listOf(ann).empty());
}

TEST_F(FriendsTest, EveryFriendsCallNeedsASession) {
    const Login bob = guest("bob-device");
    // An empty ticket, a long made-up one and a single letter all count as not signed in, whatever
    // their form.
    EXPECT_EQ(codeOf(backend->getFriendsList("")), ErrorCode::NotSignedIn);
    EXPECT_EQ(codeOf(backend->addFriend(std::string(64, 'a'), bob.playerId)),
              ErrorCode::NotSignedIn);
    EXPECT_EQ(codeOf(backend->removeFriend("x", bob.playerId)), ErrorCode::NotSignedIn);
    EXPECT_EQ(codeOf(backend->updateDisplayName("", "Bob")), ErrorCode::NotSignedIn);
}

TEST_F(FriendsTest, AFullListTakesNoMore) {
    limits.maxFriends = 2;
    open();
    const Login ann = guest("ann-device");
    const Login friends[] = {guest("f1"), guest("f2"), guest("f3")};
    ASSERT_EQ(codeOf(backend->addFriend(ann.sessionTicket, friends[0].playerId)), kOk);
    ASSERT_EQ(codeOf(backend->addFriend(ann.sessionTicket, friends[1].playerId)), kOk);
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, friends[2].playerId)),
              ErrorCode::LimitExceeded);
    // Someone already on the list is still fine.
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, friends[1].playerId)), kOk);
    // With two places, taking one friend off must free a place for the third, who was refused just
    // before.
    ASSERT_EQ(codeOf(backend->removeFriend(ann.sessionTicket, friends[0].playerId)), kOk);
    EXPECT_EQ(codeOf(backend->addFriend(ann.sessionTicket, friends[2].playerId)), kOk);
}

TEST_F(FriendsTest, DisplayNamesAreBoundedSingleLines) {
    const Login ann = guest("ann-device");
    EXPECT_EQ(codeOf(backend->updateDisplayName(ann.sessionTicket, "")), ErrorCode::InvalidRequest);
    EXPECT_EQ(codeOf(backend->updateDisplayName(ann.sessionTicket, "Ann\nLee")),
              ErrorCode::InvalidRequest);
    // The limit is 64 characters: 65 give LimitExceeded, whereas an empty name or one with a line
    // break gives InvalidRequest.
    EXPECT_EQ(codeOf(backend->updateDisplayName(ann.sessionTicket, std::string(65, 'n'))),
              ErrorCode::LimitExceeded);
    EXPECT_EQ(codeOf(backend->updateDisplayName(ann.sessionTicket, std::string(64, 'n'))), kOk);
    // Read from the store to show that the longest name is kept whole and not cut.
    EXPECT_EQ(store->accountById(ann.playerId)->displayName, std::string(64, 'n'));
}

} // namespace
} // namespace backend_testing
