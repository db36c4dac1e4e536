/*
 * Puts this machine's default places into paths left empty, never over a path already set; the
 * save variant builds on the other one.
 */
#include "settings/settings_gaps.h"

namespace tonvik {

void FillGapsForUseNow(TEncoderSet& encoder, TEnvSet& env, const DefaultPlaces& places) {
  if (encoder.EncoderPath.empty()) encoder.EncoderPath = places.encoderPath;
  if (env.OutPath.empty()) env.OutPath = places.musicDir;
}

void FillGapsForSave(TEncoderSet& encoder, TEnvSet& env, TLeechSet& leech, const DefaultPlaces& places) {
  FillGapsForUseNow(encoder, env, places);
  if (leech.TempPath.empty()) leech.TempPath = places.tempDir;
}

}  // namespace tonvik
