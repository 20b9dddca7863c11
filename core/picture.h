#pragma once

#include <string>

// A picture is referred to by its name; empty means none.
using Picture = std::string;
