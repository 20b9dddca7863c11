/*
 * Fetches one picture over the web and turns the outcome into a body or a reason. The fetch is
 * handed pictureRefusal to judge the reply header: a sentence from it refuses the answer, an empty
 * string accepts it. The lambda then passes on either the fetch's reason or the body.
 */
#include "platform/image/image_fetch.h"

#include <boost/beast/http/field.hpp>

#include <algorithm>
#include <cctype>

namespace images {

namespace {

// "image/png" or "image/jpeg", in any case, parameters allowed.
bool isPictureType(std::string_view type) {
    // Without a ';' find gives npos, and substr then keeps the whole value. "Image/PNG ; q=1" is
    // cut to "Image/PNG ", then stripped and lowered to "image/png".
    std::string bare(type.substr(0, type.find(';')));
    bare.erase(
        std::remove_if(bare.begin(), bare.end(), [](unsigned char c) { return std::isspace(c); }),
        bare.end());
    std::transform(bare.begin(), bare.end(), bare.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return bare == "image/png" || bare == "image/jpeg";
}

std::string pictureRefusal(const web::ReplyHeader& header) {
    if (header.result_int() != 200)
        return "the server answered " + std::to_string(header.result_int());
    const std::string_view type = web::headerField(header, boost::beast::http::field::content_type);
    // The type is the server's text, so at most 64 characters of it go into the reason.
    if (!isPictureType(type))
        return "the answer is not a PNG or JPEG picture (content type \"" +
               std::string(type.substr(0, 64)) + "\")";
    return {};
}

} // namespace

void fetchPicture(boost::asio::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                  web::WebUrl url, web::FetchLimits limits, PictureCompletion done) {
    web::FetchRequest request;
    request.url = std::move(url);
    request.headers = {{"Accept", "image/png, image/jpeg"}};
    request.what = "picture";
    web::WebFetch::start(
        io, std::move(tls), std::move(request), limits, pictureRefusal,
        [done = std::move(done)](std::optional<web::Reply> reply, std::string reason) {
            if (!reply)
                return done(std::nullopt, std::move(reason));
            done(std::move(reply->body()), {});
        });
}

} // namespace images
