#pragma once
// Runs a long computation with the GIL released, on a thread of its own, while the calling thread
// checks for signals: Ctrl-C (or any handler that raises) sets the computation's cancel flag, waits
// for it to end and raises the handler's exception (KeyboardInterrupt).
#include <atomic>
#include <functional>

namespace cellform::python {

// How often the calling thread looks at pending signals, in milliseconds.
inline constexpr int kSignalPollMs = 20;

// Calls run(cancel) on a worker thread and returns when it has returned. Must be called with the GIL
// held. An exception thrown by run is thrown again here; a signal handler's exception is raised as
// pybind11::error_already_set after run has ended.
void RunInterruptibly(const std::function<void(const std::atomic<bool>& cancel)>& run);

}  // namespace cellform::python
