/*
 * Draws a random delay for each message and turns it into an arrival time that never precedes the
 * sender's previous one.
 */
#include "platform/realtime/delivery_delay.h"

#include <algorithm>
#include <cmath>

namespace realtime_clients {

engine::Micros DeliveryDelay::dueFor(int sender, engine::Micros now) {
    const double seconds = std::max(0.0, random_.rangeReal(profile_.latency - profile_.jitter,
                                                           profile_.latency + profile_.jitter));
    const engine::Micros drawn = now + static_cast<engine::Micros>(std::llround(seconds * 1e6));
    engine::Micros& last = lastDue_[sender];
    // If the previous message is due at 1.20 s, one drawn for 1.15 s waits until 1.20 s.
    last = std::max(last, drawn);
    return last;
}

} // namespace realtime_clients
