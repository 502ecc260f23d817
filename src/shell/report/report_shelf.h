// The program's shelf for the drive log (ride/drive_log.h): the session's ride file, and each
// drive's report as a JSON file beside it (shell/report/report_file.h).
#pragma once

#include <string>

#include "ride/drive_log.h"
#include "shell/report/report_file.h"

class TRideSession;

class TSessionShelf : public IReportShelf {
 public:
  // nullptr: no session, and nothing is kept.
  explicit TSessionShelf(TRideSession* session) : session_(session) {}

  std::string RideFile() const override;
  bool HoldsDrive(int drive) override;
  std::string RideStopped() const override;
  std::string ReportPathFor(const std::string& rideFile, int drive) const override;
  bool Save(const TDriveRecord& record, std::string& error) override;

 private:
  TRideSession* session_;
};

// A drive of the log as the report files and the report's views hold it.
TSavedReport SavedReportOf(const TDriveRecord& record);
