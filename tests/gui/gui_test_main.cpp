// Entry point of the window tests: one QApplication for the whole program
// (the platform comes from QT_QPA_PLATFORM, offscreen under CTest), then
// GoogleTest on the UI thread as the windows expect.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // CTest sets the platform per test; the listing of the tests at build
  // time runs without it, and there is no display there either.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // CTest runs each test once per set of fonts (tests/gui/CMakeLists.txt);
  // fontconfig reads the file when Qt first asks it, and children inherit it.
  static constexpr char kFonts[] = "--fontconfig-file=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kFonts, sizeof kFonts - 1) == 0) qputenv("FONTCONFIG_FILE", argv[i] + sizeof kFonts - 1);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
