#pragma once
// What cellform-cli writes to its standard error.
#include <optional>
#include <string>

namespace cellform::cli {

// Writes "cellform-cli: " + text as one line to stderr: a warning, refused input, or the error that
// ended a run.
void PrintProblem(const std::string& text);

// Prints the problem that kept a result file from being written, if there was one; true when there
// was none.
bool ReportWritten(const std::optional<std::string>& problem);

bool StderrIsTerminal();

}  // namespace cellform::cli
