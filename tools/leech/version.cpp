/*
 * Builds leech's version line and listing titles from LEECH_VERSION and what the libraries report.
 */
#include "tools/leech/version.h"

#include <cdio/paranoia/paranoia.h>
#include <cdio/version.h>
#include <discid/discid.h>
#include <sndfile.h>

namespace leech {

std::string versionText() {
  char sndfileVersion[64] = "";
  // This query needs no open file, hence the null handle; the buffer starts empty, so it stays a
  // valid string if nothing is written.
  sf_command(nullptr, SFC_GET_LIB_VERSION, sndfileVersion, sizeof sndfileVersion);
  return std::string("leech ") + LEECH_VERSION + " (libcdio " + cdio_version_string +
         ", libcdio-paranoia " + cdio_paranoia_version() + ", " + discid_get_version_string() +
         ", " + sndfileVersion + ")";
}

std::string titleLine(const std::string& what, const std::string& drive) {
  return std::string("leech ") + LEECH_VERSION + " - " + what + " of " + drive;
}

}  // namespace leech
