// The CD window's popup menu (where a right click opens it, its items, the
// settings pages they open), the names assistive technology reads, and the
// arrangement of the controls at the system's fonts.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "settings/settings_pages.h"
#include "tests/cdgrab_window/cd_window_fixture.h"

namespace tonvik {
namespace {

class CdWindowMenu : public test::CdWindow {
protected:
  QMenu* menu() const { return find<QMenu>("LeechPopupMenu"); }
  // A right click where the user would make it, as the platform reports
  // it to the widget under the mouse; true when the menu opened.
  bool rightClickOpensMenu(QWidget* target, QPoint at) const {
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &rightClick);
    const bool opened = QTest::qWaitFor([&] { return menu()->isVisible(); }, 5000);
    menu()->hide();
    return opened;
  }
};

// "MenuItem4 Settings [MenuItem6 General, ...]": names, captions, nesting.
std::string describe(const QMenu* menu) {
  std::string text;
  for (const QAction* item : menu->actions()) {
    if (!text.empty()) text += ", ";
    if (const QMenu* sub = item->menu()) {
      text += sub->objectName().toStdString() + " " + sub->title().toStdString() + "[" + describe(sub) + "]";
    } else {
      text += item->objectName().toStdString() + " " + (item->isSeparator() ? "-" : item->text().toStdString());
    }
  }
  return text;
}

TEST_F(CdWindowMenu, RightClickAnywhereOpensTheMenuAlsoOnTheGreyedListWhileBusy) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(describe(menu()),
            "MenuItem1 CD-ROM Drive Info, MenuItem2 CD Disc Info, MenuItem3 -, "
            "MenuItem4 Settings [MenuItem6 General, MenuItem7 Leech, MenuItem8 Paths, MenuItem9 About], "
            "MenuItem5 Stop Leeching[MenuItem10 Now, MenuItem11 On Track Done]");

  const struct {
    const char* target;
    QPoint at;
  } places[] = {
      {"ListBox1", {300, 100}}, {"RadioButtonJustGrab", {30, 10}}, {"EditBaseName", {20, 11}},
      {"Label1", {10, 11}},     {"LedCD", {7, 7}},                 {"TFormCD", {365, 243}},
  };
  for (const auto& place : places) {
    QWidget* target = place.target == std::string("TFormCD") ? &form : find(place.target);
    if (target == list()) target = list()->viewport();
    EXPECT_TRUE(rightClickOpensMenu(target, place.at)) << place.target;
  }

  // While busy the list is disabled, and the stop commands are what the
  // menu is wanted for.
  click("BitBtn1");
  EXPECT_TRUE(rightClickOpensMenu(list()->viewport(), {300, 100}));
  EXPECT_TRUE(action("MenuItem10")->isEnabled());
  untilIdle();
}

TEST_F(CdWindowMenu, SettingsItemsOpenTheDialogOnTheirPages) {
  for (const char* item : {"MenuItem6", "MenuItem7", "MenuItem8", "MenuItem9"}) action(item)->trigger();
  EXPECT_EQ(settingsPages, (std::vector<int>{kGeneralPage, kLeechPage, kPathsPage, kAboutPage}));
}

TEST_F(CdWindowMenu, EveryControlHasTheNameItIsReadBy) {
  const struct {
    const char* control;
    const char* name;
  } controls[] = {
      {"ListBox1", "Disc listing"},
      {"GroupBox2", "After grabbing"},
      {"RadioButtonAddToList", "Add To Encoding List"},
      {"RadioButtonAutoEncode", "AutoEncode"},
      {"RadioButtonJustGrab", "Just Grab"},
      {"GroupBox1", "Tracks to grab"},
      {"RadioButtonAllTracks", "All Tracks"},
      {"RadioButtonSelectedTracks", "Selected Tracks"},
      {"ButtonCacel", "Cancel"},
      {"Label1", "Base name:"},
      {"EditBaseName", "Base name:"},
      {"BitBtn1", "Scan"},
      {"LedCD", "LedCD"},
      {"BitBtnLeech", "Leech"},
      {"LabelGrabTrack", "Grabbed track"},
      {"ProgressGrab", "Grab progress"},
  };
  for (const auto& c : controls) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(find(c.control));
    ASSERT_TRUE(accessible) << c.control;
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), c.name) << c.control;
  }
  // The window itself is announced as a window, by its caption.
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "CD Leeching");
  EXPECT_EQ(find("RadioButtonAllTracks")->toolTip(), "Grab All Tracks? Requires A LOT of disk space!!!");
  EXPECT_EQ(find("RadioButtonSelectedTracks")->toolTip(), "Grabs Selected tracks");
}

TEST_F(CdWindowMenu, ControlsFitTheirCaptionsAndNeitherOverlapNorLeaveTheWindow) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.size(), QSize(1190, 323));
  for (QWidget* parent : {static_cast<QWidget*>(&form), find("GroupBox1"), find("GroupBox2")}) {
    const QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
      if (control->isWindow()) continue;  // the popup menus
      const std::string name = control->objectName().toStdString();
      EXPECT_TRUE(parent->rect().contains(control->geometry())) << name;
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)) {
        EXPECT_LE(control->sizeHint().width(), control->width()) << name << " cuts its caption";
        EXPECT_LE(control->sizeHint().height(), control->height()) << name << " cuts its caption";
      }
      for (QWidget* other : controls) {
        if (other == control || other->isWindow()) continue;
        EXPECT_FALSE(control->geometry().intersects(other->geometry()))
            << name << " overlaps " << other->objectName().toStdString();
      }
    }
  }
  // The list on top, the choices under it, the buttons, and the progress
  // row along the bottom edge.
  EXPECT_LT(find("ListBox1")->geometry().bottom(), find("GroupBox2")->geometry().top());
  EXPECT_LT(find("GroupBox2")->geometry().bottom(), find("BitBtn1")->geometry().top());
  EXPECT_GE(find("BitBtn1")->geometry().bottom(), 290);
  for (const char* row : {"LabelGrabTrack", "ProgressGrab"}) {
    EXPECT_LT(find("BitBtn1")->geometry().bottom(), find(row)->geometry().top()) << row;
    EXPECT_GE(find(row)->geometry().bottom(), 314) << row;
  }
}

}  // namespace
}  // namespace tonvik
