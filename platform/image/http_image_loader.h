#pragma once

#include "platform/image/image_fetch.h"
#include "platform/image_loader.h"
#include "platform/web/fetch_queue.h"

#include "engine/app.h"
#include "engine/lifetime.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <memory>
#include <thread>

// Pictures fetched over HTTP and HTTPS (checked with the game's TLS context) by a thread of the
// loader's own: a few at a time, the rest waiting in order, a bounded number of them. Each
// fetch is limited as its Limits say (3 redirects, 10 s, 1 MiB by default); what arrives becomes a
// picture only when its header reads as a PNG or JPEG of a shown size, kept in the App's
// DownloadedPictures. Calls are made on the App's main thread; answers arrive there too.
class HttpImageLoader : public ImageLoader {
  public:
    using Limits = web::FetchLimits;
    static constexpr std::size_t kAtOnce = 4;
    // Enough for a full friends list and a match; later asks are refused at once.
    static constexpr std::size_t kMaxWaiting = 600;

    // `app` must outlive the loader; without `tls`, https addresses are refused.
    HttpImageLoader(engine::App& app, std::shared_ptr<transport::TlsContext> tls,
                    Limits limits = {});
    HttpImageLoader(const HttpImageLoader&) = delete;
    HttpImageLoader& operator=(const HttpImageLoader&) = delete;
    // Stops the thread; answers not delivered by then never are.
    ~HttpImageLoader() override;

    void LoadImage(const std::string& url, OnLoaded onLoaded, OnFailed onFailed) override;

  private:
    engine::App& app_;
    std::shared_ptr<transport::TlsContext> tls_;
    Limits limits_;
    engine::Lifetime lifetime_;
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    // IO thread only.
    web::FetchQueue fetches_{kAtOnce, kMaxWaiting};
    // Declared last: started once everything it uses exists.
    std::thread thread_;
};
