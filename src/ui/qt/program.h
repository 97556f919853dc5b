#pragma once
// The program's command line and start-up:
//   cellform [--log-file PATH] [--screenshot FILE] [MATRIX_FILE]
#include <QString>
#include <QStringList>
#include <optional>

namespace cellform::qt {

class MainWindow;

struct StartOptions {
    QString logFile;     // where a completed Start saves its log; empty keeps the default
    QString screenshot;  // save the opened window as a PNG image and end
    QString matrixFile;  // open this matrix file at start-up
};

// Parses the arguments (the program name first). On a usage error returns nothing and sets
// `error` to the message with the usage.
std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString& error);

// Applies the options that shape the window's state: the log path and the matrix file.
void ApplyStartOptions(MainWindow& window, const StartOptions& options);

// Saves the window's image; returns false when the file cannot be written.
bool SaveScreenshot(MainWindow& window, const QString& path);

// Runs the program: parses, opens the window and handles its events until it closes. Returns the
// exit status.
int RunProgram(const QStringList& arguments);

}  // namespace cellform::qt
