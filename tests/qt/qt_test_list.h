#pragma once
// The test classes of the one Qt test program. Each test file defines its class and its factory with
// CELLFORM_QT_TEST; the program runs the class named on its command line (ctest starts one process
// per class, so each class has a fresh application as it would with a program of its own).
#include <QObject>
#include <memory>

#define CELLFORM_QT_TEST_CLASSES(X) \
    X(JobsTest)                     \
    X(LogKeptTest)                  \
    X(MainWindowTest)               \
    X(MatrixFilesTest)              \
    X(OptimizeTest)                 \
    X(PicturePngTest)               \
    X(ResultsWindowTest)            \
    X(RoutingWindowTest)            \
    X(StartTest)                    \
    X(StartWorkerTest)              \
    X(ThresholdSuggestionTest)      \
    X(WindowGrowthTest)

#define CELLFORM_QT_TEST_FACTORY_NAME(Class) Make##Class
#define CELLFORM_QT_TEST_DECLARE(Class) std::unique_ptr<QObject> CELLFORM_QT_TEST_FACTORY_NAME(Class)();
CELLFORM_QT_TEST_CLASSES(CELLFORM_QT_TEST_DECLARE)

// Defines the factory of a test class, in the file that defines the class.
#define CELLFORM_QT_TEST(Class)                                       \
    std::unique_ptr<QObject> CELLFORM_QT_TEST_FACTORY_NAME(Class)() { \
        return std::make_unique<Class>();                             \
    }
