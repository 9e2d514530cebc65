// The process-wide state of the crash report and its windows, in the reporter process.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "framework/http/http_transfer.h"

namespace Frost {

struct CrashReportState {
  // Where reports are sent; nothing in this program sets it, so no report is ever offered.
  std::string submitServer;
  bool submitAllowed = true;
  std::string headerText = "An unexpected error has occured!";
  std::string helpText = "Please help out by providing as much information as you can about this crash.";
  std::string connectionFailureText = "Failed to connect to server.";
  // "Exception at ssss:oooooooo" and the whole report.
  std::string errorTitle;
  std::string errorText;
  // What the user typed in the details window.
  std::string userText;
  std::string attachmentName;
  bool attach = false;
  // What the crashed process's application gave: whether it existed, and its part of the upload.
  bool applicationExists = false;
  std::string productName;
  std::string productVersion;
  std::map<std::string, std::string> fields;
  std::atomic<bool> exitFlag{false};
  // The report as stderr tells it should the reporter fault before its window has closed.
  std::string faultText;
  HTTPTransfer transfer;
};

CrashReportState& GetCrashReportState();

}  // namespace Frost
