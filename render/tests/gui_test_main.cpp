// gtest's main inside a Qt application on the offscreen platform, for the
// tests that paint text.

#include <QGuiApplication>

#include <gtest/gtest.h>

// Qt's offscreen platform leaves its screen objects behind at exit; what Qt
// allocates inside its own libraries is no leak of this project's. (Read by
// LeakSanitizer in the sanitizer build; unused otherwise.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Core.so\nleak:libQt5Gui.so\nleak:libqoffscreen.so\n";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
