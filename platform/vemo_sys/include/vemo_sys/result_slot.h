#pragma once
// Work on a background thread that leaves exactly one result in its slot. The owner (the UI
// thread) starts it, polls with `take` whenever it likes, and never joins: the thread shares the
// slot's cell, so the owner may drop the slot while the work still runs and the result is then
// simply discarded.
//
//   Idle ──start──▶ Running ──work returns──▶ Ready ──take──▶ Idle

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vemo_sys {

template <class T>
class ResultSlot {
 public:
  // Runs `work` (a callable returning T, owning copies of everything it needs) on a new detached
  // thread. Answers false, starting nothing, while earlier work has not been taken yet.
  template <class Work>
  bool start(Work&& work) {
    if (cell_) return false;
    auto cell = std::make_shared<Cell>();
    cell_ = cell;
    std::thread([cell, work = std::forward<Work>(work)]() mutable {
      T result = work();
      {
        std::scoped_lock lock(cell->mutex);
        cell->result = std::move(result);
      }
      cell->done.notify_all();
    }).detach();
    return true;
  }

  // Started and not taken yet (running, or finished and waiting to be taken).
  bool busy() const { return cell_ != nullptr; }

  // The result once the work has finished, which empties the slot; none while it runs or when idle.
  std::optional<T> take() {
    if (!cell_) return std::nullopt;
    std::optional<T> result;
    {
      std::scoped_lock lock(cell_->mutex);
      result = std::move(cell_->result);
    }
    if (result) cell_.reset();
    return result;
  }

  // Like `take`, but waits up to `limit` for running work to finish first.
  template <class Rep, class Period>
  std::optional<T> take_waiting(std::chrono::duration<Rep, Period> limit) {
    if (!cell_) return std::nullopt;
    {
      std::unique_lock lock(cell_->mutex);
      cell_->done.wait_for(lock, limit, [&] { return cell_->result.has_value(); });
    }
    return take();
  }

 private:
  struct Cell {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<T> result;
  };
  std::shared_ptr<Cell> cell_;
};

}  // namespace vemo_sys
