#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

// IO contexts each run by one thread, until stop(): a load benchmark's clients, each on one.
class IoThreads {
  public:
    explicit IoThreads(int count);
    IoThreads(const IoThreads&) = delete;
    IoThreads& operator=(const IoThreads&) = delete;
    ~IoThreads() { stop(); }

    std::size_t size() const { return contexts_.size(); }
    boost::asio::io_context& operator[](std::size_t i) { return *contexts_[i]; }

    void stop();

  private:
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
};
