// The CD grabbing window: scan a disc with the grabber, pick tracks, grab
// them. It binds its widgets to the grab loop, which holds every decision,
// and shows the loop's state (caption, lamp, greyed controls). Built once,
// hidden, and shown by the main window's Open CD button. UI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QTimer>
#include <QWidget>

#include "cdgrab/disc_names.h"
#include "cdgrab/disc_naming.h"
#include "cdgrab/disc_proof.h"
#include "cdgrab/grab_loop.h"
#include "settings/settings_pages.h"
#include "cdgrab/track_listing.h"
#include "widgets/qt_run_timer.h"
#include "widgets/qt_ui_thread.h"

namespace Ui {
class TFormCD;
}

namespace tonvik {

class DiscNamesPanel;

struct TFormCDParts {
  LiveSettings& settings;
  SessionControl& sessions;
  MessageBoxes& messages;
  EncodingList& encodingList;
  EncodingRun& encodingRun;
  // The settings dialog on a page, over the live records.
  std::function<void(int page)> showSettings;
};

class TFormCD : public QWidget, public GrabView, public ReleaseChooser {
  Q_OBJECT

public:
  explicit TFormCD(TFormCDParts parts, QWidget* parent = nullptr);
  ~TFormCD() override;

  // GrabView
  void ENABLEUI() override;
  void DISABLEUI() override;
  void setCaption(const std::string& caption) override;
  std::string baseName() const override;
  AfterGrab afterGrabMode() const override;
  bool allTracksChosen() const override;
  void discListed() override;
  std::vector<std::string> grabTags(int track) const override;
  EntryOutput trackOutput(int track) const override;
  void trackHandedOn(const std::string& mp3Path, const EntryOutput& output) override;
  int readOffset() const override;
  void trackGrabbed(int track, const std::string& file, const std::string& leechOutput) override;
  void grabRunEnded(const std::string& baseName, const std::string& switches, int readOffset) override;

  // ReleaseChooser: the release dialog, opened without a nested event loop.
  void chooseRelease(const std::vector<ReleaseMatch>& releases, std::function<void(int index)> chosen) override;

  // Asked by the encoding run through the main window: runs handed over
  // from here never ask to erase their input.
  bool autoEncodeSelected() const;

  // Set by the main window right after it shows this window; cleared by
  // Cancel. The main window runs Cancel when it closes with it set.
  bool WindowOpen() const { return windowOpen_; }
  void setWindowOpen(bool open) { windowOpen_ = open; }

  // The rows ListBox1 shows, with their selection; the grab loop fills
  // them, pictures of the window may too.
  TrackListing& listing() { return listing_; }
  // The names beside the listing, which the lookup fills and the user edits.
  DiscNames& names() { return names_; }
  const DiscNames& names() const { return names_; }
  DiscNamesPanel* namesPanel() const { return namesPanel_; }
  // The disc's AccurateRip and CTDB results and its rip log.
  const DiscProof& proof() const { return proof_; }
  DiscProof& proof() { return proof_; }

  // Hides the window; a query or grab run going on goes on.
  void ButtonCacelOnClick();

  void BitBtn1OnClick() { loop_.BitBtn1OnClick(); }
  void MenuItem1OnClick() { loop_.MenuItem1OnClick(); }
  void MenuItem2OnClick() { loop_.MenuItem2OnClick(); }
  void LeechScanTimerOnTimer() { loop_.LeechScanTimerOnTimer(); }
  void ButtonCloseOnClick() { loop_.ButtonCloseOnClick(); }
  void LeechGrabTimerOnTimer() { loop_.LeechGrabTimerOnTimer(); }
  void MenuItem10OnClick() { loop_.MenuItem10OnClick(); }
  void MenuItem11OnClick() { loop_.MenuItem11OnClick(); }
  void RadioButtonAllTracksOnClick() { loop_.RadioButtonAllTracksOnClick(); }
  void MenuItem6OnClick() { openSettings(kGeneralPage); }
  void MenuItem7OnClick() { openSettings(kLeechPage); }
  void MenuItem8OnClick() { openSettings(kPathsPage); }
  void MenuItem9OnClick() { openSettings(kAboutPage); }

protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The window manager's close is Cancel: the window only hides.
  void closeEvent(QCloseEvent* event) override;

private:
  void bindControls();
  void openSettings(int page) {
    if (parts_.showSettings) parts_.showSettings(page);
  }
  void setListBackground(const QColor& colour);
  // ListBox1 follows the listing: rows when they change, then selection.
  void showListing();
  // The user's selection in ListBox1 goes into the listing.
  void takeSelection();
  // The progress row: the grabbed track and its percentage while a grab
  // runs, an empty bar and no text otherwise.
  void showGrabProgress();

  std::unique_ptr<Ui::TFormCD> ui_;
  TFormCDParts parts_;
  TrackListing listing_;
  DiscNames names_;
  DiscNamesPanel* namesPanel_ = nullptr;
  QtUiThread lookupThread_;  // the lookup's word reaches the window through it
  DiscNaming naming_;
  DiscProof proof_;
  QtRunTimer LeechScanTimer_;
  QtRunTimer LeechGrabTimer_;
  GrabLoop loop_;
  QtUiThread uiThread_;
  int sessionListener_ = 0;  // the launcher's word on ended sessions
  bool windowOpen_ = false;
  bool showingListing_ = false;  // the selection changes are ours, not the user's
  QTimer progressRefresh_;  // runs from DISABLEUI to ENABLEUI
};

}  // namespace tonvik
