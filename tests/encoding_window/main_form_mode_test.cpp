// The main window's Mode group under "MS RIFF input", through the real
// window under the offscreen platform with scripted sessions: what the
// group shows while the WAV header decides the channels, and the switches
// each job gets.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/encoding_window/main_form_fixture.h"

namespace tonvik {
namespace {

using namespace test;

class MainFormModeTest : public MainFormTest {
protected:
  void SetUp() override { storeSettings(); }
};

// "MS RIFF input" leaves the channels to the WAV header: the Mode group is
// greyed with neither mode shown as chosen, and unchecking the box brings
// back the mode chosen before. The switches are those the box gives: -wav
// and no -mod while it is checked, the mode's own after.
TEST_F(MainFormModeTest, MsRiffInputGreysTheModeWithNoneChosenAndUncheckingBringsTheChoiceBack) {
  struct Case {
    const char* mode;
    bool mono;
  };
  create();
  form->show();
  auto* stereo = find<QRadioButton>("RadioModeStereo");
  auto* mono = find<QRadioButton>("RadioModeMono");
  auto* riff = find<QCheckBox>("CheckBoxMSRIFF");
  // The switches of the next job, as a run hands them to the encoder.
  std::size_t runs = 0;
  const auto switchesOfARun = [&] {
    chosen = {QString::fromStdString(wav("song" + std::to_string(++runs) + ".wav"))};
    action("MenuItem1")->trigger();
    QTest::mouseClick(find<QPushButton>("BitBtnRun"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions.startCount() == runs && led(); }, 30000));
    const std::vector<std::string> args = sessions.last().command.args;
    sessions.finishLast("Thank you for using layer3, bye!\n\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !led(); }, 30000));
    return args;
  };
  const auto has = [](const std::vector<std::string>& args, const char* arg) {
    return std::find(args.begin(), args.end(), arg) != args.end();
  };
  for (const Case c : {Case{"RadioModeMono", true}, Case{"RadioModeStereo", false}}) {
    SCOPED_TRACE(c.mode);
    QTest::mouseClick(find<QRadioButton>(c.mode), Qt::LeftButton, {}, QPoint(6, 10));
    ASSERT_TRUE(find<QRadioButton>(c.mode)->isChecked());

    QTest::mouseClick(riff, Qt::LeftButton, {}, QPoint(6, 10));
    ASSERT_TRUE(riff->isChecked());
    EXPECT_FALSE(find<QWidget>("RadioGroupMode")->isEnabled());
    EXPECT_FALSE(stereo->isChecked());
    EXPECT_FALSE(mono->isChecked());
    const std::vector<std::string> asWav = switchesOfARun();
    EXPECT_TRUE(has(asWav, "-wav"));
    EXPECT_FALSE(has(asWav, "-mod"));
    EXPECT_FALSE(stereo->isChecked() || mono->isChecked()) << "a run's end shows a mode while the box is checked";
    EXPECT_FALSE(find<QWidget>("RadioGroupMode")->isEnabled());

    QTest::mouseClick(riff, Qt::LeftButton, {}, QPoint(6, 10));
    ASSERT_FALSE(riff->isChecked());
    EXPECT_TRUE(find<QWidget>("RadioGroupMode")->isEnabled());
    EXPECT_EQ(stereo->isChecked(), !c.mono);
    EXPECT_EQ(mono->isChecked(), c.mono);
    const std::vector<std::string> asRaw = switchesOfARun();
    EXPECT_FALSE(has(asRaw, "-wav"));
    EXPECT_EQ(has(asRaw, "-mod"), c.mono);
  }
}

}  // namespace
}  // namespace tonvik
