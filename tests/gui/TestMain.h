#pragma once

#include "gui/TApplication.h"

#include <QTest>

// Handlers dispatch through the global application object, so window tests
// run under the program's own application class rather than QTEST_MAIN's.
#define SPORENI_TEST_MAIN(TestClass)            \
    int main(int argc, char* argv[])            \
    {                                           \
        TApplication application(argc, argv);   \
        TestClass test;                         \
        QTEST_SET_MAIN_SOURCE_PATH              \
        return QTest::qExec(&test, argc, argv); \
    }
