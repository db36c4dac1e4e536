#include "tests/settings/settings_form_driver.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tonvik::test {

SettingsFormDriver::SettingsFormDriver() { make({}); }

SettingsFormDriver::SettingsFormDriver(WithDriveTools) {
  SettingsFormSeams seams;
  seams.driveOffsetTools.identify = [this](const std::string& drive, std::function<void(DriveIdentity)> answer) {
    identifyAsked.push_back(drive);
    identifyAnswers.push_back(std::move(answer));
  };
  seams.driveOffsetTools.find = [this](const std::string& drive, std::function<void(OffsetSearchResult)> answer) {
    findAsked.push_back(drive);
    findAnswers.push_back(std::move(answer));
  };
  make(std::move(seams));
}

void SettingsFormDriver::make(SettingsFormSeams seams) {
  live.StartDir = dir.path();
  seams.messages = &messages;
  seams.choosers = &choosers;
  seams.startHelpViewer = [this](const std::string& manual) {
    manualsOpened.push_back(manual);
    return viewerResult;
  };
  seams.listDrives = [this] { return drives; };
  form = std::make_unique<TSettingsForm>(live, TestPlaces(), seams);
}

SettingsFormDriver::~SettingsFormDriver() = default;

bool SettingsFormDriver::open(int page, const std::function<void()>& steps) {
  bool ranSteps = false;
  // Queued before ShowSettings, since nothing after that call runs until the dialog closes.
  QTimer::singleShot(0, form.get(), [&] {
    ranSteps = true;
    steps();
    if (form->isVisible()) {
      ADD_FAILURE() << "the steps left the dialog open";
      // Without this the modal loop would go on and the test would hang.
      form->reject();
    }
  });
  const bool accepted = form->ShowSettings(page, live.EncoderSet, live.EnvSet, live.LeechSet, live.DiscSet);
  EXPECT_TRUE(ranSteps);
  return accepted;
}

void SettingsFormDriver::click(const char* button) const {
  auto* widget = find<QPushButton>(button);
  ASSERT_TRUE(widget);
  ASSERT_TRUE(widget->isVisible()) << button << " is hidden";
  QTest::mouseClick(widget, Qt::LeftButton);
}

void SettingsFormDriver::toggle(const char* button) const {
  auto* widget = find<QAbstractButton>(button);
  ASSERT_TRUE(widget);
  // A wide check box answers only on its box and caption, not across the row.
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

std::string SettingsFormDriver::text(const char* lineEdit) const {
  return find<QLineEdit>(lineEdit)->text().toStdString();
}

void SettingsFormDriver::key(const char* trackBar, Qt::Key key) const {
  QTest::keyClick(find<QSlider>(trackBar), key);
}

}  // namespace tonvik::test
