#include "qt/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <cstdio>
#include <exception>
#include <memory>

#include "cellform_version.h"
#include "io/atomic_file.h"
#include "io/same_file.h"
#include "qt/main_window.h"

namespace cellform::qt {

namespace {
void Configure(QCommandLineParser& parser) {
    parser.setApplicationDescription("Machine-part cell formation: the desktop window.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"log-file", "Save the log of each completed Start to PATH.", "PATH"});
    parser.addOption({"screenshot", "Open the window, save its image as a PNG file and exit.", "FILE"});
    parser.addPositionalArgument("MATRIX_FILE", "A matrix file to open at start-up.", "[MATRIX_FILE]");
}
}  // namespace

std::optional<int> AnswerHelpOrVersion(const QStringList& arguments) {
    QCommandLineParser parser;
    Configure(parser);
    // A command line with a fault still answers a request for help or the version, as the parser has
    // read every argument; the fault itself is reported when the window starts.
    parser.parse(arguments);
    QString text;
    // --help-all (added by Qt with --help) gets the same text: Qt's own options, such as -platform,
    // belong to the window's application, which is not made here.
    if (parser.isSet("help") || parser.isSet("help-all")) {
        text = parser.helpText();
    } else if (parser.isSet("version")) {
        text = QString("cellform %1\n").arg(kVersion);
    } else {
        return std::nullopt;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

bool HasDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform" || argument.startsWith("-platform=") ||
            argument.startsWith("--platform="))
            return true;
    }
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name)) return true;
    return false;
}

std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    Configure(parser);
    if (!parser.parse(arguments)) {
        error = parser.errorText() + "\n\n" + parser.helpText();
        return std::nullopt;
    }
    if (parser.positionalArguments().size() > 1) {
        error = "Give at most one matrix file.\n\n" + parser.helpText();
        return std::nullopt;
    }
    StartOptions options;
    options.logFile = parser.value("log-file");
    if (!options.logFile.isEmpty()) {
        // A FIFO or a device would make the save wait or be replaced: refused before any run.
        const std::string problem = SaveTargetProblem(QFile::encodeName(options.logFile).toStdString());
        if (!problem.empty()) {
            error = "--log-file '" + options.logFile + "': " + QString::fromStdString(problem);
            return std::nullopt;
        }
    }
    options.screenshot = parser.value("screenshot");
    if (!parser.positionalArguments().isEmpty()) options.matrixFile = parser.positionalArguments().first();
    // The log replaces its file after every Start: never the matrix file opened, nor the screenshot.
    if (!options.logFile.isEmpty()) {
        const std::string log = QFile::encodeName(options.logFile).toStdString();
        const auto clash = [&](const QString& path, const QString& name, const QString& why) {
            if (path.isEmpty() || !SameFile(log, QFile::encodeName(path).toStdString())) return false;
            error =
                "--log-file '" + options.logFile + "': the same file as " + name + " '" + path + "'; " + why;
            return true;
        };
        if (clash(options.matrixFile, "MATRIX_FILE", "the log would replace the matrix") ||
            clash(options.screenshot, "--screenshot", "one would replace the other"))
            return std::nullopt;
    }
    return options;
}

void ApplyStartOptions(MainWindow& window, const StartOptions& options) {
    if (!options.logFile.isEmpty())
        window.Form().logFilePath = QFile::encodeName(options.logFile).toStdString();
    window.Refresh();
    if (!options.matrixFile.isEmpty()) window.OpenMatrixFile(options.matrixFile);
}

bool SaveScreenshot(MainWindow& window, const QString& path) {
    return window.grab().save(path, "PNG");
}

int RunProgram(const QStringList& arguments) {
    QString error;
    const std::optional<StartOptions> options = ParseStartOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    try {
        MainWindow window;
        // The window's size, position and folders between sessions; a screenshot run leaves them alone.
        if (options->screenshot.isEmpty())
            window.UseSettings(std::make_unique<QSettings>("cellform", "cellform"));
        // A screenshot run has nobody to answer a dialog.
        if (!options->screenshot.isEmpty()) window.Dialogs().SetInteractive(false);
        ApplyStartOptions(window, *options);
        window.show();
        if (!options->screenshot.isEmpty()) {
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            if (!SaveScreenshot(window, options->screenshot)) {
                std::fprintf(stderr, "Cannot write %s\n", options->screenshot.toLocal8Bit().constData());
                return 1;
            }
            return 0;
        }
        return QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromStdString(e.what()));
        return 1;
    }
}

}  // namespace cellform::qt
