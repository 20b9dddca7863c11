#pragma once

#include <string>

// The game's page in the phone's store: as a web link for texts people share, and in the store
// application's own form for the rating button.
std::string storePageLink();
std::string storeAppLink();
