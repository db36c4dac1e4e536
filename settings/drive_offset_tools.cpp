#include "settings/drive_offset_tools.h"

namespace tonvik {

std::string DriveIdentityText(const DriveIdentity& identity) {
  if (identity.image) return "a disc image: offset 0";
  if (identity.vendor.empty() || identity.model.empty()) return identity.vendor + identity.model;
  return identity.vendor + " " + identity.model;
}

}  // namespace tonvik
