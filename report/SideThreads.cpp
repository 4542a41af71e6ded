#include "report/SideThreads.h"

#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace report {

struct TSideWork::TJob {
  std::function<void()> work;
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
  bool closed = false;
};

namespace {

// The side threads and the copies of jobs waiting for one. Never destroyed:
// its threads sleep in it until the process ends.
class TSideThreads {
 public:
  void Add(const std::shared_ptr<TSideWork::TJob>& job, int copies) {
    std::lock_guard lock(mutex_);
    // Copies of closed jobs left behind (no thread was free for them) go.
    std::erase_if(waiting_, [](const std::shared_ptr<TSideWork::TJob>& j) {
      std::lock_guard jobLock(j->mutex);
      return j->closed;
    });
    for (int k = 0; k < copies; ++k) waiting_.push_back(job);
    const int most = std::min(ProcessCores() - 1, kMost);
    while (threads_ < most && idle_ < static_cast<int>(waiting_.size())) {
      try {
        std::thread(&TSideThreads::Run, this).detach();
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
      ++threads_;
      ++idle_;
    }
    wake_.notify_all();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !waiting_.empty(); });
      std::shared_ptr<TSideWork::TJob> job = std::move(waiting_.front());
      waiting_.pop_front();
      --idle_;
      lock.unlock();
      bool run;
      {
        std::lock_guard jobLock(job->mutex);
        run = !job->closed;
        if (run) ++job->running;
      }
      if (run) {
        try {
          job->work();
        } catch (...) {
          // The work keeps its own failures; nothing may end this thread.
        }
        std::lock_guard jobLock(job->mutex);
        if (--job->running == 0) job->ended.notify_all();
      }
      job.reset();
      lock.lock();
      ++idle_;
    }
  }

  static constexpr int kMost = 7;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<TSideWork::TJob>> waiting_;
  int threads_ = 0;
  int idle_ = 0;
};

TSideThreads& SideThreads() {
  static TSideThreads* const threads = new TSideThreads;
  return *threads;
}

}  // namespace

int ProcessCores() { return std::max(1, QThread::idealThreadCount()); }

TSideWork::TSideWork(int sideThreads, std::function<void()> work) : job_(std::make_shared<TJob>()) {
  job_->work = std::move(work);
  if (sideThreads <= 0) return;
  try {
    SideThreads().Add(job_, sideThreads);
  } catch (...) {
    // Fewer copies were queued (no memory for more): the job stays open
    // for those, and the caller does the rest itself.
  }
}

void TSideWork::Wait() {
  if (!job_) return;
  std::unique_lock lock(job_->mutex);
  job_->closed = true;
  job_->ended.wait(lock, [this] { return job_->running == 0; });
}

}  // namespace report
