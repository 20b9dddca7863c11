/*
 * Builds both links from the same package name, so they lead to the same game.
 */
#include "ui/store_links.h"

#include "core/static_strings.h"

std::string storePageLink() {
    return "https://play.google.com/store/apps/details?id=" +
           std::string(StaticStrings::AndroidPackageName);
}

std::string storeAppLink() {
    return "market://details?id=" + std::string(StaticStrings::AndroidPackageName);
}
