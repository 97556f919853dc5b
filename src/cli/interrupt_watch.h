#pragma once
// SIGINT and SIGTERM stop a run as Cancel does: the first sets a flag that the run reads, which then
// ends with the best result found so far; a second ends the program at once, as does the first when
// no run reads the flag. The signals are taken
// by a thread of their own (every other thread blocks them), so nothing runs in a signal handler.
#include <pthread.h>

#include <atomic>
#include <thread>

namespace cellform::cli {

class InterruptWatch {
  public:
    // Must be made before any other thread starts: the threads started later inherit the blocked
    // signals.
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Set by the first signal; a run given it as its cancel flag stops at its next check. Until a run
    // has taken it, a signal ends the program at once, as nothing would read the flag.
    const std::atomic<bool>& TakeFlag() {
        taken_.store(true);
        return flag_;
    }
    // The first signal taken (SIGINT or SIGTERM), or 0.
    int Signal() const { return signal_.load(); }

  private:
    void Watch();

    std::atomic<bool> flag_{false};
    std::atomic<bool> taken_{false};
    std::atomic<int> signal_{0};
    sigset_t watched_{};
    sigset_t previous_{};
    std::thread thread_;
};

// The exit status of a run ended by a signal, as shells report one: 128 + the signal's number.
int InterruptedExitCode(int signal);

// "SIGINT", "SIGTERM"
const char* SignalName(int signal);

}  // namespace cellform::cli
