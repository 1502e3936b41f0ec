// Background work leaves one result, taken on the owner's thread; a busy slot starts nothing more,
// and a slot dropped while its work runs neither waits nor crashes.

#include "vemo_sys/result_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace vemo_sys {
namespace {

using namespace std::chrono_literals;

// Polls take every millisecond until a result arrives or `limit` passes; nothing means the time
// ran out.
template <class T>
std::optional<T> take_within(ResultSlot<T>& slot, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (auto result = slot.take()) return result;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

TEST(ResultSlot, OneResultPerStartAndNoSecondStartWhileBusy) {
  ResultSlot<std::string> slot;
  EXPECT_FALSE(slot.busy());
  EXPECT_FALSE(slot.take());

  std::promise<void> release;
  auto gate = release.get_future().share();
  // The worker blocks on the shared future until release is set. That keeps the slot busy for the
  // checks below, so they cannot race the work.
  ASSERT_TRUE(slot.start([gate] {
    gate.wait();
    return std::string("first");
  }));
  EXPECT_TRUE(slot.busy());
  EXPECT_FALSE(slot.start([] { return std::string("second"); })) << "one piece of work at a time";
  EXPECT_FALSE(slot.take()) << "nothing before the work returns";

  release.set_value();
  EXPECT_EQ(take_within(slot, 5000ms), "first");
  EXPECT_FALSE(slot.busy());
  EXPECT_FALSE(slot.take()) << "a result is taken once";

  // A slot whose result has been taken accepts new work.
  ASSERT_TRUE(slot.start([] { return std::string("again"); }));
  EXPECT_EQ(take_within(slot, 5000ms), "again");
}

TEST(ResultSlot, TakeWaitingWaitsForRunningWorkOnly) {
  ResultSlot<int> slot;
  EXPECT_FALSE(slot.take_waiting(5000ms)) << "an idle slot answers at once";

  std::promise<void> release;
  ASSERT_TRUE(slot.start([gate = release.get_future().share()] {
    gate.wait();
    return 3;
  }));
  // The gate is still closed for these 10 ms, so this wait must run out empty.
  EXPECT_FALSE(slot.take_waiting(10ms)) << "work still running gives nothing when the wait runs out";
  EXPECT_TRUE(slot.busy());
  // Opens the gate 20 ms later, so the next take_waiting has to wait for the work to return.
  std::thread releaser([&release] {
    std::this_thread::sleep_for(20ms);
    release.set_value();
  });
  EXPECT_EQ(slot.take_waiting(5000ms), 3) << "the wait ends when the work returns";
  releaser.join();
  EXPECT_FALSE(slot.busy());
}

TEST(ResultSlot, DroppingABusySlotLeavesTheWorkToFinishAlone) {
  std::atomic<bool> finished{false};
  std::promise<void> release;
  {
    ResultSlot<int> slot;
    // The slot is destroyed while its worker is still blocked. The gate opens only after the scope
    // ends, so a destructor that waited for the work would hang here.
    ASSERT_TRUE(slot.start([gate = release.get_future().share(), &finished] {
      gate.wait();
      finished = true;
      return 7;
    }));
  }
  release.set_value();
  // Allows up to 5 s for the abandoned worker to finish on its own.
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!finished && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace vemo_sys
