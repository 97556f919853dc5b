#pragma once
// The program's command line and start-up:
//   cellform [--log-file PATH] [--screenshot FILE] [MATRIX_FILE]
//   cellform --help | --version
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

// Answers --help and --version: prints the help or "cellform VERSION" on standard output and returns
// the exit status 0; returns nothing for a command line that asks for neither. It needs a
// QCoreApplication and no window system, so it can answer where no display can be opened.
std::optional<int> AnswerHelpOrVersion(const QStringList& arguments);

// Whether the window has somewhere to open: a platform named on the command line (-platform) or in
// QT_QPA_PLATFORM, or a display in DISPLAY or WAYLAND_DISPLAY. Without one the window's application
// would abort.
bool HasDisplay(int argc, char** argv);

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
