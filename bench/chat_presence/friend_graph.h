#pragma once

#include <cstdint>
#include <vector>

// Who follows whom among `players` players, by index: each follows `friends` others, drawn
// uniformly from a seeded generator, so a seed gives the same graph on every run. Following is
// one way, as the chat service's is; each player has `friends` followers on average.
class FriendGraph {
  public:
    // `friends` must be below `players`.
    FriendGraph(int players, int friends, std::uint64_t seed);

    int players() const { return int(followed_.size()); }
    const std::vector<int>& followedBy(int player) const { return followed_[std::size_t(player)]; }
    int followerCount(int player) const { return followers_[std::size_t(player)]; }

  private:
    std::vector<std::vector<int>> followed_;
    std::vector<int> followers_;
};
