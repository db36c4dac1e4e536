// The encoding subsystem in one include: the switch panel, the encoder's
// command line, the encoding list and the encoding run.
#pragma once

#include "base/run_seams.h"
#include "encoding/encoder_job.h"
#include "encoding/encoding_list.h"
#include "encoding/encoding_run.h"
#include "encoding/list_editing.h"
#include "encoding/shared_mp3.h"
#include "encoding/switch_panel.h"
