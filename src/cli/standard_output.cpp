/*
 * Collects what is printed to std::cout and writes it to descriptor 1, remembering the first
 * error. A full buffer, a flush, Finish and the destructor all go through Drain. Finish has to be
 * called before destruction, since the destructor cannot report a failure.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>

namespace cellform::cli {

StandardOutput::StandardOutput() {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    previous_ = std::cout.rdbuf(this);
}

StandardOutput::~StandardOutput() {
    Drain();
    std::cout.rdbuf(previous_);
}

bool StandardOutput::Drain() {
    const char* next = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
        const ssize_t n = ::write(STDOUT_FILENO, next, left);
        if (n < 0) {
            // A write interrupted by a signal is tried again; another error ends the loop and
            // blocks later writes.
            if (errno != EINTR) error_ = errno;
            continue;
        }
        next += n;
        left -= static_cast<std::size_t>(n);
    }
    // The buffer is emptied even after an error, dropping the unwritten rest, so overflow has room
    // again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

int StandardOutput::sync() {
    return Drain() ? 0 : -1;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::optional<std::string> StandardOutput::Finish() {
    std::cout.flush();
    if (Drain() && std::cout.good()) return std::nullopt;
    std::string text = "the standard output could not be written";
    if (error_ != 0) text += ": " + std::generic_category().message(error_);
    return text + "; the result printed is incomplete";
}

}  // namespace cellform::cli
