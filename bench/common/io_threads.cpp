/*
 * Runs each IO context on its own thread, with a work guard that keeps run() from returning while
 * there is nothing to do.
 */
#include "io_threads.h"

IoThreads::IoThreads(int count) {
    for (int i = 0; i < count; ++i) {
        contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
        guards_.emplace_back(contexts_.back()->get_executor());
    }
    for (const auto& context : contexts_)
        threads_.emplace_back([io = context.get()] { io->run(); });
}

void IoThreads::stop() {
    guards_.clear();
    for (const auto& context : contexts_)
        context->stop();
    for (std::thread& thread : threads_)
        thread.join();
    // Lets stop() run again from the destructor without joining a thread twice.
    threads_.clear();
}
