// The Qt test program: `cellform_qt_tests CLASS [QTest options]` runs one test class, with no class
// every class in turn. The application is set up as QTEST_MAIN sets it up for a widget test.
#include <QApplication>
#include <QTest>
#include <cstring>
#include <iterator>
#include <vector>

#include "qt_test_list.h"

namespace {

struct TestClass {
    const char* name;
    std::unique_ptr<QObject> (*make)();
};

#define CELLFORM_QT_TEST_ENTRY(Class) TestClass{#Class, &CELLFORM_QT_TEST_FACTORY_NAME(Class)},
constexpr TestClass kTestClasses[] = {CELLFORM_QT_TEST_CLASSES(CELLFORM_QT_TEST_ENTRY)};

int Run(const TestClass& test, int argc, char** argv) {
    std::unique_ptr<QObject> object = test.make();
    return QTest::qExec(object.get(), argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 1 && argv[1][0] != '-') {
        for (const TestClass& test : kTestClasses) {
            if (std::strcmp(test.name, argv[1]) != 0) continue;
            // QTest reads its own options after the program name: the class name is left out.
            std::vector<char*> args{argv[0]};
            args.insert(args.end(), argv + 2, argv + argc);
            return Run(test, static_cast<int>(args.size()), args.data());
        }
        qCritical("no Qt test class named %s", argv[1]);
        return 2;
    }
    int failed = 0;
    for (const TestClass& test : kTestClasses)
        failed += Run(test, argc, argv);
    return failed;
}
