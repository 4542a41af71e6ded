#pragma once
// The offscreen application of the remittance widget tests.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/data/TestDatabase.h"  // PrintTo for QString in failure messages

namespace remtest {

// Creates the QApplication once (offscreen unless QT_QPA_PLATFORM says
// otherwise), before the fixture's widgets.
class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_remittance";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
};

}  // namespace remtest
