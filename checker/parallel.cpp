#include "parallel.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace check {

namespace {

// The threads that help parallel_for, kept from one call to the next: what
// a thread holds for its runs (its sandbox server, with the namespaces and
// the root it built) is made once, not once a batch. One is made whenever a
// task finds none free, so calls made at once, or one inside another, never
// wait for each other's threads.
class Helpers {
public:
    static Helpers& all() {
        static Helpers helpers;
        return helpers;
    }

    void start(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (free_ < tasks_.size())
            threads_.emplace_back([this] { serve(); });
        else
            task_added_.notify_one();
    }

    ~Helpers() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        task_added_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++free_;
            task_added_.wait(lock, [&] { return ending_ || !tasks_.empty(); });
            --free_;
            if (tasks_.empty()) return;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable task_added_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    std::size_t free_ = 0;  // threads waiting for a task
    bool ending_ = false;
};

}  // namespace

void parallel_for(std::size_t count, int jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable helper_done;
    auto worker = [&] {
        for (std::size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error) error = std::current_exception();
            }
        }
    };
    int helpers = std::max(1, std::min<int>(jobs, static_cast<int>(count))) - 1;
    int helping = helpers;
    for (int t = 0; t < helpers; ++t)
        Helpers::all().start([&] {
            worker();
            std::lock_guard lock(mutex);
            if (--helping == 0) helper_done.notify_one();
        });
    worker();
    {
        std::unique_lock lock(mutex);
        helper_done.wait(lock, [&] { return helping == 0; });
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace check
