#include "proof/drive_offset_worker.h"

#include "metadata/disc_cache.h"
#include "proof/drive_identity.h"
#include "proof/offset_finder.h"
#include "settings/chosen_paths.h"

namespace tonvik {
namespace {

OffsetFinderSettings finderSettings(const LiveSettings& live, const std::string& drive) {
  OffsetFinderSettings settings;
  settings.leechProgram = live.LeechSet.LeechPath + kLeechProgram;
  settings.drive = drive;
  settings.proof.online = live.DiscSet.LookUpOnline;
  settings.proof.accurateRipServer = live.DiscSet.AccurateRipServer;
  settings.proof.ctdbServer = live.DiscSet.CtdbServer;
  settings.proof.contact = live.DiscSet.Contact;
  settings.proof.cacheDir = DefaultCacheDirectory();
  return settings;
}

bool sameRules(const ServiceRules& a, const ServiceRules& b) {
  return a.userAgent == b.userAgent && a.limits == b.limits;
}

}  // namespace

DriveOffsetWorker::DriveOffsetWorker(UiThread& ui, const LiveSettings& live) : ui_(ui), live_(live) {}

DriveOffsetWorker::~DriveOffsetWorker() {
  *alive_ = false;
  stopped_ = true;
}

DriveOffsetTools DriveOffsetWorker::tools() {
  DriveOffsetTools tools;
  tools.identify = [this](const std::string& drive, std::function<void(DriveIdentity)> answer) {
    identify(drive, std::move(answer));
  };
  tools.find = [this](const std::string& drive, std::function<void(OffsetSearchResult)> answer) {
    find(drive, std::move(answer));
  };
  return tools;
}

void DriveOffsetWorker::identify(const std::string& drive, std::function<void(DriveIdentity)> answer) {
  const std::string leech = live_.LeechSet.LeechPath + kLeechProgram;
  worker_.post([this, leech, drive, answer = std::move(answer)] {
    DriveIdentity identity = IdentifyDrive(leech, drive, stopped_);
    ui_.post([alive = alive_, answer, identity = std::move(identity)] {
      if (*alive) answer(identity);
    });
  });
}

void DriveOffsetWorker::find(const std::string& drive, std::function<void(OffsetSearchResult)> answer) {
  worker_.post([this, settings = finderSettings(live_, drive), answer = std::move(answer)] {
    const ServiceRules rules = AccurateRipRules(settings.proof);
    if (!accurateRip_ || !sameRules(accurateRip_->rules(), rules)) accurateRip_ = std::make_unique<ServiceClient>(rules);
    const AccurateRipFetcher fetch = [&](const DiscFacts& facts, const std::atomic<bool>& stopped) {
      return FetchAccurateRip(*accurateRip_, settings.proof, facts, stopped);
    };
    OffsetSearchResult result = FindDriveOffset(settings, fetch, stopped_);
    ui_.post([alive = alive_, answer, result = std::move(result)] {
      if (*alive) answer(result);
    });
  });
}

}  // namespace tonvik
