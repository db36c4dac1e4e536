// Asks libcdio for the optical drives and folds the names udev adds
// (/dev/cdrom, /dev/dvd) into the kernel's /dev/srN, so that one drive is
// offered once. libcdio's log stays silent meanwhile: a machine without a
// drive is normal, and its warnings must not reach Tonvik's terminal.
#include "base/optical_drives.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace tonvik {
namespace {

void ignoreLibraryMessage(cdio_log_level_t, const char[]) {}

// Silences libcdio for one call and gives the previous handler back.
class QuietLibraryLog {
public:
  QuietLibraryLog() : previous_(cdio_log_set_handler(ignoreLibraryMessage)) {}
  ~QuietLibraryLog() { cdio_log_set_handler(previous_); }
  QuietLibraryLog(const QuietLibraryLog&) = delete;
  QuietLibraryLog& operator=(const QuietLibraryLog&) = delete;

private:
  cdio_log_handler_t previous_;
};

struct DeviceListDeleter {
  void operator()(char** list) const { cdio_free_device_list(list); }
};
using DeviceList = std::unique_ptr<char*, DeviceListDeleter>;

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::vector<std::string> ListOpticalDrives() {
  DeviceList devices;
  {
    const QuietLibraryLog quiet;
    devices.reset(cdio_get_devices(DRIVER_DEVICE));
  }
  std::vector<std::string> drives;
  if (!devices) return drives;
  for (char** device = devices.get(); *device; ++device) {
    // A name that no longer resolves is a drive unplugged since the scan.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(*device, error);
    if (error) continue;
    if (!contains(drives, resolved.string())) drives.push_back(resolved.string());
  }
  return drives;
}

}  // namespace tonvik
