#pragma once

#include <stdexcept>

namespace json_fields {

// Why a message was refused on read (or could not be written); the text names the field and
// is fit to send back in an InvalidRequest answer or an Error frame.
class WireError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace json_fields
