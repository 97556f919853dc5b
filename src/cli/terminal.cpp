/*
 * Messages go to stderr under the program's name, which keeps them out of results piped from
 * stdout.
 */
#include "cli/terminal.h"

#include <unistd.h>

#include <iostream>

namespace cellform::cli {

void PrintProblem(const std::string& text) {
    std::cerr << "cellform-cli: " << text << "\n";
}

bool ReportWritten(const std::optional<std::string>& problem) {
    if (problem) PrintProblem(*problem);
    return !problem;
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

}  // namespace cellform::cli
