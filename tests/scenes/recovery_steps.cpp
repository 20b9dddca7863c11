/*
 * Plays the whole recovery on the login scene by clicking and typing at widget paths, and compares
 * what the window tells with the fixed sentences below. The mail has to be asked for before a code
 * can be read from the outbox. The sentence expected after one step differs from the one before
 * it, so text left over from the previous step cannot end a wait early.
 */
#include "tests/scenes/recovery_steps.h"

#include "tests/support/recovery_mail.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {

const std::string kWindow = "ForgetPasswordDialog/";
const std::string kMailSent = "Email sent to your address. Check your inbox";
const std::string kCodeRefused =
    "This code is wrong or was used already. Check the code in the mail, or send a new mail.";
const std::string kPasswordChanged =
    "Your password is changed. Close this window and sign in with it.";

// The window tells `expected`; on a timeout the test says what it told instead.
void expectTold(LoginDevice& phone, const RunUntil& runUntil, const std::string& expected) {
    const auto told = [&] {
        return phone.shown(kWindow + "InformationText") &&
               phone.text(kWindow + "InformationText") == expected;
    };
    // The text in the message is read only after the wait has failed, so it is what the window
    // held at the timeout.
    EXPECT_TRUE(runUntil(told)) << "the window tells \"" << phone.text(kWindow + "InformationText")
                                << "\" instead of \"" << expected << "\"";
}

void setPassword(LoginDevice& phone, const std::string& code, const std::string& password) {
    phone.type(kWindow + "CodeInput", code);
    phone.type(kWindow + "NewPasswordInput", password);
    phone.click(kWindow + "SetPasswordButton");
}

} // namespace

void recoverPasswordAndSignIn(LoginDevice& phone, const std::string& email,
                              const std::string& newPassword, const std::filesystem::path& outbox,
                              const RunUntil& runUntil) {
    phone.click("LoginCanvas/EmailLoginButton");
    phone.click("LoginDialog/ForgotPasswordButton");
    phone.type(kWindow + "EmailInput", email);
    phone.click(kWindow + "SendButton");
    expectTold(phone, runUntil, kMailSent);
    // A server may write the mail just after it answers.
    std::string code;
    // The condition keeps the code it read, so the runner's result can be dropped: an empty code
    // means the time ran out.
    runUntil([&] { return !(code = recoveryCode(outbox)).empty(); });
    ASSERT_FALSE(code.empty()) << "no recovery mail in " << outbox;

    setPassword(phone, "0000-0000-0000", newPassword);
    expectTold(phone, runUntil, kCodeRefused);
    setPassword(phone, code, newPassword);
    expectTold(phone, runUntil, kPasswordChanged);
    // A different password is used here. If the spent code were accepted, the sign-in with
    // newPassword below would fail too.
    setPassword(phone, code, "yet-another-pass");
    expectTold(phone, runUntil, kCodeRefused);

    phone.click(kWindow + "CloseButton");
    phone.click("LoginCanvas/EmailLoginButton");
    phone.type("LoginDialog/EmailInput", email);
    phone.type("LoginDialog/PasswordInput", newPassword);
    phone.click("LoginDialog/LoginButton");
    EXPECT_TRUE(runUntil([&] { return phone.inMenu(); })) << "the new password signs in";
}

} // namespace testing_support
