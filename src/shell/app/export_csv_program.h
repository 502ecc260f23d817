// `torvelin --export-csv OUT.csv`: the learners' record for the instructor, every learner of the
// data folder (--data-dir, else the user's) with every drive kept, one row a drive
// (shell/report/record_csv.h), written without a window or a display.
#pragma once

struct TOptions;

// The exit status: 0 when the record is written (a report file that cannot be read is skipped and
// named on standard error, the others are written), 2 for an output name that is no regular file
// (refused before anything is read), 1 when the record cannot be written (a full disk: what was
// there stays). Each said on standard error; where it went and what it holds on standard output.
int RunExportCsv(const TOptions& options, bool english);
