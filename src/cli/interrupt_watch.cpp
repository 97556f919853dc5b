#include "cli/interrupt_watch.h"

#include "cli/commands.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

namespace cellform::cli {

namespace {

// The signal that tells the watching thread to end: one of the real-time signals, which nothing
// else sends to this program.
int StopSignal() {
    return SIGRTMIN;
}

// SIGINT and SIGTERM unless the program was started with them ignored (as a shell starts a
// program in the background, or nohup does), and the stop signal.
sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    sigaddset(&set, StopSignal());
    return set;
}

void WriteError(const std::string& text) {
    // Written whole with one call, so that it does not interleave with the run's own lines.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

InterruptWatch::InterruptWatch() : watched_(WatchedSignals()) {
    pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
    thread_ = std::thread([this] { Watch(); });
}

InterruptWatch::~InterruptWatch() {
    pthread_kill(thread_.native_handle(), StopSignal());
    thread_.join();
    // A signal that came while the program was ending is answered as it would have been without
    // the watch: the program ends with it.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void InterruptWatch::Watch() {
    for (;;) {
        int taken = 0;
        if (sigwait(&watched_, &taken) != 0) continue;
        if (taken == StopSignal()) return;
        if (signal_.load() != 0 || !taken_.load()) {
            // A second signal (the user wants the program gone now), or one that no run would read.
            WriteError(std::string("cellform-cli: ") + SignalName(taken) + ": ended at once\n");
            ::_exit(InterruptedExitCode(taken));
        }
        signal_.store(taken);
        flag_.store(true);
        WriteError(std::string("cellform-cli: ") + SignalName(taken) +
                   ": stopping with the best result so far (another signal ends at once)\n");
    }
}

const std::atomic<bool>* ExitStatus::Cancel() const {
    return interrupt != nullptr ? &interrupt->TakeFlag() : nullptr;
}

int InterruptedExitCode(int signal) {
    return 128 + signal;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal";
    }
}

}  // namespace cellform::cli
