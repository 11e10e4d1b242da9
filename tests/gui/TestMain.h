#pragma once

#include "gui/TApplication.h"

#include <QTest>

// Handlers dispatch through the global application object, so window tests
// run under the program's own application class rather than QTEST_MAIN's,
// drawing text with the font engine the program chooses.
#define SPORENI_TEST_MAIN(TestClass)            \
    int main(int argc, char* argv[])            \
    {                                           \
        ChooseFontEngine();                     \
        TApplication application(argc, argv);   \
        TestClass test;                         \
        QTEST_SET_MAIN_SOURCE_PATH              \
        return QTest::qExec(&test, argc, argv); \
    }
