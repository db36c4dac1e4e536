// The settings dialog's choosers shown with QFileDialog, over the dialog.
// Qt's own file dialog is used, not the desktop's, because only it lets the
// confirm button read "Set" as Tonvik's directory chooser always has. UI thread.
#pragma once

#include "settings/settings_choosers.h"

class QWidget;

namespace tonvik {

class SettingsFileDialogs : public SettingsChoosers {
public:
  explicit SettingsFileDialogs(QWidget* parent) : parent_(parent) {}

  std::optional<std::string> chooseDirectory(const std::string& title, const std::string& startIn) override;
  std::optional<std::string> chooseDiscImage(const std::string& startIn) override;

private:
  QWidget* parent_;
};

}  // namespace tonvik
