/*
 * Turns the command line of ludo-zorvi into a ClientFlags value, or into a message that says which
 * option is wrong or which options do not go together. parseClientFlags gives the flag table and
 * clientFlags to the shared reader. clientFlags first rules out combinations that make no sense,
 * then reads the values, and returns at the first problem. The order carries meaning: --server is
 * settled before --social, both before --ca, and --type before the options that need a private
 * table.
 */
#include "client_flags.h"

#include "apps/flag_table.h"
#include "apps/flag_values.h"
#include "platform/social/provider_address.h"

#include <algorithm>
#include <string_view>
#include <variant>

const char* const kClientUsage =
    R"(Usage: ludo-zorvi [--server https://HOST:PORT [--ca FILE]
                   [--social https://HOST[:PORT] [--social-browser PROGRAM]]]
                  [--data DIR] [--window WxH] [--log]
       ludo-zorvi --headless --autoplay [--games N] [--type two|four|private[,...]]
                  [--seed S] [--speed X] [--add-friends] [--accept-friend-requests]
                  [--challenge | --accept-invitations] [--show-friends]
                  [--until-friends-offline] [--social-sign-in] [--link-social]
                  [--invitations N] [--share-results]
                  [--server https://HOST:PORT [--ca FILE]] [--data DIR] [--log]
       ludo-zorvi --screenshot FILE --scene NAME [--state STATE] [--size WxH] [--seed S]

Ludo Zorvi: online Ludo with Classic, Master and Quick rules.

The game opens its window: sign in, pick a table and play with the mouse or a touch screen.
With no --server the game's services (player accounts, rooms, chat) run inside the game,
so it plays against computer players with no server at all; their data is kept in the
user's data folder. With --server it plays on a ludo-server with other people.

  --server ADDRESS    play on the ludo-server at https://HOST:PORT, e.g.
                      https://play.example.com:7350: over TLS, its certificate checked
                      against the system's certificate authorities and the host name (the
                      game refuses a server whose certificate fails, saying why). Plain
                      http://HOST:PORT, or a bare HOST:PORT, is for a server on this
                      computer only: localhost, 127.0.0.1 (127.0.0.0/8) or [::1]
  --ca FILE           with an https:// server or social network: trust the certificate
                      authorities in the PEM file FILE as well, such as the private one
                      that signed the server's certificate. There is no way to skip the
                      certificate's checks
  --social URL        with --server: sign in with the social network at URL (one that
                      speaks ludo-social's protocols, such as ludo-social itself): its
                      log-in page opens in the system browser, which comes back to the
                      game. https, or plain http://HOST:PORT on this computer only
  --social-browser PROGRAM
                      the program that opens the system browser at an address (default
                      xdg-open); it is given the address as its one argument. With no
                      --server it opens the pages of the social network inside the game
  --data DIR          keep the settings (and, with no server, the services' data) in DIR
                      instead of the user's folders: one DIR per player on one machine
  --window WxH        the window's size in pixels, 180x320 to 8192x8192 (default 450x800);
                      it can be resized, the game keeps its portrait shape inside it
  --headless          run with no window (needs --autoplay: nobody could press a button)
  --autoplay          the game plays itself as a person would: guest sign-in, the table,
                      the dice and the pawns, leaving from the results; it prints a line
                      per game: its place and the coins before and after. Without
                      --headless the window shows it play and closes after the last game
  --games N           games to play with --autoplay, 0 to 10000 (default 1); with 0 the
                      run ends in the menu once its other steps are done
  --type T            two, four or private (default two): the table asked for; private
                      joins a private room the lobby lists, or opens one and starts it
                      once others have come. A list such as two,private gives each game
                      its table in turn, the last one for the games after it
  --add-friends       with --autoplay: in each match open the card of every other person at
                      the table once and press ADD FRIEND
  --accept-friend-requests
                      with --autoplay: accept another player's friend request in a match
  --challenge         with --type private: open a private room, challenge from the friends
                      list every friend who is online, and start once they have all come
  --accept-invitations
                      with --type private: open no room but wait in the menu for a
                      friend's invitation to his private room, accept it and play there
  --show-friends      with --autoplay: after each game open the friends list and print a
                      line of each friend's id and status (Online or Offline)
  --until-friends-offline
                      with --autoplay: after the last game keep the friends list open,
                      print each change, and end once every friend on it is Offline
  --social-sign-in    with --autoplay: sign in with the social network's button instead of
                      as a guest, and print a line of the player signed in
  --link-social       with --autoplay: press the menu's link button once and print how
                      the coins and the button changed
  --invitations N     with --autoplay: send N invitations, 1 to 100, from the friends list
                      to its social-network friends in turn, printing each one's coins
  --share-results     with --autoplay: press SHARE on each results window before leaving,
                      printing the coins before and after
  --seed S            seed of the game's random source, 0 to 2^64-1; the same seed makes
                      the same choices (give each client on one server its own)
  --speed X           with --server or in the window: run the game's clock X times as fast
                      as the real one, 1 to 100 (default 1); every client of a match must
                      use the same X. With no server the headless game runs as fast as it can
  --screenshot FILE   draw one screen of the game into the PNG file FILE and end; needs no
                      window or display: a new guest on services of its own plays to the
                      screen asked for, as a person would
  --scene NAME        the screen's scene: LoginSplash, MenuScene or GameScene
  --state STATE       what the scene shows (default its first): login, signin, register
                      (LoginSplash); menu, tables, configuration, matchmaking, name, code,
                      friends, social-friends, invitation (MenuScene); match, results,
                      lock-notice, turn-pass, exit, player-card, friend-request,
                      match-menu (GameScene)
  --size WxH          the picture's size in pixels, 16x16 to 8192x8192 (default 720x1280)
  --log               echo the game's debug log to standard error
  --help              show this text
  --version           show the version

Exit status: 0 when the game was played (the window closed, the games played, the picture
written); 1 when the window, the services or a game could not start or be played; 2 when
the command line is wrong.
)";

namespace {

using flag_values::parseInRange;
using flag_values::parseNumber;
using flag_values::quoted;

// Holds a parsed size, and also the smallest size allowed, such as {180, 320}, where the two sides
// have different limits.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// "WxH" with each side from `least` to `most`.
std::optional<PixelSize> parsePixelSize(std::string_view text, PixelSize least, int most) {
    // The first 'x' divides the text: "720x1280" gives 720 and 1280. With 'x' as the last
    // character the second part is empty, which substr allows, and the number parser gets an empty
    // text.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = parseInRange(text.substr(0, x), least.width, most);
    const auto height = parseInRange(text.substr(x + 1), least.height, most);
    if (!width || !height)
        return std::nullopt;
    return PixelSize{*width, *height};
}

// Exact, lower-case names. An empty text matches none of them, which is how parseTables refuses
// "two,,four" and a comma at the end.
std::optional<autoplay::TableKind> parseTable(std::string_view text) {
    if (text == "two")
        return autoplay::TableKind::TwoPlayers;
    if (text == "four")
        return autoplay::TableKind::FourPlayers;
    if (text == "private")
        return autoplay::TableKind::Private;
    return std::nullopt;
}

// "two,private": the table of each game in turn; at most one per game a run can have.
std::optional<std::vector<autoplay::TableKind>> parseTables(std::string_view text) {
    // A list holds up to 16 names; a 17th makes the whole list invalid and is not silently
    // dropped.
    constexpr std::size_t kMostTables = 16;
    std::vector<autoplay::TableKind> tables;
    // The loop has no condition of its own: it ends at the first bad name, at the limit, or after
    // the piece with no comma behind it.
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // For the last piece comma is npos, and substr cuts the huge length down to the end of the
        // text. In "two,private" the first round takes 3 characters from 0, the second takes
        // everything from 4.
        const auto table = parseTable(text.substr(start, comma - start));
        if (!table || tables.size() == kMostTables)
            return std::nullopt;
        tables.push_back(*table);
        if (comma == std::string_view::npos)
            return tables;
        start = comma + 1;
    }
}

using flag_table::Kind;

// Names must match those that clientFlags looks up. An entry without a kind takes a value, as
// --invitations does with its count; a Switch is either there or not. --version has a kind of its
// own and is not looked up in clientFlags.
constexpr flag_table::Flag kFlags[] = {{"--server"},
                                       {"--ca"},
                                       {"--social"},
                                       {"--social-browser"},
                                       {"--data"},
                                       {"--games"},
                                       {"--type"},
                                       {"--seed"},
                                       {"--speed"},
                                       {"--window"},
                                       {"--screenshot"},
                                       {"--scene"},
                                       {"--state"},
                                       {"--size"},
                                       {"--headless", Kind::Switch},
                                       {"--autoplay", Kind::Switch},
                                       {"--challenge", Kind::Switch},
                                       {"--accept-invitations", Kind::Switch},
                                       {"--log", Kind::Switch},
                                       {"--add-friends", Kind::Switch},
                                       {"--show-friends", Kind::Switch},
                                       {"--until-friends-offline", Kind::Switch},
                                       {"--accept-friend-requests", Kind::Switch},
                                       {"--social-sign-in", Kind::Switch},
                                       {"--link-social", Kind::Switch},
                                       {"--invitations"},
                                       {"--share-results", Kind::Switch},
                                       {"--version", Kind::Version}};

// Options left out keep the defaults of ClientFlags. Many checks look at whether an option was
// given at all, not at its value, which is why the raw values are gathered first.
ParsedFlags clientFlags(const flag_table::GivenFlags& given) {
    const auto server = given.value("--server"), ca = given.value("--ca"),
               social = given.value("--social"), socialBrowser = given.value("--social-browser"),
               data = given.value("--data"), games = given.value("--games"),
               type = given.value("--type"), seed = given.value("--seed"),
               speed = given.value("--speed"), window = given.value("--window"),
               screenshot = given.value("--screenshot"), scene = given.value("--scene"),
               state = given.value("--state"), size = given.value("--size");
    const bool headless = given.has("--headless"), autoplay = given.has("--autoplay"),
               log = given.has("--log"), addFriends = given.has("--add-friends"),
               acceptFriendRequests = given.has("--accept-friend-requests"),
               socialSignIn = given.has("--social-sign-in"),
               linkSocial = given.has("--link-social"), shareResults = given.has("--share-results"),
               challenge = given.has("--challenge"),
               acceptInvitations = given.has("--accept-invitations"),
               showFriends = given.has("--show-friends"),
               untilFriendsOffline = given.has("--until-friends-offline");
    ClientFlags flags;
    // Any one of the four picture options leads into this block, so --scene, --state or --size
    // without --screenshot is reported and not ignored.
    if (screenshot || scene || state || size) {
        if (!screenshot)
            return std::string("--scene, --state and --size describe a picture; add "
                               "--screenshot FILE");
        // The social play options, --social-sign-in, --link-social, --invitations and
        // --share-results, are not listed here. They are still refused with a picture: --autoplay
        // is ruled out here, and the later check refuses them without it.
        if (headless || autoplay || server || ca || social || socialBrowser || data || games ||
            type || speed || window || addFriends || acceptFriendRequests || challenge ||
            acceptInvitations || showFriends || untilFriendsOffline)
            return std::string("--screenshot draws one picture on services of its own; it "
                               "takes only --scene, --state, --size, --seed and --log");
        if (screenshot->empty())
            return std::string("--screenshot needs the name of the PNG file to write");
        if (!scene)
            return std::string("--screenshot needs --scene NAME: LoginSplash, MenuScene or "
                               "GameScene");
        // The scene and state names are passed on without being compared with the known ones. A
        // state left out travels as an empty text.
        ScreenshotRequest request{std::filesystem::path(*screenshot), std::string(*scene),
                                  std::string(state.value_or(""))};
        if (size) {
            // Without --size the width and height keep the defaults of ScreenshotRequest.
            const auto pixels = parsePixelSize(*size, {16, 16}, 8192);
            if (!pixels)
                return "--size wants WIDTHxHEIGHT, each 16 to 8192, such as 720x1280, not " +
                       quoted(*size);
            request.width = pixels->width;
            request.height = pixels->height;
        }
        flags.screenshot = std::move(request);
    }
    if (window) {
        // Comes before the test that --headless has --autoplay, so --headless --window alone is
        // answered with the conflict between the two.
        if (headless)
            return std::string("--window sizes the game window, and --headless has none");
        // The sides have separate lower limits: 320x180 is refused, because its height is below
        // 320, while 180x320 is the smallest size taken.
        const auto pixels = parsePixelSize(*window, {180, 320}, 8192);
        if (!pixels)
            return "--window wants WIDTHxHEIGHT, at least 180x320 and at most 8192 each, such "
                   "as 450x800, not " +
                   quoted(*window);
        flags.windowWidth = pixels->width;
        flags.windowHeight = pixels->height;
    }
    flags.headless = headless;
    flags.autoplay = autoplay;
    flags.log = log;
    // From here on headless implies autoplay, so later checks can test headless alone.
    if (headless && !autoplay)
        return std::string("--headless needs --autoplay: with no window nobody could press the "
                           "game's buttons");
    // Fetched here because the next check needs to know whether it was given; its number is
    // checked further down.
    const auto invitations = given.value("--invitations");
    // These options steer the automatic player and would have no effect in a game played by hand,
    // so they are refused rather than ignored. --speed is among them: it needs --autoplay even in
    // the window.
    if (!autoplay && (games || type || speed || addFriends || acceptFriendRequests || challenge ||
                      acceptInvitations || showFriends || untilFriendsOffline || socialSignIn ||
                      linkSocial || invitations || shareResults))
        return std::string("--games, --type, --speed and the friends and social flags tell "
                           "--autoplay how to play; add --autoplay (and --headless to play with "
                           "no window)");
    // With a server, or in the window, the clock is a real one and these steps can wait for an
    // answer, so both cases pass.
    if (headless && !server && (socialSignIn || linkSocial || invitations || shareResults))
        return std::string("the social network's pages and answers come in real time, and a "
                           "headless game with no --server runs on a clock of its own: watch it "
                           "in the window (--autoplay without --headless) or give --server "
                           "with --social");
    if (socialSignIn && linkSocial)
        return std::string("--link-social links a guest's account; a player signed in with "
                           "--social-sign-in has nothing to link: give one of them");
    flags.socialSignIn = socialSignIn;
    flags.linkSocial = linkSocial;
    flags.shareResults = shareResults;
    if (invitations) {
        // The lower limit is 1: asking for no invitations is done by leaving the option out.
        const auto value = parseInRange(*invitations, 1, 100);
        if (!value)
            return "--invitations wants a number from 1 to 100, not " + quoted(*invitations);
        flags.invitations = *value;
    }
    flags.addFriends = addFriends;
    flags.acceptFriendRequests = acceptFriendRequests;
    flags.showFriends = showFriends;
    flags.untilFriendsOffline = untilFriendsOffline;
    // One client cannot be both host and guest. Whether a private table was asked for is tested
    // later, once --type has been read.
    if (challenge && acceptInvitations)
        return std::string("--challenge opens a room and --accept-invitations joins another's: "
                           "give one of them");
    flags.challenge = challenge;
    flags.acceptInvitations = acceptInvitations;
    if (server) {
        // The parser gives either an address or the reason it was refused; the reason is put
        // behind the option's name and the text the user typed.
        auto address = client::parseServerAddress(*server);
        if (auto* problem = std::get_if<std::string>(&address))
            return "--server " + quoted(*server) + ": " + *problem;
        flags.server = std::get<client::ServerAddress>(address);
    }
    if (social) {
        // Tests flags.server, which is why --server must have been read by now.
        if (!flags.server)
            return std::string("--social names the social network that a ludo-server checks "
                               "sign-ins with; it goes with --server");
        const auto address = social::parseProviderUrl(*social);
        if (const auto* problem = std::get_if<std::string>(&address))
            return "--social " + quoted(*social) + ": " + *problem;
        // Starts from the default settings, so the browser keeps its default unless
        // --social-browser replaces it below. The address is kept as the text of the parsed URL,
        // not as typed.
        flags.social = SocialNetworkSettings{};
        flags.social->providerUrl = std::get<web::WebUrl>(address).text();
    }
    if (socialBrowser) {
        // On a server the browser is of use only with a social network to log in to, so --social
        // has to be there as well.
        if (flags.server && !flags.social)
            return std::string("--social-browser opens the log-in page of the social network "
                               "given with --social; add --social URL");
        // With no server it opens the pages of the social network inside the game.
        if (!flags.social)
            flags.social = SocialNetworkSettings{};
        if (socialBrowser->empty())
            return std::string("--social-browser needs a program, such as xdg-open");
        flags.social->browser = std::string(*socialBrowser);
    }
    if (ca) {
        // Tests for the "https:" prefix in the address stored above, so --social has to be handled
        // first.
        const bool secureSocial = flags.social && flags.social->providerUrl.rfind("https:", 0) == 0;
        if ((!flags.server || !flags.server->secure) && !secureSocial)
            return std::string("--ca names certificate authorities to check a server's TLS "
                               "certificate with; it goes with --server https://HOST:PORT or "
                               "--social https://HOST");
        if (ca->empty())
            return std::string("--ca needs the name of a PEM file of CA certificates");
        flags.ca = std::filesystem::path(*ca);
        // The social network's settings carry their own copy of the path. This must follow the two
        // blocks that can create those settings.
        if (flags.social)
            flags.social->extraAuthorities = flags.ca;
    }
    if (data) {
        if (data->empty())
            return std::string("--data needs a folder");
        flags.data = std::filesystem::path(*data);
    }
    if (games) {
        // 0 is a valid count: the run then ends in the menu after its other steps.
        const auto value = parseInRange(*games, 0, 10000);
        if (!value)
            return "--games wants a number from 0 to 10000, not " + quoted(*games);
        flags.games = *value;
    }
    if (type) {
        // The parsed list replaces the default one as a whole; it is not added to it.
        const auto value = parseTables(*type);
        if (!value)
            return "--type wants two, four or private, or a list of them such as two,private, "
                   "not " +
                   quoted(*type);
        flags.tables = *value;
    }
    // Looks at the final list, whether it came from --type or from the default. One private table
    // among others is enough, so --type two,private satisfies both checks below.
    const bool privateTable = std::find(flags.tables.begin(), flags.tables.end(),
                                        autoplay::TableKind::Private) != flags.tables.end();
    if (challenge && !privateTable)
        return std::string("--challenge invites friends to a private room; add --type private");
    // Waiting for an invitation makes sense only if some game is to be played at a private table;
    // otherwise the option would have nothing to act on.
    if (acceptInvitations && !privateTable)
        return std::string("--accept-invitations plays the private tables friends invite to; "
                           "add --type private");
    if (seed) {
        // Unsigned 64 bits, to cover seeds up to 2^64-1. It is allowed with --screenshot and in a
        // game played by hand as well, so no check ties it to --autoplay.
        const auto value = parseNumber<std::uint64_t>(*seed);
        if (!value)
            return "--seed wants a whole number from 0 to 18446744073709551615, not " +
                   quoted(*seed);
        flags.seed = *value;
    }
    if (speed) {
        const auto value = parseNumber<double>(*speed);
        // Written as a negated range so that a NaN fails as well. Fractions such as 1.5 pass;
        // values below 1 do not, so the game cannot be slowed down.
        if (!value || !(*value >= 1.0 && *value <= 100.0))
            return "--speed wants a number from 1 to 100, not " + quoted(*speed);
        // The number is checked first, so a malformed --speed is reported as such even where the
        // option would not apply.
        if (!flags.server && headless)
            return std::string("--speed paces the game to a server's clock or the window's; "
                               "with no --server the headless game already runs as fast as it "
                               "can");
        flags.speed = *value;
    }
    return flags;
}

} // namespace

// The same arrangement as in the other programs: the reader handles argv by the table, clientFlags
// judges the values, and the caller gets flags, a request such as help, or a message in one
// variant.
ParsedFlags parseClientFlags(int argc, const char* const* argv) {
    return flag_table::readInto<ParsedFlags>(argc, argv, kFlags, clientFlags);
}
