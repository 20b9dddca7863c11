/*
 * Loads pictures by passing each request from the main thread to an IO thread and back. LoadImage
 * answers from the kept pictures if it can; otherwise it posts the parsed address to `io_`, where
 * `fetches_` decides when the download starts. The outcome is posted to the App, and only there
 * are the bytes kept and a callback run.
 */
#include "platform/image/http_image_loader.h"

#include "platform/image/downloaded_pictures.h"

#include <boost/asio/post.hpp>

#include <utility>

namespace net = boost::asio;

// The work guard keeps `io_.run()` from returning while there is nothing to fetch.
HttpImageLoader::HttpImageLoader(engine::App& app, std::shared_ptr<transport::TlsContext> tls,
                                 Limits limits)
    : app_(app), tls_(std::move(tls)), limits_(limits), work_(net::make_work_guard(io_)),
      thread_([this] { io_.run(); }) {}

// Joining before the members are destroyed keeps `this` valid for handlers still running on the IO
// thread.
HttpImageLoader::~HttpImageLoader() {
    io_.stop();
    thread_.join();
}

void HttpImageLoader::LoadImage(const std::string& url, OnLoaded onLoaded, OnFailed onFailed) {
    // A friends list opened again shows the same pictures: each address is fetched once while
    // its picture is kept.
    if (const auto* known = app_.single<images::DownloadedPictures>().findSource(url)) {
        // Posted so that the callback never runs inside LoadImage. The name is copied because the
        // entry may be evicted before that frame.
        app_.post(
            [watch = lifetime_.watch(), onLoaded = std::move(onLoaded), picture = known->picture] {
                if (!watch.expired())
                    onLoaded(picture);
            });
        return;
    }
    // Runs on the main thread, in a later frame: a picture is made of the bytes only there.
    auto answer = [&app = app_, watch = lifetime_.watch(), url, onLoaded = std::move(onLoaded),
                   onFailed = std::move(onFailed)](std::optional<std::string> body,
                                                   std::string reason) mutable {
        app.post([&app, watch, url, onLoaded, onFailed, body = std::move(body),
                  reason = std::move(reason)]() mutable {
            if (watch.expired())
                return;
            if (!body)
                return onFailed(reason);
            const auto kept = app.single<images::DownloadedPictures>().keep(std::move(*body), url);
            if (kept.picture.empty())
                return onFailed(kept.reason);
            onLoaded(kept.picture);
        });
    };
    auto parsed = web::parseWebUrl(url);
    // A refused address takes the same route as a failed fetch, so `onFailed` also comes in a
    // later frame.
    if (const auto* refused = std::get_if<std::string>(&parsed))
        return answer(std::nullopt, *refused);
    net::post(io_, [this, url = std::get<web::WebUrl>(std::move(parsed)),
                    answer = std::move(answer)]() mutable {
        // `answer` is copied into the fetch, since the refusal below still needs it when the queue
        // is full.
        auto fetch = [this, url, answer](web::FetchQueue::Finished finished) mutable {
            images::fetchPicture(io_, tls_, std::move(url), limits_,
                                 [answer = std::move(answer), finished = std::move(finished)](
                                     std::optional<std::string> body, std::string reason) mutable {
                                     // Called on success and failure alike: the queue limits how
                                     // many fetches run at once and must learn that this one
                                     // ended.
                                     finished();
                                     answer(std::move(body), std::move(reason));
                                 });
        };
        if (!fetches_.add(std::move(fetch)))
            answer(std::nullopt, "too many pictures are waiting to be fetched");
    });
}
