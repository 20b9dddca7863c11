/*
 * Drives the backend's per-player key-value data through its public calls and checks the answers
 * by error code and by what is read back. A test signs players in with guest(), which yields a
 * session ticket and a player ID: the ticket is passed to say who is calling, the ID to say whose
 * data is read. Time comes from a clock the test moves with advance(), so stamps and expiry are
 * compared exactly instead of being waited for. Writes and reads share the one backend, so the
 * order of calls inside a test matters.
 */
#include "tests/server/backend_fixture.h"

#include <type_traits>

namespace backend_testing {
namespace {

using UserDataTest = BackendTest;
using Values = std::map<std::string, std::string>;

// Ann stores one public and one private entry. Bob must get exactly the public one, while Ann,
// reading the same ID with her own ticket, gets both.
TEST_F(UserDataTest, AnySignedInPlayerReadsAnothersPublicEntriesOnly) {
    const Login ann = guest("ann-device");
    const Login bob = guest("bob-device");
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "5000"}}, true)), kOk);
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Note", "mine"}}, false)), kOk);

    const PlayerData seenByBob = ok(backend->getUserData(bob.sessionTicket, ann.playerId));
    ASSERT_EQ(seenByBob.size(), 1u);
    EXPECT_EQ(seenByBob.at("Coins").value, "5000");
    EXPECT_TRUE(seenByBob.at("Coins").publicRead);
    // The clock has not moved since the write, so the stamp must equal the current time to the
    // millisecond.
    EXPECT_EQ(seenByBob.at("Coins").lastUpdatedMs, now.load());

    const PlayerData seenByAnn = ok(backend->getUserData(ann.sessionTicket, ann.playerId));
    ASSERT_EQ(seenByAnn.size(), 2u);
    EXPECT_EQ(seenByAnn.at("Note").value, "mine");
    EXPECT_FALSE(seenByAnn.at("Note").publicRead);

    // A player who exists but has stored nothing gives an empty result, not an error; only an ID
    // that belongs to nobody gives AccountNotFound.
    EXPECT_TRUE(ok(backend->getUserData(ann.sessionTicket, bob.playerId)).empty());
}

TEST_F(UserDataTest, AnUnknownPlayerIdIsAccountNotFound) {
    const Login ann = guest("ann-device");
    // The IDs range from ones shaped like hex digits to an empty one, a device name and a
    // 5000-byte one. The device name is refused too: it signs a player in but is not a player ID.
    const std::string ids[] = {"0123456789ABCDEF", "0123456789abcdef", "", "ann-device",
                               std::string(5000, 'A')};
    for (const std::string& id : ids) {
        // The message shows only the first 20 characters, so a failure on the 5000-byte ID stays
        // readable.
        EXPECT_EQ(codeOf(backend->getUserData(ann.sessionTicket, id)), ErrorCode::AccountNotFound)
            << id.substr(0, 20);
    }
}

TEST_F(UserDataTest, OnlyAGenuineLiveTicketReadsOrWrites) {
    const Login ann = guest("ann-device");
    std::string altered = ann.sessionTicket;
    // One character is swapped for another so that the length stays the same. The condition
    // guarantees a real change: an 'a' becomes 'b', anything else becomes 'a'.
    altered[10] = altered[10] == 'a' ? 'b' : 'a';
    std::string upper = ann.sessionTicket;
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char may hold.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Each entry must differ from the genuine ticket. A ticket without letters would be unchanged
    // by upper-casing and would rightly be accepted, so "x" takes its place in that case.
    const std::string refused[] = {
        "",
        altered,
        std::string(64, '0'),
        ann.sessionTicket.substr(1),
        ann.sessionTicket + "0",
        upper == ann.sessionTicket ? std::string("x") : upper,
        ann.playerId,
    };
    for (const std::string& ticket : refused) {
        EXPECT_EQ(codeOf(backend->updateUserData(ticket, {{"Coins", "1"}}, true)),
                  ErrorCode::NotSignedIn)
            << ticket;
        EXPECT_EQ(codeOf(backend->getUserData(ticket, ann.playerId)), ErrorCode::NotSignedIn);
    }
    // The genuine ticket still works and finds nothing, which shows that none of the refused
    // writes reached Ann's data.
    EXPECT_TRUE(ok(backend->getUserData(ann.sessionTicket, ann.playerId)).empty());
}

TEST_F(UserDataTest, ATicketExpiresAfterItsLifetime) {
    const Login ann = guest("ann-device");
    // The lifetime excludes its end: a ticket is accepted at 24 hours less 1 ms and refused at
    // exactly 24 hours. The successful write just before the end does not prolong it.
    advance(std::chrono::hours(24) - std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "1"}}, true)), kOk);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "2"}}, true)),
              ErrorCode::NotSignedIn);
    // A new sign-in from the same device reaches the same data. The value is still "1", as the
    // write of "2" came with the expired ticket.
    const Login again = guest("ann-device");
    EXPECT_EQ(ok(backend->getUserData(again.sessionTicket, ann.playerId)).at("Coins").value, "1");
}

// A write names no player: the ticket alone says whose data it is.
static_assert(std::is_same_v<decltype(&Backend::updateUserData),
                             Result<Done> (Backend::*)(const std::string&, const Values&, bool)>);

// Both players use the same key, so a write stored under the key alone, or under the wrong player,
// would show up as a wrong value.
TEST_F(UserDataTest, AWriteChangesOnlyTheTicketHoldersData) {
    const Login ann = guest("ann-device");
    const Login bob = guest("bob-device");
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "5000"}}, true)), kOk);
    ASSERT_EQ(codeOf(backend->updateUserData(bob.sessionTicket, {{"Coins", "1"}}, true)), kOk);
    EXPECT_EQ(ok(backend->getUserData(bob.sessionTicket, ann.playerId)).at("Coins").value, "5000");
    EXPECT_EQ(ok(backend->getUserData(ann.sessionTicket, bob.playerId)).at("Coins").value, "1");
}

TEST_F(UserDataTest, AnUpdateMergesKeyByKey) {
    const Login ann = guest("ann-device");
    // Copied before the clock moves, so that an untouched entry can later be told from one
    // rewritten five seconds on.
    const std::int64_t first = now;
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {{"Coins", "5000"}, {"Chats", ""}},
                                             true)),
              kOk);
    advance(std::chrono::seconds(5));
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket,
                                             {{"Coins", "4000"}, {"Emoji", ";'2'"}}, false)),
              kOk);
    // An empty update succeeds and changes nothing. Its public flag applies to no entry, so
    // "Coins" stays private as the second update left it.
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, {}, true)), kOk);

    const PlayerData data = ok(backend->getUserData(ann.sessionTicket, ann.playerId));
    ASSERT_EQ(data.size(), 3u);
    // An empty value is kept as an entry and does not delete the key. The second update did not
    // name "Chats", so its stamp and public flag are those of the first.
    EXPECT_EQ(data.at("Chats").value, "");
    EXPECT_EQ(data.at("Chats").lastUpdatedMs, first);
    EXPECT_TRUE(data.at("Chats").publicRead);
    EXPECT_EQ(data.at("Coins").value, "4000");
    EXPECT_EQ(data.at("Coins").lastUpdatedMs, now.load());
    EXPECT_FALSE(data.at("Coins").publicRead);
    EXPECT_EQ(data.at("Emoji").value, ";'2'");
    EXPECT_EQ(data.at("Emoji").lastUpdatedMs, now.load());
}

// Gives count distinct keys, numbered from 0. Different prefixes keep batches from overlapping:
// numberedKeys(32, "p0-") yields p0-0 to p0-31.
Values numberedKeys(std::size_t count, const std::string& prefix = "k") {
    Values values;
    for (std::size_t i = 0; i < count; ++i)
        values[prefix + std::to_string(i)] = "v";
    return values;
}

TEST_F(UserDataTest, BoundsAreEnforcedExactlyAtTheLimits) {
    // 256 keys kept, written as 8 updates of 32.
    const auto fill = [&](const std::string& ticket) {
        for (int part = 0; part < 8; ++part)
            ASSERT_EQ(codeOf(backend->updateUserData(
                          ticket, numberedKeys(32, "p" + std::to_string(part) + "-"), true)),
                      kOk);
    };
    struct Case {
        const char* name;
        // When set, the account is first filled to 256 keys, so the update is judged against the
        // total and not only by its own size.
        bool full;
        Values update;
        ErrorCode expected;
    };
    // Each size limit is tested at its last accepted value and one past it. The case that mixes a
    // rewrite of p0-0 with a new key shows that an update is refused as a whole. The NUL case
    // passes an explicit length of 3, since a plain literal would end at the NUL.
    const Case cases[] = {
        {"33 keys in one update", false, numberedKeys(33), ErrorCode::LimitExceeded},
        {"32 keys in one update", false, numberedKeys(32), kOk},
        {"key of 65 bytes", false, {{std::string(65, 'k'), "v"}}, ErrorCode::LimitExceeded},
        {"key of 64 bytes", false, {{std::string(64, 'k'), "v"}}, kOk},
        {"value of 8193 bytes", false, {{"k", std::string(8193, 'v')}}, ErrorCode::LimitExceeded},
        {"value of 8192 bytes", false, {{"k", std::string(8192, 'v')}}, kOk},
        {"a 257th key", true, {{"new", "v"}}, ErrorCode::LimitExceeded},
        {"a 257th key among rewrites",
         true,
         {{"p0-0", "w"}, {"new", "v"}},
         ErrorCode::LimitExceeded},
        {"rewriting at 256 keys", true, {{"p0-0", "w"}, {"p7-31", "w"}}, kOk},
        {"empty key", false, {{"", "v"}}, ErrorCode::InvalidRequest},
        {"key with a line break", false, {{"a\nb", "v"}}, ErrorCode::InvalidRequest},
        {"value that is not UTF-8", false, {{"k", "\xC3("}}, ErrorCode::InvalidRequest},
        {"value with NUL", false, {{"k", std::string("a\0b", 3)}}, ErrorCode::InvalidRequest},
        {"value with line breaks and tabs", false, {{"k", "a\nb\tc"}}, kOk},
    };
    int player = 0;
    for (const Case& c : cases) {
        // Every case signs in a new player, so keys stored by one case cannot count towards the
        // limit of another.
        const Login login = guest("device-" + std::to_string(player++));
        if (c.full)
            fill(login.sessionTicket);
        const PlayerData before = ok(backend->getUserData(login.sessionTicket, login.playerId));
        advance(std::chrono::seconds(1));
        EXPECT_EQ(codeOf(backend->updateUserData(login.sessionTicket, c.update, true)), c.expected)
            << c.name;
        const PlayerData after = ok(backend->getUserData(login.sessionTicket, login.playerId));
        if (c.expected != kOk) {
            // A refused update writes none of its keys.
            EXPECT_EQ(after.size(), before.size()) << c.name;
            for (const auto& [key, entry] : before)
                EXPECT_EQ(after.at(key).value, entry.value) << c.name;
        } else {
            for (const auto& [key, value] : c.update)
                EXPECT_EQ(after.at(key).value, value) << c.name;
        }
    }
}

TEST_F(UserDataTest, TextsThatLookLikeSqlAreStoredVerbatim) {
    // The same text serves as device ID, key, value and display name, so each of these paths into
    // storage meets quotes and statement ends.
    const Login ann = guest("'); DROP TABLE accounts; --");
    const std::string nasty = "'); DROP TABLE accounts; --";
    const Values values = {{nasty, nasty}, {"Robert\"; DELETE FROM user_data; --", "x' OR '1'='1"}};
    ASSERT_EQ(codeOf(backend->updateUserData(ann.sessionTicket, values, true)), kOk);
    ASSERT_EQ(codeOf(backend->updateDisplayName(ann.sessionTicket, nasty)), kOk);

    const PlayerData data = ok(backend->getUserData(ann.sessionTicket, ann.playerId));
    ASSERT_EQ(data.size(), 2u);
    for (const auto& [key, value] : values)
        EXPECT_EQ(data.at(key).value, value);
    EXPECT_EQ(store->accountById(ann.playerId)->displayName, nasty);
    // Signing in with the same text must find the existing account, which shows that the device ID
    // was stored and compared unchanged.
    const Login again = guest(nasty);
    EXPECT_EQ(again.playerId, ann.playerId);
    EXPECT_FALSE(again.newlyCreated);
}

} // namespace
} // namespace backend_testing
