// The settings dialog: a modal notebook of five pages ("General", "Leech",
// "Paths", "Discs", "About"; settings_pages.h) over working copies of the four stored records and
// the drives' read offsets, copied back only when the user accepts with
// "Save" (which also writes tonvik.ini and drive-offsets) or "Use Now". One window serves every opening, from start-up
// to exit; the decisions live in the core (track-bar rules, path texts, gap
// filling) and this class binds them to the widgets. UI thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QDialog>

#include "base/platform_places.h"
#include "settings/drive_offset_tools.h"
#include "settings/leech_track_bars.h"
#include "settings/settings_file.h"
#include "settings/settings_pages.h"
#include "settings/settings_startup.h"

namespace Ui {
class TSettingsForm;
}

namespace tonvik {

class MessageBoxes;
class SettingsChoosers;

// What the dialog reaches outside itself. Left empty, the choosers are Qt's
// file dialogs and the drives are libcdio's. The viewer is started by the
// window that owns the dialog, since starting programs is the sessions'
// work, above the settings; without one, "Leech Help" says it failed. The
// drive's name and offset come from that window too; without them the
// "Drive read offset" group says it cannot ask.
struct SettingsFormSeams {
  MessageBoxes* messages = nullptr;  // required
  SettingsChoosers* choosers = nullptr;
  std::function<int(const std::string& manualPath)> startHelpViewer;
  std::function<std::vector<std::string>()> listDrives;
  DriveOffsetTools driveOffsetTools;
};

class TSettingsForm : public QDialog, public FirstRunDialog {
  Q_OBJECT

public:
  // `live` gives the start directory for tonvik.ini and the records the
  // first-run opening edits; `places` fills empty paths on OK.
  TSettingsForm(LiveSettings& live, DefaultPlaces places, SettingsFormSeams seams, QWidget* parent = nullptr);
  ~TSettingsForm() override;

  // Opens the dialog modally on `page` over copies of the four records;
  // true when it closed with OK, and then the records hold what was
  // accepted. Otherwise they are untouched.
  bool ShowSettings(int page, TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, TDiscSet& disc);

  // FirstRunDialog: the start-up's opening, over the live records.
  void setOnlySaveCloses(bool onlySave) override;
  void ShowSettings(int page) override;

  // Writes the working copies to tonvik.ini in the start directory.
  IniWriteResult WRITEINI() const;

  void Button1OnClick();  // "Save"
  void Button7OnClick();  // "Use Now"
  void Button2OnClick();  // "Discard Changes"
  void Button3OnClick();  // "Default"
  void Button4OnClick();  // "Leech Help"
  void Button3PathOnClick();
  void Button5OnClick();
  void Button6OutPathOnClick();
  void Button7TempPathOnClick();
  void RadioMode1OnClick();
  void RadioMode2OnClick();
  void CheckBoxBeepOnClick();
  void CheckBoxLowPriorityOnClick();
  void SpinEncoderJobsOnChange(int jobs);
  void CheckBox1OnClick();
  void CheckBox2OnClick();
  void CheckBoxRawOutputOnClick();
  void DriveComboBox1OnChange(int index);
  void NotebookOnChange(int page);
  void CheckBoxLookUpOnlineOnClick();
  // A server field left (or Return pressed in it): taken when it is an
  // http:// or https:// address, else refused with a box and put back.
  void EditMusicBrainzServerOnExit() { ServerEditOnExit(DiscServer::MusicBrainz); }
  void EditGnuDbServerOnExit() { ServerEditOnExit(DiscServer::GnuDb); }
  void EditCoverArtServerOnExit() { ServerEditOnExit(DiscServer::CoverArt); }
  void EditContactOnChange();
  void EditNamePatternOnChange();
  void EditAccurateRipServerOnExit() { ServerEditOnExit(DiscServer::AccurateRip); }
  void EditCtdbServerOnExit() { ServerEditOnExit(DiscServer::Ctdb); }
  // The offset typed for the drive named above it.
  void SpinReadOffsetOnChange(int offset);
  // Asks for the offset at which the disc in the drive matches AccurateRip;
  // its answer sets the spin box, which "Save" then keeps.
  void ButtonFindOffsetOnClick();
  void TrackBar1OnChange(int position) { TrackBarOnChange(LeechBar::SpinUpDelay, position); }
  void TrackBar2OnChange(int position) { TrackBarOnChange(LeechBar::SectorBurst, position); }
  void TrackBar3OnChange(int position) { TrackBarOnChange(LeechBar::SectorRetry, position); }
  void TrackBar4OnChange(int position) { TrackBarOnChange(LeechBar::JitterSkew, position); }
  void TrackBar5OnChange(int position) { TrackBarOnChange(LeechBar::JitterMatch, position); }
  void TrackBar6OnChange(int position) { TrackBarOnChange(LeechBar::JitterRetry, position); }
  void TrackBar7OnChange(int position) { TrackBarOnChange(LeechBar::Buffer, position); }

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  struct WorkingCopies {
    TEncoderSet encoder;
    TEnvSet env;
    TLeechSet leech;
    TDiscSet disc;
    DriveOffsetTable offsets;
  };
  enum class DiscServer { MusicBrainz, GnuDb, CoverArt, AccurateRip, Ctdb };

  // The user moved a bar (its neighbours follow through the core's rules).
  void TrackBarOnChange(LeechBar bar, int position);
  void bindControls();
  void fillPage(int page);
  void fillGeneral();
  void fillLeech();
  void fillPaths();
  void fillDiscs();
  void showLookUpOnline();
  // The "Drive read offset" group for the drive the working copy names,
  // asking the grabber for its name once per opening.
  void showDriveOffset();
  // The working drive's name, when it is a drive with one (not an image).
  const DriveIdentity* namedDrive() const;
  // False when the field held no server address and was put back.
  bool ServerEditOnExit(DiscServer server);
  // Takes what the server fields show; false, after saying why, when one
  // is no server address (the dialog then stays open).
  bool takeServerEdits();
  void showTrackBars();
  void showDriveChoices();
  void showPathGaps();
  void warn(const std::vector<std::string>& messages);
  std::optional<std::string> chooseDirectory(const std::string& title, const std::string& current);

  std::unique_ptr<Ui::TSettingsForm> ui_;
  LiveSettings& live_;
  DefaultPlaces places_;
  SettingsFormSeams seams_;
  std::unique_ptr<SettingsChoosers> ownChoosers_;
  std::unique_ptr<WorkingCopies> working_;  // while the dialog is open
  LeechTrackBars bars_;
  std::vector<std::string> drivesFound_;
  bool onlySaveCloses_ = false;  // the first-run opening
  // Answers about drives, for this opening only: the next one asks again,
  // since another image may have taken a file's name. An answer from an
  // earlier opening, or for another drive, is dropped.
  int opening_ = 0;
  std::map<std::string, DriveIdentity> identities_;
  std::set<std::string> identifying_;
  std::optional<std::string> findingFor_;
  std::string findStatus_, findStatusFor_;  // the last search's line, and its drive
  // False once the dialog has gone, for answers still on their way.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tonvik
