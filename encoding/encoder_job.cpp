#include "encoding/encoder_job.h"

#include "encoding/switch_panel.h"
#include "outside/encoder_interface.h"
#include "outside/program_arguments.h"
#include "sessions/split_path.h"

namespace tonvik {

EncoderJob BuildEncoderJob(const std::string& entry, TEncoderSet& encoder, const TEnvSet& env,
                           const TRunParam& run, const std::string& startDir, int slot,
                           const EntryOutput& output) {
  const SplitPathResult split = SplitPath(entry);
  EncoderJob job;
  job.switches = GETSWITCHES(encoder, run);
  job.outputPath = Mp3PathOf(entry, output, env.OutPathSlashed);
  const std::string report = startDir + EncoderReportFileName(slot);
  job.reportPath = report;
  job.progressPath = startDir + EncoderProgressFileName(slot);
  // The input is the entry itself. Put back together from its parts it
  // would gain a dot when it has no extension, and "take1." is another
  // file than "take1" on Linux.
  job.command.program = encoder.EncoderPath;
  job.command.args = EncoderArguments(entry, job.outputPath, job.switches);
  // The picture is a path from outside: two argv elements, never words
  // split out of a text.
  std::string pictureText;
  if (!output.picture.empty()) {
    job.command.args.insert(job.command.args.end(), {kPictureOption, output.picture});
    pictureText = std::string(" ") + kPictureOption + " " + output.picture;
  }
  job.command.stderrFile = report;
  job.command.stdoutCopyFile = job.progressPath;
  job.command.text = "/C " + encoder.EncoderPath + " " + entry + " " + job.outputPath + job.switches + pictureText +
                     " 2>" + report;
  job.title = "Compressing file: " + split.name + "." + split.extension;
  return job;
}

}  // namespace tonvik
