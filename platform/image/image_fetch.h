#pragma once

#include "platform/web/web_fetch.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace images {

// The body, or none and why (in words for the log).
using PictureCompletion = std::function<void(std::optional<std::string> body, std::string reason)>;

// One picture fetched with GET within `limits`: only a 200 answer whose content type is PNG or
// JPEG is read. `tls` is the game's client context; without one, https addresses are refused.
void fetchPicture(boost::asio::io_context& io, std::shared_ptr<transport::TlsContext> tls,
                  web::WebUrl url, web::FetchLimits limits, PictureCompletion done);

} // namespace images
