#pragma once

#include <stdexcept>

namespace backend::wire {

// Why a message was refused on read (or could not be written); the text names the field and
// is fit to send back in an InvalidRequest answer.
class WireError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The JSON form of a message: one visit(stream, message) per message type lists its fields in
// order, and the same routine serves JsonWriter (message const) and JsonReader (message filled
// in), so the two directions cannot drift apart. Specialised in wire_messages.h.
template <typename Message> struct Fields;

} // namespace backend::wire
