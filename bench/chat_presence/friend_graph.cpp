#include "friend_graph.h"

#include <algorithm>
#include <random>

FriendGraph::FriendGraph(int players, int friends, std::uint64_t seed)
    : followed_(std::size_t(players)), followers_(std::size_t(players), 0) {
    // The engine's output is fixed by the standard; a distribution's is not, so the draw is
    // done here.
    std::mt19937_64 draw(seed);
    for (int player = 0; player < players; ++player) {
        std::vector<int>& followed = followed_[std::size_t(player)];
        while (int(followed.size()) < friends) {
            const int other = int(draw() % std::uint64_t(players));
            if (other != player &&
                std::find(followed.begin(), followed.end(), other) == followed.end()) {
                followed.push_back(other);
                ++followers_[std::size_t(other)];
            }
        }
    }
}
