#pragma once

#include "wire/wire_error.h"

namespace backend::wire {

using json_fields::WireError;

// The JSON form of a message: one visit(stream, message) per message type lists its fields in
// order, and the same routine serves JsonWriter (message const) and JsonReader (message filled
// in), so the two directions cannot drift apart. Specialised in backend_messages.h.
template <typename Message> struct Fields;

} // namespace backend::wire
