// The settings dialog's drive tools as the program runs them: the drive's
// name from the grabber and "Find offset", on a thread of their own, one
// request after another, each answered on the UI thread. The grabber's
// path and the servers are the live settings' at the moment of asking.
// The application shell owns it for the program's life; its destructor
// stops what runs and waits for it. Made and called on the UI thread.
#pragma once

#include <atomic>
#include <memory>

#include "base/run_seams.h"
#include "metadata/lookup_worker.h"
#include "metadata/service_client.h"
#include "settings/drive_offset_tools.h"
#include "settings/settings_startup.h"

namespace tonvik {

class DriveOffsetWorker {
public:
  // `ui` must outlive this object or drop its posts once gone (as
  // QtUiThread's poster does); `live` must outlive it.
  DriveOffsetWorker(UiThread& ui, const LiveSettings& live);
  ~DriveOffsetWorker();
  DriveOffsetWorker(const DriveOffsetWorker&) = delete;
  DriveOffsetWorker& operator=(const DriveOffsetWorker&) = delete;

  DriveOffsetTools tools();

private:
  void identify(const std::string& drive, std::function<void(DriveIdentity)> answer);
  void find(const std::string& drive, std::function<void(OffsetSearchResult)> answer);

  UiThread& ui_;
  const LiveSettings& live_;
  // Read by the posts on the UI thread: false once this object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::atomic<bool> stopped_{false};
  // Worker thread: AccurateRip's polite client, kept from search to
  // search, made anew when the contact or the limits change.
  std::unique_ptr<ServiceClient> accurateRip_;
  LookupWorker worker_;  // last: joined first
};

}  // namespace tonvik
