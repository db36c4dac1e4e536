// The CD grabbing subsystem in one include: the grabber's requests and
// output, the track listing and the grab loop.
#pragma once

#include "cdgrab/grab_loop.h"
#include "cdgrab/leech_commands.h"
#include "cdgrab/leech_output.h"
#include "cdgrab/track_listing.h"
