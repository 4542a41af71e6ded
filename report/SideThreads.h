#pragma once
// Threads of the process that help the report module's long jobs (the pages
// of a long PDF, the QR codes of a long report) while the calling thread
// goes on with its own share. They are made when first needed, at most one
// fewer than the processors the process may run on, and kept for the life of
// the process, sleeping between jobs: what they keep per thread (tables of
// glyphs, compression state) serves every later job.
#include <functional>
#include <memory>

namespace report {

// The processors the process may run on (its affinity mask: a taskset, a
// container's limit), not the machine's; at least 1.
int ProcessCores();

// `work` run on up to `sideThreads` side threads at once, beside the caller.
// Each copy of `work` takes its share of a job from what the caller and the
// other copies have not taken yet, so a copy that starts late (every side
// thread busy with another job) finds less or nothing to do; Wait() closes
// the job: a copy that has not started by then never does, and Wait returns
// once the copies that started have ended. Where no thread can be made the
// caller simply does all the work itself.
//
// `work` must not throw: it keeps its own failures for the caller.
class TSideWork {
 public:
  TSideWork(int sideThreads, std::function<void()> work);
  ~TSideWork() { Wait(); }
  TSideWork(const TSideWork&) = delete;
  TSideWork& operator=(const TSideWork&) = delete;

  void Wait();

  struct TJob;

 private:
  std::shared_ptr<TJob> job_;
};

}  // namespace report
