/*
 * Starts and stops the provider: it opens the store, begins listening, builds the site and then
 * lets requests through. The server comes before the site because the site needs the public
 * address, which may depend on the port obtained. Requests arriving in between find ready_ null
 * and are answered with 503. Failures to open, listen or add demo people come back as text.
 */
#include "social_network/provider_service.h"

#include "social_network/demo_people.h"

#include <stdexcept>

namespace social_network {

namespace http = boost::beast::http;

ProviderService::Started ProviderService::start(const std::filesystem::path& data,
                                                ProviderServiceOptions options) {
    auto opened = ProviderStore::open(data);
    if (auto* problem = std::get_if<std::string>(&opened))
        return std::move(*problem);
    // Plain new, because the constructor is private and std::make_unique could not call it.
    std::unique_ptr<ProviderService> service(new ProviderService);
    service->store_ = std::move(std::get<std::unique_ptr<ProviderStore>>(opened));

    // The handler refers to the object on the heap, so it stays valid when the unique_ptr is moved
    // out to the caller.
    ProviderService& self = *service;
    backend::web::HttpHandlers handlers{
        [&self](const backend::web::Request& request, const std::string& address) {
            if (ProviderSite* site = self.ready_.load())
                return site->handle(request, address);
            return siteRefusal(http::status::service_unavailable,
                               "The social network is starting: try again.");
        },
        siteRefusal};
    const bool secure = options.server.tls != nullptr;
    try {
        service->server_.emplace(std::move(handlers), options.server);
    } catch (const std::runtime_error& failure) {
        return std::string(failure.what());
    }
    if (options.site.publicUrl.empty())
        options.site.publicUrl = (secure ? "https://" : "http://") +
                                 backend::web::endpointText(service->server_->endpoint());
    // Replaces whatever the caller set: the cookies' Secure attribute follows from whether this
    // server has a certificate.
    options.site.secure = secure;
    // Copied now, because the next line moves options.site away.
    service->publicUrl_ = options.site.publicUrl;
    service->site_ = std::make_unique<ProviderSite>(*service->store_, std::move(options.site));
    if (options.demo) {
        try {
            addDemoPeople(service->site_->people(), *service->store_);
        } catch (const std::runtime_error& failure) {
            service->stop();
            return std::string(failure.what());
        }
    }
    // Comes last: from here on the server's threads use the site, which must be complete, demo
    // people included.
    service->ready_.store(service->site_.get());
    return service;
}

// Members are destroyed in reverse order, site_ before server_, so without this stop the server's
// threads could still call a site that is gone.
ProviderService::~ProviderService() {
    stop();
}

// server_ is empty when listening failed. The destructor calls this again after an explicit stop.
void ProviderService::stop() {
    if (server_)
        server_->stop();
}

} // namespace social_network
