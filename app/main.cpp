// Tonvik's entry point: answers --help and --version, then builds the
// program (main window first, its settings start-up included, then the CD
// window hidden), shows the main window and runs until it closes. An
// exception from start-up or a handler ends it through the last resort.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "app/application_shell.h"
#include "app/tonvik_application.h"
#include "base/start_dir.h"
#include "settings/desktop_start_dir.h"
#include "widgets/qt_message_boxes.h"

namespace {

constexpr const char* kHelp =
    "Usage: tonvik [--desktop] [--help] [--version]\n"
    "\n"
    "Tonvik turns WAV files and audio-CD tracks into MP3 files with the encoder\n"
    "l3enc and the CD grabber leech, both installed beside it. Add files to the\n"
    "encoding list and press Run, or open the CD window to scan a disc (or a\n"
    "disc image chosen as the drive in the settings) and grab its tracks.\n"
    "\n"
    "Settings are kept in tonvik.ini in the directory Tonvik is started from;\n"
    "without one, the settings dialog opens first. The encoder's and the\n"
    "grabber's reports (stderr.tmp, LeechOut.tmp, LeechErr.tmp) go there too.\n"
    "The names of discs looked up are kept in ~/.cache/tonvik/ (XDG_CACHE_HOME).\n"
    "\n"
    "  --desktop  keep them in ~/.config/tonvik/ instead (XDG_CONFIG_HOME), as a\n"
    "             start from the desktop's menu does\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// Qt aborts with a long message when it finds no display; say it plainly.
bool haveDisplay() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's own options (-platform, -style, ...) are left to QApplication.
  bool fromDesktop = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--desktop") == 0) {
      fromDesktop = true;
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tonvik %s\n", TONVIK_VERSION);
      return 0;
    }
    if (std::strncmp(argv[i], "--", 2) == 0) {
      std::fprintf(stderr, "tonvik: unknown option %s\nTry 'tonvik --help'.\n", argv[i]);
      return 2;
    }
  }
  if (!haveDisplay()) {
    std::fputs("tonvik: there is no display to show the windows on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  if (fromDesktop) {
    // The menu starts programs wherever it likes (usually home): Tonvik's
    // files get a directory of their own, which then is the current one.
    const tonvik::DesktopStartDir desktop = tonvik::MakeDesktopStartDir();
    if (!desktop.error.empty() || ::chdir(desktop.dir.c_str()) != 0) {
      std::fprintf(stderr, "tonvik: %s\n", desktop.error.empty() ? "cannot enter the settings directory" : desktop.error.c_str());
      return 1;
    }
  }
  tonvik::TonvikApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tonvik"));
  QApplication::setApplicationVersion(QStringLiteral(TONVIK_VERSION));
  // Lets a Wayland dock match the windows to the menu entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tonvik.Tonvik"));
  // The main window ends the program when it closes; a first-run dialog
  // closing before any other window shows must not.
  QApplication::setQuitOnLastWindowClosed(false);

  // Boxes of its own: the shell's may be what failed, or not be there yet.
  tonvik::QtMessageBoxes lastResortBoxes;
  std::unique_ptr<tonvik::ApplicationShell> shell;
  app.setLastResort({&lastResortBoxes, [&shell] {
                       if (shell) shell->launcher().StopAllSessions();
                     }});
  return app.runGuarded([&shell] {
    tonvik::ShellOptions options;
    options.currentDir = tonvik::CurrentStartDir();
    options.places = tonvik::ProbeDefaultPlaces();
    shell = std::make_unique<tonvik::ApplicationShell>(std::move(options));
    shell->showMainWindow();
    return QApplication::exec();
  });
}
