/*
 * Runs a callback on a worker thread while the calling thread alternates between a timed wait and
 * a signal check. The flag done is shared under the mutex; failure is read only after the join.
 */
#include "interruptible_run.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace cellform::python {

namespace py = pybind11;

void RunInterruptibly(const std::function<void(const std::atomic<bool>& cancel)>& run) {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        std::thread worker([&] {
            try {
                run(cancel);
            } catch (...) {
                failure = std::current_exception();
            }
            // Setting done under the mutex keeps the notification from falling between the
            // waiter's test and its sleep.
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (finished.wait_for(lock, std::chrono::milliseconds(kSignalPollMs), [&] { return done; }))
                    break;
            }
            // The mutex is already released here, so the worker can finish while this thread waits
            // for the GIL.
            const py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                break;
            }
        }
        if (interrupted) cancel = true;
        // The worker uses this function's locals by reference, so it must end before either
        // exception leaves.
        worker.join();
    }
    if (interrupted) throw py::error_already_set();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace cellform::python
