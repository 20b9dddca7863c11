// The player backend as the game sees it, through each connector: the same behaviour in-process
// and over HTTP, answers always in a later frame on the main thread.

#include "tests/platform/backend_connectors.h"
#include "tests/platform/client_requests.h"
#include "tests/support/recovery_mail.h"

#include "engine/app.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform_tests {
namespace {

// One game client: the App it runs in and its connection to the backend. `app` is a reference, so
// the world that owns it must outlive this.
struct Player {
    engine::App& app;
    std::shared_ptr<BackendClient> client;
};

// Player ids are 16 upper-case hexadecimal digits. Lower case fails here.
bool isPlayerId(const std::string& id) {
    return id.size() == 16 && id.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Each test runs once per connector, against two clients of the same service. The helpers wrap the
// callback calls of BackendClient into functions that return an Answer holding either a value or
// an error, so tests read top to bottom. As the base class depends on the type parameter, test
// bodies must reach members through `this->`.
template <typename Connector> class BackendClientTest : public ::testing::Test {
  protected:
    // With `create` false, an unknown id is answered with AccountNotFound instead of a new
    // account.
    Answer<LoginResult> loginCustom(Player& p, const std::string& id, bool create = true) {
        return request<LoginResult>(world, p.app, [&](auto onResult, auto onError) {
            p.client->LoginWithCustomID(id, create, onResult, onError);
        });
    }
    Answer<LoginResult> registerUser(Player& p, const std::string& email,
                                     const std::string& password) {
        return request<LoginResult>(world, p.app, [&](auto onResult, auto onError) {
            p.client->RegisterPlayFabUser(email, password, onResult, onError);
        });
    }
    Answer<LoginResult> loginEmail(Player& p, const std::string& email,
                                   const std::string& password) {
        return request<LoginResult>(world, p.app, [&](auto onResult, auto onError) {
            p.client->LoginWithEmailAddress(email, password, onResult, onError);
        });
    }
    Answer<LoginResult> loginSocial(Player& p, const std::string& token, bool create = true) {
        return request<LoginResult>(world, p.app, [&](auto onResult, auto onError) {
            p.client->LoginWithFacebook(token, create, onResult, onError);
        });
    }
    // `force` matters when the token already belongs to another account: without it the answer is
    // SocialLinkConflict.
    Answer<std::monostate> link(Player& p, const std::string& token, bool force) {
        return requestDone(world, p.app, [&](auto onDone, auto onError) {
            p.client->LinkFacebookAccount(token, force, onDone, onError);
        });
    }
    // Data is public unless a test says otherwise, so the other client can read it.
    Answer<std::monostate> update(Player& p, const std::map<std::string, std::string>& data,
                                  DataPermission permission = DataPermission::Public) {
        return requestDone(world, p.app, [&](auto onDone, auto onError) {
            p.client->UpdateUserData(data, permission, onDone, onError);
        });
    }
    Answer<UserData> read(Player& p, const std::string& playerId) {
        return request<UserData>(world, p.app, [&](auto onResult, auto onError) {
            p.client->GetUserData(playerId, onResult, onError);
        });
    }
    Answer<std::vector<FriendInfo>> friends(Player& p) {
        return request<std::vector<FriendInfo>>(world, p.app, [&](auto onResult, auto onError) {
            p.client->GetFriendsList(onResult, onError);
        });
    }
    Answer<std::monostate> addFriend(Player& p, const std::string& id) {
        return requestDone(world, p.app, [&](auto onDone, auto onError) {
            p.client->AddFriend(id, onDone, onError);
        });
    }
    Answer<std::monostate> removeFriend(Player& p, const std::string& id) {
        return requestDone(world, p.app, [&](auto onDone, auto onError) {
            p.client->RemoveFriend(id, onDone, onError);
        });
    }
    // What `p` reads under `key` of `playerId`'s data, or what went wrong.
    std::string valueOf(Player& p, const std::string& playerId, const std::string& key) {
        const auto data = read(p, playerId);
        // Failures become text, so one EXPECT_EQ on the result covers them too and prints the
        // error code or the missing key.
        if (!data.value)
            return "<error " + std::to_string(data.code()) + ">";
        const auto found = data.value->find(key);
        return found == data.value->end() ? "<no " + key + ">" : found->second.value;
    }
    // The ids on `p`'s friends list, or what went wrong.
    std::vector<std::string> friendIds(Player& p) {
        const auto list = friends(p);
        // A failed request must not look like an empty list, which some tests expect as the right
        // answer.
        if (!list.value)
            return {"<error " + std::to_string(list.code()) + ">"};
        std::vector<std::string> ids;
        for (const FriendInfo& entry : *list.value)
            ids.push_back(entry.FriendPlayFabId);
        return ids;
    }
    // Signs `p` in as a new guest and returns the player id.
    std::string guest(Player& p, const std::string& device) {
        const auto login = loginCustom(p, device);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
        // function that returns a string. A failed sign-in gives an empty id.
        EXPECT_TRUE(succeeded(login));
        return login.value ? login.value->PlayFabId : "";
    }

    // Order matters here: the connector makes the clients and the world makes the apps, so both
    // come before the players and are destroyed after them.
    Connector connector;
    engine::World world;
    engine::App& appA = world.addApp({.name = "a", .seed = 1});
    engine::App& appB = world.addApp({.name = "b", .seed = 2});
    // Both clients come from one connector, so what `a` stores can be read by `b`.
    Player a{appA, connector.connect(appA)};
    Player b{appB, connector.connect(appB)};
};

using Connectors = ::testing::Types<InProcessConnector, HttpConnector>;
// Gives the typed tests readable names in place of the numbers 0 and 1.
class ConnectorNames {
  public:
    template <typename T> static std::string GetName(int) {
        // Everything but InProcessConnector is called "Http", so another connector in the list
        // needs its own case.
        return std::is_same_v<T, InProcessConnector> ? "InProcess" : "Http";
    }
};
TYPED_TEST_SUITE(BackendClientTest, Connectors, ConnectorNames);

TYPED_TEST(BackendClientTest, CustomIdSignInCreatesTheAccountOnceThenFindsIt) {
    const auto first = this->loginCustom(this->a, "device-1");
    ASSERT_TRUE(succeeded(first));
    EXPECT_TRUE(first.value->NewlyCreated);
    EXPECT_TRUE(isPlayerId(first.value->PlayFabId)) << first.value->PlayFabId;
    EXPECT_FALSE(first.value->SessionTicket.empty());

    // The same device id from the other client must find the same player, but with a session
    // ticket of its own.
    const auto again = this->loginCustom(this->b, "device-1");
    ASSERT_TRUE(succeeded(again));
    EXPECT_FALSE(again.value->NewlyCreated);
    EXPECT_EQ(again.value->PlayFabId, first.value->PlayFabId);
    EXPECT_NE(again.value->SessionTicket, first.value->SessionTicket);

    // "device-2" has not been seen before, and creation is switched off.
    EXPECT_TRUE(failedWith(this->loginCustom(this->a, "device-2", false),
                           BackendErrorCode::AccountNotFound));
    EXPECT_TRUE(failedWith(this->loginCustom(this->a, ""), BackendErrorCode::InvalidRequest));
}

TYPED_TEST(BackendClientTest, EmailRegistrationSignsInAndRefusesWrongOrTakenCredentials) {
    const auto registered = this->registerUser(this->a, "ada@example.com", "secret-1");
    ASSERT_TRUE(succeeded(registered));
    EXPECT_TRUE(registered.value->NewlyCreated);

    // Signing in from the other client shows that the account is held by the service and not by
    // the client that registered it.
    const auto signedIn = this->loginEmail(this->b, "ada@example.com", "secret-1");
    ASSERT_TRUE(succeeded(signedIn));
    EXPECT_FALSE(signedIn.value->NewlyCreated);
    EXPECT_EQ(signedIn.value->PlayFabId, registered.value->PlayFabId);

    // An unknown address and a text that is no address get the same code as a wrong password. The
    // trailing line break is the exception and is refused as an invalid email.
    const struct {
        const char* email;
        const char* password;
        BackendErrorCode code;
    } refusedSignIns[] = {
        {"ada@example.com", "secret-2", BackendErrorCode::InvalidCredentials},
        {"nobody@example.com", "secret-1", BackendErrorCode::InvalidCredentials},
        {"not-an-address", "secret-1", BackendErrorCode::InvalidCredentials},
        {"ada@example.com\n", "secret-1", BackendErrorCode::InvalidEmail},
    };
    for (const auto& refused : refusedSignIns)
        EXPECT_TRUE(
            failedWith(this->loginEmail(this->b, refused.email, refused.password), refused.code))
            << refused.email << " / " << refused.password;

    // The address "ada@" has no domain. The password "short" has 5 characters, while "secret-1"
    // with 8 was accepted above.
    const struct {
        const char* email;
        const char* password;
        BackendErrorCode code;
    } refusedRegistrations[] = {
        {"ada@example.com", "other-password", BackendErrorCode::EmailTaken},
        {"aDa@eXample.com", "other-password", BackendErrorCode::EmailTaken},
        {"ADA@Example.com", "other-password", BackendErrorCode::InvalidEmail},
        {"ada@", "other-password", BackendErrorCode::InvalidEmail},
        {"bob@example.com", "short", BackendErrorCode::InvalidPassword},
    };
    for (const auto& refused : refusedRegistrations)
        EXPECT_TRUE(
            failedWith(this->registerUser(this->b, refused.email, refused.password), refused.code))
            << refused.email << " / " << refused.password;
}

TYPED_TEST(BackendClientTest, ASocialLoginMakesItsAccountAndALinkedGuestIsFoundByIt) {
    // The service's social side is filled by hand: grant ties a token to an id of the social
    // network, and a token that was not granted is refused.
    auto& social = this->connector.service().social();
    social.grant("token-ann", "1001");
    social.grant("token-bob", "1002");
    const auto ann = this->loginSocial(this->a, "token-ann");
    ASSERT_TRUE(succeeded(ann));
    EXPECT_TRUE(ann.value->NewlyCreated);
    EXPECT_TRUE(isPlayerId(ann.value->PlayFabId));
    // The sign-in's session is the one later requests carry.
    EXPECT_TRUE(succeeded(this->update(this->a, {{"Coins", "20000"}})));
    EXPECT_EQ(this->valueOf(this->a, ann.value->PlayFabId, "Coins"), "20000");

    // Bob starts as a guest and gets his coins before linking, so finding 5000 later proves that
    // the link kept the account and its data.
    const std::string bob = this->guest(this->b, "device-bob");
    EXPECT_TRUE(succeeded(this->update(this->b, {{"Coins", "5000"}})));
    EXPECT_TRUE(succeeded(this->link(this->b, "token-bob", true)));
    // With creation off, success can only mean that the linked account was found. It also moves
    // client `a` from Ann's session to Bob's.
    const auto bobAgain = this->loginSocial(this->a, "token-bob", false);
    ASSERT_TRUE(succeeded(bobAgain));
    EXPECT_EQ(bobAgain.value->PlayFabId, bob);
    EXPECT_FALSE(bobAgain.value->NewlyCreated);
    EXPECT_EQ(this->valueOf(this->a, bob, "Coins"), "5000");
}

TYPED_TEST(BackendClientTest, SocialRefusalsReachTheGameWithTheirCodes) {
    auto& social = this->connector.service().social();
    social.grant("token-ann", "1001");
    // Must come before any sign-in on `a`. The token is a granted one, so the missing session is
    // the only reason to refuse.
    EXPECT_TRUE(failedWith(this->link(this->a, "token-ann", true), BackendErrorCode::NotSignedIn));
    EXPECT_TRUE(
        failedWith(this->loginSocial(this->a, "forged"), BackendErrorCode::InvalidSocialToken));
    // The token is good but has no account yet; the sign-in two lines down creates it, so this
    // check can't move below it.
    EXPECT_TRUE(failedWith(this->loginSocial(this->a, "token-ann", false),
                           BackendErrorCode::AccountNotFound));
    ASSERT_TRUE(succeeded(this->loginSocial(this->a, "token-ann")));

    this->guest(this->b, "device-bob");
    // Ann's token now belongs to the account of `a`, so linking it to Bob without force is a
    // conflict.
    EXPECT_TRUE(
        failedWith(this->link(this->b, "token-ann", false), BackendErrorCode::SocialLinkConflict));
    social.setUnreachable(true);
    // Forced, so the conflict just seen can't be the reason for the refusal.
    const auto unreachable = this->link(this->b, "token-ann", true);
    EXPECT_TRUE(failedWith(unreachable, BackendErrorCode::Unavailable));
    // The message is read through `error` below, so the test must stop here if there is none.
    ASSERT_TRUE(unreachable.error);
    EXPECT_NE(unreachable.error->message.find("social network"), std::string::npos)
        << unreachable.error->message;
}

TYPED_TEST(BackendClientTest, AnyoneSignedInReadsPublicDataButOnlyTheOwnerWritesIt) {
    const std::string ada = this->guest(this->a, "device-ada");
    const std::string bob = this->guest(this->b, "device-bob");
    ASSERT_TRUE(succeeded(this->update(this->a, {{"Coins", "1500"}, {"PlayerName", "Ada"}})));
    // A second update, because the permission applies to a whole call.
    ASSERT_TRUE(succeeded(this->update(this->a, {{"Secret", "mine"}}, DataPermission::Private)));
    // Keys an update does not name keep their values.
    ASSERT_TRUE(succeeded(this->update(this->a, {{"Coins", "1400"}})));

    const auto seenByBob = this->read(this->b, ada);
    ASSERT_TRUE(succeeded(seenByBob));
    // Coins and PlayerName. The private key is left out of Bob's view without an error.
    EXPECT_EQ(seenByBob.value->size(), 2u);
    ASSERT_TRUE(seenByBob.value->contains("Coins"));
    const UserDataRecord& coins = seenByBob.value->at("Coins");
    EXPECT_EQ(coins.value, "1400");
    EXPECT_EQ(coins.permission, DataPermission::Public);
    EXPECT_GT(coins.lastUpdated, 1'600'000'000'000);
    EXPECT_EQ(seenByBob.value->at("PlayerName").value, "Ada");

    // The same request as Bob's, now made by the owner, does show the private key along with its
    // permission.
    const auto ownView = this->read(this->a, ada);
    ASSERT_TRUE(succeeded(ownView));
    ASSERT_TRUE(ownView.value->contains("Secret"));
    EXPECT_EQ(ownView.value->at("Secret").permission, DataPermission::Private);

    // Bob's write lands in Bob's data, never in Ada's.
    ASSERT_TRUE(succeeded(this->update(this->b, {{"Coins", "999999"}})));
    EXPECT_EQ(this->valueOf(this->b, ada, "Coins"), "1400");
    EXPECT_EQ(this->valueOf(this->a, bob, "Coins"), "999999");
    // The id is well formed and the caller is signed in, so only the missing account is left as a
    // reason.
    EXPECT_TRUE(
        failedWith(this->read(this->a, "0123456789ABCDEF"), BackendErrorCode::AccountNotFound));
}

// No test step signs in, so each call goes out without a session.
TYPED_TEST(BackendClientTest, RequestsNeedingASessionAreRefusedBeforeSignIn) {
    EXPECT_TRUE(failedWith(this->update(this->a, {{"Coins", "1"}}), BackendErrorCode::NotSignedIn));
    // The same id gives AccountNotFound to a signed-in caller, so the session is checked before
    // the account is looked up.
    EXPECT_TRUE(failedWith(this->read(this->a, "0123456789ABCDEF"), BackendErrorCode::NotSignedIn));
    EXPECT_TRUE(failedWith(this->friends(this->a), BackendErrorCode::NotSignedIn));
    // The fixture has no helper for this call and the next, so they go through requestDone and
    // request directly.
    EXPECT_TRUE(failedWith(requestDone(this->world, this->a.app,
                                       [&](auto onDone, auto onError) {
                                           this->a.client->UpdateUserTitleDisplayName("Ada", onDone,
                                                                                      onError);
                                       }),
                           BackendErrorCode::NotSignedIn));
    EXPECT_TRUE(failedWith(request<std::string>(this->world, this->a.app,
                                                [&](auto onResult, auto onError) {
                                                    this->a.client->GetPhotonAuthenticationToken(
                                                        "app", onResult, onError);
                                                }),
                           BackendErrorCode::NotSignedIn));
}

TYPED_TEST(BackendClientTest, AFailedSignInKeepsTheSessionOfTheLastSuccessfulOne) {
    const std::string ada = this->guest(this->a, "device-ada");
    // Bob's account must exist, so that the wrong password is what fails the sign-in below.
    ASSERT_TRUE(succeeded(this->registerUser(this->b, "bob@example.com", "secret-1")));
    ASSERT_TRUE(failedWith(this->loginEmail(this->a, "bob@example.com", "wrong-password"),
                           BackendErrorCode::InvalidCredentials));
    // The update names no player; it lands in the account of the current session, which must still
    // be Ada's.
    ASSERT_TRUE(succeeded(this->update(this->a, {{"Coins", "7"}})));
    EXPECT_EQ(this->valueOf(this->a, ada, "Coins"), "7");

    // A successful sign-in as someone else switches the session.
    const auto bob = this->loginEmail(this->a, "bob@example.com", "secret-1");
    ASSERT_TRUE(succeeded(bob));
    ASSERT_TRUE(succeeded(this->update(this->a, {{"Coins", "8"}})));
    EXPECT_EQ(this->valueOf(this->a, bob.value->PlayFabId, "Coins"), "8");
    // Ada's value is read under Bob's session, which works because it is public. It must still be
    // 7 and not the 8 just written.
    EXPECT_EQ(this->valueOf(this->a, ada, "Coins"), "7");
}

TYPED_TEST(BackendClientTest, RequestsMadeBackToBackAreServedInOrder) {
    // The update is made before the sign-in is answered: it still goes out after it, with its
    // session, and the answers come in the order asked.
    std::vector<std::string> order;
    std::string id;
    {
        // The calls go straight to the client, since the request helpers would wait for each
        // answer before the next call. The scope makes this app the running one while they are
        // made.
        engine::App::Scope scope(this->a.app);
        this->a.client->LoginWithCustomID(
            "device-ada", true,
            [&](const LoginResult& login) {
                id = login.PlayFabId;
                order.push_back("login");
            },
            [&](const BackendError& e) { order.push_back("login error " + e.message); });
        for (int i = 1; i <= 5; ++i) {
            // Each update overwrites the same key, so the value left at the end tells which one
            // was served last.
            this->a.client->UpdateUserData(
                {{"Step", std::to_string(i)}}, DataPermission::Public,
                [&, i] { order.push_back("update " + std::to_string(i)); },
                [&](const BackendError& e) { order.push_back("update error " + e.message); });
        }
    }
    // One sign-in and five updates make six entries. Errors add an entry as well, so a refusal
    // shows up in the comparison below and not as a wait that runs out.
    ASSERT_TRUE(runUntil(this->world, [&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<std::string>{"login", "update 1", "update 2", "update 3",
                                               "update 4", "update 5"}));
    EXPECT_EQ(this->valueOf(this->a, id, "Step"), "5");
}

TYPED_TEST(BackendClientTest, UpdatesOverTheLimitsAreRefusedWhole) {
    const std::string ada = this->guest(this->a, "device-ada");
    std::map<std::string, std::string> tooManyKeys;
    // Keys K0 to K32, one more than the 32 allowed.
    for (int i = 0; i < 33; ++i)
        tooManyKeys["K" + std::to_string(i)] = "v";
    // The first three rows go just past a limit: 32 keys, 64 bytes for a key, 8192 bytes for a
    // value. The last two are malformed and get a different code.
    const struct {
        const char* what;
        std::map<std::string, std::string> data;
        BackendErrorCode code;
    } cases[] = {
        {"33 keys", tooManyKeys, BackendErrorCode::LimitExceeded},
        {"a 65-byte key", {{std::string(65, 'k'), "v"}}, BackendErrorCode::LimitExceeded},
        {"an 8193-byte value", {{"Big", std::string(8193, 'v')}}, BackendErrorCode::LimitExceeded},
        {"an empty key", {{"", "v"}}, BackendErrorCode::InvalidRequest},
        {"a value that is not UTF-8", {{"Bad", "\xff\xfe"}}, BackendErrorCode::InvalidRequest},
    };
    for (const auto& refused : cases) {
        // A copy, as the row is const. The valid Coins entry added to it must not be stored when
        // its neighbour is refused.
        auto data = refused.data;
        data["Coins"] = "5"; // refused with the rest
        EXPECT_TRUE(failedWith(this->update(this->a, data), refused.code)) << refused.what;
    }
    std::map<std::string, std::string> atTheLimits;
    // Each key is 62 + 1 + 1 = 64 bytes. The letter and the digit keep them distinct: i = 0 ends
    // in "A0", 25 in "Z0", 26 in "A1" and 30 in "E1".
    for (int i = 0; i < 31; ++i)
        atTheLimits[std::string(62, 'k') + char('A' + i % 26) + std::to_string(i / 26)] = "v";
    // The 32nd key, with the longest value allowed.
    atTheLimits["Big"] = std::string(8192, 'v');
    EXPECT_TRUE(succeeded(this->update(this->a, atTheLimits)));
    const auto stored = this->read(this->a, ada);
    ASSERT_TRUE(succeeded(stored));
    // Exactly the keys of the accepted update. One more would mean that a refused update left
    // something behind.
    EXPECT_EQ(stored.value->size(), 32u);
    EXPECT_FALSE(stored.value->contains("Coins"));
    EXPECT_EQ(stored.value->at("Big").value.size(), 8192u);
}

TYPED_TEST(BackendClientTest, FriendsListsAreTheOwnersAlone) {
    const std::string ada = this->guest(this->a, "device-ada");
    const std::string bob = this->guest(this->b, "device-bob");
    // Bob sets his name before he is added, and Ada's list must show it although she never sent
    // it.
    ASSERT_TRUE(succeeded(requestDone(this->world, this->b.app, [&](auto onDone, auto onError) {
        this->b.client->UpdateUserTitleDisplayName("Bob the Builder", onDone, onError);
    })));
    ASSERT_TRUE(succeeded(this->addFriend(this->a, bob)));

    const auto adasFriends = this->friends(this->a);
    ASSERT_TRUE(succeeded(adasFriends));
    ASSERT_EQ(adasFriends.value->size(), 1u);
    EXPECT_EQ(adasFriends.value->front().FriendPlayFabId, bob);
    EXPECT_EQ(adasFriends.value->front().TitleDisplayName, "Bob the Builder");
    // Adding is one-sided: Bob's own list stays empty.
    EXPECT_EQ(this->friendIds(this->b), std::vector<std::string>{});

    EXPECT_TRUE(failedWith(this->addFriend(this->a, "0123456789ABCDEF"),
                           BackendErrorCode::AccountNotFound));
    // A player can't be their own friend. The id exists, so the code differs from the one for an
    // unknown id above.
    EXPECT_TRUE(failedWith(this->addFriend(this->a, ada), BackendErrorCode::InvalidRequest));
    ASSERT_TRUE(succeeded(this->removeFriend(this->a, bob)));
    EXPECT_EQ(this->friendIds(this->a), std::vector<std::string>{});
}

TYPED_TEST(BackendClientTest, RealtimeTokenIsBoundToThePlayerAndTheApp) {
    const std::string ada = this->guest(this->a, "device-ada");
    const auto token =
        request<std::string>(this->world, this->a.app, [&](auto onResult, auto onError) {
            this->a.client->GetPhotonAuthenticationToken("photon-app", onResult, onError);
        });
    ASSERT_TRUE(succeeded(token));
    // The token is checked on the service itself, as the game's client only fetches it.
    backend::Backend& service = this->connector.service().backend();
    // The check returns the player id when token, player and app belong together, and nothing when
    // the app or the player is another one.
    EXPECT_EQ(service.verifyRealtimeToken(*token.value, ada, "photon-app"), ada);
    EXPECT_EQ(service.verifyRealtimeToken(*token.value, ada, "other-app"), std::nullopt);
    EXPECT_EQ(service.verifyRealtimeToken(*token.value, "0123456789ABCDEF", "photon-app"),
              std::nullopt);
}

TYPED_TEST(BackendClientTest, ARecoveryCodeSetsANewPasswordOnce) {
    ASSERT_TRUE(succeeded(this->registerUser(this->a, "ada@example.com", "old-secret")));
    // The service writes its mails to this folder, where recoveryCode looks for the code.
    const auto outbox = this->connector.service().dataDir() / "outbox";
    // An address without an account is answered alike, and gets no mail.
    ASSERT_TRUE(succeeded(requestDone(this->world, this->a.app, [&](auto onDone, auto onError) {
        this->a.client->SendAccountRecoveryEmail("nobody@example.com", onDone, onError);
    })));
    // Has to be checked before the next request, which puts a real code in the folder.
    EXPECT_TRUE(testing_support::recoveryCode(outbox).empty());
    ASSERT_TRUE(succeeded(requestDone(this->world, this->a.app, [&](auto onDone, auto onError) {
        this->a.client->SendAccountRecoveryEmail("ada@example.com", onDone, onError);
    })));
    const std::string code = testing_support::recoveryCode(outbox);
    ASSERT_FALSE(code.empty());

    // Sent from client `b`, which has not signed in: the code alone is enough to set a password.
    auto reset = [&](const std::string& password) {
        return requestDone(this->world, this->b.app, [&](auto onDone, auto onError) {
            this->b.client->ResetPassword(code, password, onDone, onError);
        });
    };
    ASSERT_TRUE(succeeded(reset("new-secret")));
    // The code was spent by the first reset. The password is longer than ones accepted before, so
    // it is not the reason.
    EXPECT_TRUE(failedWith(reset("third-secret"), BackendErrorCode::InvalidCode));
    // Also shows that the refused second reset did not replace the password.
    EXPECT_TRUE(succeeded(this->loginEmail(this->b, "ada@example.com", "new-secret")));
    EXPECT_TRUE(failedWith(this->loginEmail(this->b, "ada@example.com", "old-secret"),
                           BackendErrorCode::InvalidCredentials));
}

TYPED_TEST(BackendClientTest, AnswersNotYetDeliveredAreDroppedWithTheClient) {
    // Both callbacks count, so an error reported for the dropped request would fail the test too.
    int answers = 0;
    {
        engine::App::Scope scope(this->a.app);
        this->a.client->LoginWithCustomID(
            "device-ada", true, [&](const LoginResult&) { ++answers; },
            [&](const BackendError&) { ++answers; });
    }
    // No frame has run since the call, so the answer can't have been delivered yet. This lets go
    // of the fixture's hold on the client while the request is still open.
    this->a.client.reset();
    // Twenty frames give a late answer the chance to show up.
    for (int i = 0; i < 20; ++i)
        this->world.step();
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace platform_tests
