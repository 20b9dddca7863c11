#include "platform/image/http_image_loader.h"

#include "platform/image/downloaded_pictures.h"

#include <boost/asio/post.hpp>

#include <utility>

namespace net = boost::asio;

HttpImageLoader::HttpImageLoader(engine::App& app, std::shared_ptr<transport::TlsContext> tls,
                                 Limits limits)
    : app_(app), tls_(std::move(tls)), limits_(limits), work_(net::make_work_guard(io_)),
      thread_([this] { io_.run(); }) {}

HttpImageLoader::~HttpImageLoader() {
    io_.stop();
    thread_.join();
}

void HttpImageLoader::LoadImage(const std::string& url, OnLoaded onLoaded, OnFailed onFailed) {
    // A friends list opened again shows the same pictures: each address is fetched once while
    // its picture is kept.
    if (const auto* known = app_.single<images::DownloadedPictures>().findSource(url)) {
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
    auto parsed = images::parseImageUrl(url);
    if (const auto* refused = std::get_if<std::string>(&parsed))
        return answer(std::nullopt, *refused);
    net::post(io_, [this, job = Job{std::get<images::ImageUrl>(std::move(parsed)),
                                    std::move(answer)}]() mutable {
        if (waiting_.size() >= kMaxWaiting)
            return job.done(std::nullopt, "too many pictures are waiting to be fetched");
        waiting_.push_back(std::move(job));
        startWaiting();
    });
}

void HttpImageLoader::startWaiting() {
    while (running_ < kAtOnce && !waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        images::ImageFetch::start(io_, tls_, std::move(job.url), limits_,
                                  [this, done = std::move(job.done)](
                                      std::optional<std::string> body, std::string reason) {
                                      --running_;
                                      done(std::move(body), std::move(reason));
                                      startWaiting();
                                  });
    }
}
