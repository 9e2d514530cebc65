// The crash windows' rules and the upload: button layout, waiting text, progress steps, the
// multipart request byte for byte, and the whole dialogue against a server on 127.0.0.1.
#include "framework/crash/crash_windows.h"

#include <gtest/gtest.h>

#include "framework/crash/crash_report_state.h"
#include "framework/http/http_transfer.h"
#include "framework/http/loopback_server.h"
#include "support/scoped_env.h"
#include "support/wait_for.h"

namespace {

using namespace Frost;

// The two layouts share the right edge at 392: alone, Close starts at 8 and is 384 wide; beside
// Send it starts at 204 and is 188 wide. The flag passed as true cannot bring up Send while the
// state names no server.
TEST(CrashWindows, SendReportAppearsOnlyWithAServerAndIsEnabledOnlyWithTheApplication) {
  CrashReportState state;
  CrashButtonLayout layout = CrashWindowButtons(state, true);
  EXPECT_FALSE(layout.sendVisible);
  EXPECT_EQ(layout.closeX, 8);
  EXPECT_EQ(layout.closeWidth, 384);
  state.submitServer = "reports.test";
  layout = CrashWindowButtons(state, false);
  EXPECT_TRUE(layout.sendVisible);
  EXPECT_FALSE(layout.sendEnabled);
  EXPECT_EQ(layout.closeX, 204);
  EXPECT_EQ(layout.closeWidth, 188);
  EXPECT_TRUE(CrashWindowButtons(state, true).sendEnabled);
}

// The tick number wraps after ten texts: 9 gives nine dots, 10 starts again with none and 13 gives
// three.
TEST(CrashWindows, WaitingTextCyclesAndProgressFollowsTheResult) {
  EXPECT_EQ(WaitingText(0), "Please Wait");
  EXPECT_EQ(WaitingText(9), "Please Wait . . . . . . . . .");
  EXPECT_EQ(WaitingText(10), "Please Wait");
  EXPECT_EQ(WaitingText(13), "Please Wait . . .");
  // Indexed by the transfer's result, 0 to 9, so the order of the entries is the check itself: 0
  // and 5 end the dialogue, 1 and 2 keep it waiting, and the other six ask whether to retry. A new
  // result code needs its entry here and a higher loop limit.
  const ProgressStep steps[] = {ProgressStep::kExit,     ProgressStep::kWait,     ProgressStep::kWait,
                                ProgressStep::kAskRetry, ProgressStep::kAskRetry, ProgressStep::kExit,
                                ProgressStep::kAskRetry, ProgressStep::kAskRetry, ProgressStep::kAskRetry,
                                ProgressStep::kAskRetry};
  for (int result = 0; result <= 9; ++result) EXPECT_EQ(ProgressForResult(result), steps[result]) << result;
}

TEST(CrashWindows, RequestIsBuiltByteForByte) {
  SubmitReportParts parts;
  parts.hostHeader = "reports.test:8080";
  // Given as b then a, yet the expected body has a before b: the fields go out ordered by name,
  // ahead of the fixed parts.
  parts.fields = {{"b", "2"}, {"a", "1"}};
  parts.product = "Kivra";
  parts.version = "1.0";
  parts.userText = "it broke";
  parts.errorTitle = "Exception at 0002:00000B55";
  parts.errorText = "report\r\n";
  parts.attach = true;
  // The length is passed because the data begins with a zero byte; without it the string would end
  // up empty. The line end inside the data must come through unchanged.
  parts.attachment = std::string("\0\r\n\x01", 4);
  std::string request;
  ASSERT_TRUE(BuildSubmitRequest(parts, &request));
  // The header carries the boundary as it stands here. In the body each delimiter puts two more
  // dashes in front of it, and the closing one two behind it as well.
  const std::string b = "---------------------------7d3e1f30eec";
  auto part = [&](const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  const std::string body = part("a", "1") + part("b", "2") + part("prod", "Kivra") + part("version", "1.0") +
                           part("usertext", "it broke") + part("errortitle", "Exception at 0002:00000B55") +
                           part("errortext", "report\r\n") + "--" + b +
                           "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"jolvex.dmo\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\n" +
                           std::string("\0\r\n\x01", 4) + "\r\n--" + b + "--\r\n";
  // Content-Length counts the body alone, from the first delimiter through the line end after the
  // closing one.
  EXPECT_EQ(request, "POST /error_report.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
                         "\r\nUser-Agent: Mozilla/4.0 (compatible; vostrelin)\r\nHost: reports.test:8080\r\n"
                         "Content-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  // A value that holds the boundary is refused.
  parts.userText = "see " + b;
  // A marker value: a refused build must leave the caller's string as it was, not empty or half
  // written.
  request = "untouched";
  EXPECT_FALSE(BuildSubmitRequest(parts, &request));
  EXPECT_EQ(request, "untouched");
}

// Sends the report, types a text, and aborts or answers the retry question as told.
class ScriptedUi : public CrashWindowUi {
 public:
  bool abort = false;
  int retryQuestions = 0;
  // True stands for "Send Report", false for "Close Now", so the script sends exactly when the
  // layout lets the button be pressed.
  bool ShowReportWindow(const std::string& caption, const std::string& header, const std::string&,
                        const CrashButtonLayout& layout) override {
    EXPECT_EQ(caption, "Fatal Error!");
    EXPECT_EQ(header, "An unexpected error has occured!");
    return layout.sendEnabled;
  }
  bool ShowDetailsWindow(const std::string& caption, const std::string&, std::string* userText) override {
    EXPECT_EQ(caption, "Error Details");
    *userText = "clicked a block";
    return true;
  }
  bool UpdateProgressWindow(const std::string& caption, const std::string& waitingText) override {
    EXPECT_EQ(caption, "Submitting Report");
    // Only the start is compared, since the number of dots changes with the tick.
    EXPECT_EQ(waitingText.rfind("Please Wait", 0), 0u);
    // "Abort" is pressed once, on the first tick.
    const bool pressed = abort && !abortPressed;
    // Latched after the answer is worked out; set before it, the press would never be returned.
    // The test reads it afterwards to see that the abort took place.
    abortPressed = abortPressed || pressed;
    return pressed;
  }
  bool abortPressed = false;
  bool AskRetry(const std::string& text, const std::string& caption) override {
    EXPECT_EQ(text, "Failed to connect to server.");
    EXPECT_EQ(caption, "Connection Failed");
    ++retryQuestions;
    // Declines the retry, so a failed upload leaves the count at one.
    return false;
  }
};

// The window pointer and the report state are global, so each test must undo what it sets there.
class CrashDialogue : public ::testing::Test {
 protected:
  // The crashed application existed and gave its product's name and version.
  void SetUp() override {
    SetCrashWindowUi(&ui);
    CrashReportState& state = GetCrashReportState();
    state.applicationExists = true;
    state.productName = "Kivra";
    state.productVersion = "1.0";
  }
  void TearDown() override {
    // Withdrawn before the fixture, and the ui object inside it, is destroyed; otherwise the
    // global pointer would dangle in later tests.
    SetCrashWindowUi(nullptr);
    CrashReportState& state = GetCrashReportState();
    state.applicationExists = false;
    // A server left here would make Send visible in a later test's window.
    state.submitServer.clear();
  }
  ScriptedUi ui;
};

TEST_F(CrashDialogue, TheServerReceivesExactlyTheBuiltRequest) {
  LoopbackHttpServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0}});
  GetCrashReportState().submitServer = server.address();
  ShowCrashWindow("Exception at 0002:00000B55", "the report\r\n");
  EXPECT_EQ(ui.retryQuestions, 0);
  // The expected bytes come from the same builder, whose format has its own test above; what is
  // checked here is that the dialogue fills in the right parts, with the server's address as the
  // Host header.
  SubmitReportParts parts;
  parts.hostHeader = server.address();
  parts.product = "Kivra";
  parts.version = "1.0";
  parts.userText = "clicked a block";
  parts.errorTitle = "Exception at 0002:00000B55";
  parts.errorText = "the report\r\n";
  std::string expected;
  ASSERT_TRUE(BuildSubmitRequest(parts, &expected));
  EXPECT_EQ(server.received(), expected);
}

TEST_F(CrashDialogue, AFailedUploadAsksRetryOrCancel) {
  // The server does answer, but with status 500, and the person still gets the question worded as
  // a failed connection.
  LoopbackHttpServer server({{"HTTP/1.1 500 Oops\r\n\r\n", 0}});
  GetCrashReportState().submitServer = server.address();
  ShowCrashWindow("Exception at 0002:00000B55", "the report\r\n");
  EXPECT_EQ(ui.retryQuestions, 1);
}

TEST_F(CrashDialogue, AbortAgainstASilentServerEndsWithoutAQuestion) {
  LoopbackHttpServer server({}, LoopbackHttpServer::End::kHoldOpen);
  GetCrashReportState().submitServer = server.address();
  ui.abort = true;
  // The server never answers: only the abort can end the dialogue.
  RunWithHangGuard("the aborted upload's dialogue", [] { ShowCrashWindow("Exception at 0002:00000B55", "the report\r\n"); });
  // Shows that the dialogue ended through the scripted abort and not in some other way.
  EXPECT_TRUE(ui.abortPressed);
  EXPECT_EQ(ui.retryQuestions, 0);
}

// Without a display (the tests' dummy video driver) and without a face of a test, the report goes
// to stderr whole and the dialogue ends as by "Close Now"; the test variable answers before any
// face is reached.
TEST(CrashWindows, WithoutADisplayTheWholeReportGoesToStderr) {
  std::string report;
  for (int i = 0; i < 200; ++i) report += "line " + std::to_string(i) + "\r\n";
  report += "the last line";
  // Unset for this half, so a value from the surrounding environment cannot answer in place of the
  // stderr path.
  ScopedEnv answer("KIVRA_CRASH_WINDOW_ANSWER", nullptr);
  testing::internal::CaptureStderr();
  ShowCrashWindow("Exception at 0002:00000B55", report);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Fatal Error!"), std::string::npos);
  // A line from the middle, with its line end kept, and the unterminated last one show that the
  // report is not cut.
  EXPECT_NE(said.find("line 100\r\n"), std::string::npos);
  EXPECT_NE(said.find("the last line"), std::string::npos);
  EXPECT_TRUE(GetCrashReportState().exitFlag);

  answer.Set("close-now");
  testing::internal::CaptureStderr();
  ShowCrashWindow("Exception at 0002:00000B55", report);
  said = testing::internal::GetCapturedStderr();
  // Compared whole: with the answer given by the variable, not a line of the report is written.
  EXPECT_EQ(said, "Fatal Error! window: answered Close Now (KIVRA_CRASH_WINDOW_ANSWER)\n");
  EXPECT_TRUE(GetCrashReportState().exitFlag);
}

}  // namespace
