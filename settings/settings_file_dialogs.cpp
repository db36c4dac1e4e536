/*
 * Builds a QFileDialog for a directory or for a disc image, runs it modally over the parent and
 * hands back the chosen path, or nothing after a cancel.
 */
#include "settings/settings_file_dialogs.h"

#include <QFileDialog>

namespace tonvik {
namespace {

std::optional<std::string> runDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // An accepted dialog with nothing selected counts as a cancel, so front() below has an element
  // to read and callers have one empty case to handle.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::optional<std::string> SettingsFileDialogs::chooseDirectory(const std::string& title, const std::string& startIn) {
  QFileDialog dialog(parent_, QString::fromStdString(title), QString::fromStdString(startIn));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Set"));
  return runDialog(dialog);
}

std::optional<std::string> SettingsFileDialogs::chooseDiscImage(const std::string& startIn) {
  QFileDialog dialog(parent_, QStringLiteral("Choose a disc image to read as the CD drive"),
                     QString::fromStdString(startIn), QStringLiteral("Disc images (*.cue *.toc *.nrg)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  return runDialog(dialog);
}

}  // namespace tonvik
