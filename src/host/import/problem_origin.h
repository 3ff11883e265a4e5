// A problem the profile loader finds in an imported profile, told at the capture's line: the
// profile was never written, so its line numbers mean nothing to the user, while the capture's
// answer that made the field is what there is to look at.
#pragma once

#include "host/import/capture_file.h"
#include "host/profile/profile_problem.h"

namespace host::import {

// The capture entry behind the profile field (dos.version from [dos] version=, drives.C.* from
// free_C=, the clock from the BIOS date), or else the section the field's table comes from, or
// else the capture's first line; the problem keeps the profile's field and what is accepted.
ImportProblem capture_problem(const CaptureFile& capture, const ProfileProblem& problem);

}  // namespace host::import
