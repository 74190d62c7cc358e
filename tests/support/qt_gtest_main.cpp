// GoogleTest entry for tests that need a Qt event loop on the main thread:
// one application object for the whole run, as a Qt program has. Built
// twice: with BRINDEX_TEST_WIDGETS for suites that show widgets.

#if defined(BRINDEX_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
