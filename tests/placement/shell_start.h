// The application shell as the program builds it, over a start directory
// with a tonvik.ini already in it (no first-run dialog), the real Qt
// message boxes unless a test brings its own. UI thread.
#pragma once

#include <memory>

#include "app/application_shell.h"
#include "tests/temp_dir.h"

namespace tonvik::test {

std::unique_ptr<ApplicationShell> StartShell(const TempDir& dir, MessageBoxes* messages = nullptr);

}  // namespace tonvik::test
