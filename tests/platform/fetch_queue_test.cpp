// The bound on requests over HTTP that the picture loader and the social connector share.
#include "platform/web/fetch_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace web {
namespace {

// Work here parks its Finished callback instead of calling it, so the test decides when each piece
// ends. Since running follows start order, running[1] ends work 2 and lets 3 start. That frees a
// waiting place, which is why 7 is accepted where 6 was refused.
TEST(FetchQueue, AFewRunTheRestWaitInOrderAndBeyondTheBoundAreRefused) {
    FetchQueue queue(2, 3);
    std::vector<int> started;
    std::vector<FetchQueue::Finished> running;
    const auto work = [&](int id) {
        return [&, id](FetchQueue::Finished finished) {
            started.push_back(id);
            running.push_back(std::move(finished));
        };
    };
    for (int id = 1; id <= 5; ++id)
        EXPECT_TRUE(queue.add(work(id))) << id;
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.add(work(6)));

    running[1]();
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.add(work(7)));
    running[0]();
    running[2]();
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4, 5}));
    running[3]();
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

TEST(FetchQueue, WorkThatEndsAtOnceLetsTheNextStart) {
    FetchQueue queue(1, 1);
    int done = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(queue.add([&](FetchQueue::Finished finished) {
            ++done;
            finished();
        }));
    EXPECT_EQ(done, 3);
}

} // namespace
} // namespace web
