// `torvelin --report-pdf RIDEFILE OUT.pdf [--drive N]`: the report card of a drive of a ride file,
// written without a window or a display. The ride file is run through the trace tool's session, as
// the replay runs it, so that each drive is judged as it was in the window.
#pragma once

#include <string>

struct TOptions;

// The exit status: 0 when the card is written, 2 for a ride file that cannot be read or has no
// such drive and for an output name that is no regular file, 1 when the card cannot be written (a
// full disk) or the sounds the form is created with are missing. Each said on standard error.
int RunReportCard(const TOptions& options, const std::string& soundBase, bool english);
