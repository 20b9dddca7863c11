// The JSON forms of the protocol's messages: what is written reads back the same, and what a
// reader refuses.

#include "wire/answer_envelope.h"
#include "wire/backend_messages.h"
#include "wire/json_codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace {

namespace wire = backend::wire;
using nlohmann::json;

// The message read back from its written form, written again: both JSON texts must agree.
template <typename Message> void expectRoundTrip(const Message& message) {
    // The trip runs through json values, not text, so key order and spacing play no part in the
    // comparison. Comparing json also spares the message types an equality operator. A field that
    // neither write nor read handled would pass unnoticed here; the literal JSON in
    // FieldsHaveTheirProtocolNames catches that for the messages listed there.
    const json written = wire::write(message);
    EXPECT_EQ(wire::write(wire::read<Message>(written)), written) << written.dump();
}

TEST(Wire, EveryMessageReadsBackAsWritten) {
    expectRoundTrip(wire::CustomIdSignIn{"4A7E1", "device \"1\"\n", true});
    expectRoundTrip(wire::EmailSignIn{"4A7E1", "ada@example.com", "p\\a\"ss"});
    expectRoundTrip(wire::SocialSignIn{"4A7E1", "EAAB-token", true});
    expectRoundTrip(wire::SocialLink{"EAAB-token", false});
    expectRoundTrip(wire::RecoveryRequest{"4A7E1", "ada@example.com"});
    expectRoundTrip(wire::PasswordReset{"4A7E1", "7KQ2-M9XD-4TRA", "new"});
    expectRoundTrip(wire::DisplayNameChange{"Ádá ✓"});
    expectRoundTrip(wire::UserDataQuery{"0123456789ABCDEF"});
    expectRoundTrip(wire::UserDataChange{{{"Coins", "5"}, {"Chats", ";'1';'2'"}}, true});
    // An empty change must still read back as a change with no entries, not be refused for lacking
    // data.
    expectRoundTrip(wire::UserDataChange{{}, false});
    expectRoundTrip(wire::FriendChange{"0123456789ABCDEF"});
    expectRoundTrip(wire::RealtimeTokenQuery{"app"});
    expectRoundTrip(backend::Login{"0123456789ABCDEF", true, "ticket"});
    // The first time stamp is far above the 32-bit range, so it must be carried in 64 bits. The
    // second entry holds an empty text, a zero and a false, which must count as values present and
    // not as missing fields.
    expectRoundTrip(
        backend::PlayerData{{"Coins", {"5", 1'700'000'000'000, true}}, {"Secret", {"", 0, false}}});
    expectRoundTrip(
        std::vector<backend::Friend>{{"0123456789ABCDEF", "Bob"}, {"FEDCBA9876543210", ""}});
    expectRoundTrip(wire::RealtimeTokenAnswer{"token"});
}

TEST(Wire, FieldsHaveTheirProtocolNames) {
    EXPECT_EQ(wire::write(wire::SocialSignIn{"4A7E1", "tok", true}),
              json::parse(R"({"TitleId":"4A7E1","AccessToken":"tok","CreateAccount":true})"));
    EXPECT_EQ(wire::write(wire::SocialLink{"tok", true}),
              json::parse(R"({"AccessToken":"tok","ForceLink":true})"));
    // The flag travels as a word: true is written as "Public" here, and false as "Private" in the
    // player data below.
    EXPECT_EQ(wire::write(wire::UserDataChange{{{"Coins", "5"}}, true}),
              json::parse(R"({"Data":{"Coins":"5"},"Permission":"Public"})"));
    EXPECT_EQ(
        wire::write(backend::PlayerData{{"Coins", {"5", 12, false}}}),
        json::parse(R"({"Data":{"Coins":{"Value":"5","LastUpdated":12,"Permission":"Private"}}})"));
    EXPECT_EQ(
        wire::write(std::vector<backend::Friend>{{"0123456789ABCDEF", "Bob"}}),
        json::parse(
            R"({"Friends":[{"FriendPlayFabId":"0123456789ABCDEF","TitleDisplayName":"Bob"}]})"));
}

TEST(Wire, ReadersRefuseWhatIsNotTheMessage) {
    // Each case breaks one rule, and the refusal gives the full path to the field, as in
    // Data.Coins.LastUpdated. 9223372036854775808 is 2^63, one more than a signed 64-bit integer
    // holds; a reader that merely cast it would end up with a negative time. The Permission words
    // are case-sensitive, and an unknown field is refused just as a missing one is.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"Data":{"Coins":{"Value":"5","LastUpdated":-1,"Permission":"Public"}}})",
         R"(The field "Data.Coins.LastUpdated" must be a whole number of 0 or more.)"},
        {R"({"Data":{"Coins":{"Value":"5","LastUpdated":1.5,"Permission":"Public"}}})",
         R"(The field "Data.Coins.LastUpdated" must be a whole number of 0 or more.)"},
        {R"({"Data":{"Coins":{"Value":"5","LastUpdated":9223372036854775808,"Permission":"Public"}}})",
         R"(The field "Data.Coins.LastUpdated" must be a whole number of 0 or more.)"},
        {R"({"Data":{"Coins":{"Value":"5","LastUpdated":1,"Permission":"public"}}})",
         R"(The field "Data.Coins.Permission" must be "Public" or "Private".)"},
        {R"({"Data":{"Coins":"5"}})", R"(The field "Data.Coins" must be an object.)"},
        {R"({"Data":{"Coins":{"Value":"5","LastUpdated":1}}})",
         R"(The field "Data.Coins.Permission" is missing.)"},
        {R"({"Data":{"Coins":{"Value":"5","LastUpdated":1,"Permission":"Public","Extra":0}}})",
         R"(The field "Data.Coins.Extra" is not part of this message.)"},
        {R"({"Data":[]})", R"(The field "Data" must be an object.)"},
        {R"("Data")", "The body must be a JSON object."},
    };
    for (const auto& refused : cases) {
        try {
            // Reaching the next line means nothing was thrown, which is itself the failure. An
            // exception of another type is not caught here and fails the test through the
            // framework.
            wire::read<backend::PlayerData>(json::parse(refused.text));
            ADD_FAILURE() << "accepted " << refused.text;
        } catch (const wire::WireError& error) {
            EXPECT_EQ(std::string(error.what()), refused.says);
        }
    }
    // The largest signed 64-bit value, one below the number refused above, must come through
    // exactly. Together the two cases pin the upper bound from both sides.
    EXPECT_EQ(
        wire::read<backend::PlayerData>(
            json::parse(
                R"({"Data":{"C":{"Value":"","LastUpdated":9223372036854775807,"Permission":"Private"}}})"))
            .at("C")
            .lastUpdatedMs,
        9223372036854775807);
}

TEST(Wire, ParsingRefusesDeepNestingNonUtf8AndNumbersOutOfRange) {
    // Eight nested arrays are the deepest accepted here; the same text with a ninth is refused
    // below.
    EXPECT_NO_THROW(wire::parseJson("[[[[[[[[1]]]]]]]]"));
    // The number is well-formed JSON but too large for a double. It has to surface as WireError,
    // the one type these checks accept, also when it sits inside an array as in the next line.
    EXPECT_THROW(wire::parseJson("1e999"), wire::WireError);
    EXPECT_THROW(wire::parseJson(R"({"A":[-1e400]})"), wire::WireError);
    EXPECT_THROW(wire::parseJson("[[[[[[[[[1]]]]]]]]]"), wire::WireError);
    // Deep enough to exhaust the stack of a parser that recursed without a limit.
    EXPECT_THROW(wire::parseJson(std::string(100000, '[')), wire::WireError);
    // The byte C3 opens a two-byte UTF-8 sequence and needs a continuation byte from 80 to BF
    // after it; 28 is a plain parenthesis.
    EXPECT_THROW(wire::parseJson("\"\xc3\x28\""), wire::WireError);
    EXPECT_THROW(wire::parseJson("{} {}"), wire::WireError);
    // The rule holds for writing too: FF occurs nowhere in UTF-8, so such a text must not reach
    // the wire.
    EXPECT_THROW(wire::toJsonText(wire::write(wire::UserDataQuery{"\xff"})), wire::WireError);
}

TEST(Wire, AnAnswerIsDataOrAnErrorAlone) {
    // A successful answer comes back without its envelope: only the value under "data" is
    // returned.
    const auto data = wire::readAnswer(R"({"data":{"A":1}})");
    ASSERT_TRUE(std::holds_alternative<json>(data));
    EXPECT_EQ(std::get<json>(data), json::parse(R"({"A":1})"));

    const auto error =
        wire::readAnswer(wire::errorAnswerText(backend::ErrorCode::EmailTaken, "taken"));
    ASSERT_TRUE(std::holds_alternative<backend::Error>(error));
    EXPECT_EQ(std::get<backend::Error>(error).code, backend::ErrorCode::EmailTaken);
    EXPECT_EQ(std::get<backend::Error>(error).message, "taken");

    // In turn: neither member, both at once, an unknown one, a code given as text, a code out of
    // range, an array and no JSON at all. 4294967296 is 2^32, which would turn into 0 if it were
    // cut to 32 bits.
    for (const char* refused : {R"({})", R"({"data":{},"error":{"code":1,"message":""}})",
                                R"({"result":{}})", R"({"error":{"code":"1000","message":"x"}})",
                                R"({"error":{"code":4294967296,"message":"x"}})", R"([])", "nope"})
        EXPECT_THROW(wire::readAnswer(refused), wire::WireError) << refused;
}

} // namespace
