#include "parallel.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace check {

namespace {

// The threads that help parallel_for, kept from one call to the next: what
// a thread holds for its runs (its sandbox server, with the namespaces and
// the root it built) is made once, not once a batch. One is made whenever
// a call finds none free, so calls made at once, or one inside another's
// work, never wait for each other's threads.
class Helpers {
public:
    static Helpers& all() {
        static Helpers helpers;
        return helpers;
    }

    // Threads lent to one call, each running `work`.
    struct Loan {
        const std::function<void()>& work;
        int unfinished;
        std::condition_variable returned{};
    };

    void lend(Loan& loan) {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < loan.unfinished; ++i) {
            loans_.push_back(&loan);
            if (free_ < loans_.size())
                threads_.emplace_back([this] { serve(); });
            else
                loan_added_.notify_one();
        }
    }

    // Until every thread lent has run the work and is free again.
    void wait_for_return(Loan& loan) {
        std::unique_lock lock(mutex_);
        loan.returned.wait(lock, [&] { return loan.unfinished == 0; });
    }

    ~Helpers() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        loan_added_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        ++free_;
        for (;;) {
            loan_added_.wait(lock, [&] { return ending_ || !loans_.empty(); });
            if (loans_.empty()) return;
            Loan& loan = *loans_.front();
            loans_.pop_front();
            --free_;
            lock.unlock();
            loan.work();
            lock.lock();
            // Free before the loan ends: a call that follows finds it so.
            ++free_;
            if (--loan.unfinished == 0) loan.returned.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable loan_added_;
    std::deque<Loan*> loans_;  // one for each thread asked for and not yet running
    std::vector<std::thread> threads_;
    std::size_t free_ = 0;  // threads waiting for a loan
    bool ending_ = false;
};

}  // namespace

void parallel_for(std::size_t count, int jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex error_mutex;
    std::function<void()> worker = [&] {
        for (std::size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(error_mutex);
                if (!error) error = std::current_exception();
            }
        }
    };
    Helpers::Loan loan{.work = worker, .unfinished = std::max(1, std::min<int>(jobs, static_cast<int>(count))) - 1};
    Helpers::all().lend(loan);
    worker();
    Helpers::all().wait_for_return(loan);
    if (error) std::rethrow_exception(error);
}

}  // namespace check
