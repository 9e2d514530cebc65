// Message boxes answer through the test handler or, headless, with the default button; the
// clipboard carries CP-1252 text as UTF-8.
#include "platform/win/dialogs.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win;

TEST(DialogsTest, HandlerAnswersAndHeadlessBoxesGiveTheDefaultButton) {
  std::string seenText, seenCaption;
  UINT seenType = 0;
  // The handler holds references to this test's locals, so it has to be removed before they go out
  // of scope.
  SetMessageBoxHandler([&](const std::string& text, const std::string& caption, UINT type) {
    seenText = text;
    seenCaption = caption;
    seenType = type;
    return IDNO;
  });
  // No is not the default of a Yes/No box, so this answer can only have come from the handler.
  EXPECT_EQ(MessageBox(nullptr, "Keep it?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(seenText, "Keep it?");
  EXPECT_EQ(seenCaption, "Question");
  EXPECT_EQ(seenType, MB_YESNO | MB_ICONQUESTION);
  SetMessageBoxHandler(nullptr);

  // The tests run on the dummy video driver: no box, the text goes to stderr.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "Please set your desktop color depth to 16 bit.", "FATAL ERROR", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("FATAL ERROR: Please set"), std::string::npos);
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first
  };
  // The type names a set of buttons and which of them is the default: MB_YESNOCANCEL with
  // MB_DEFBUTTON3 counts Yes, No, Cancel and gives IDCANCEL. Without a MB_DEFBUTTON flag the first
  // button answers.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type), c.answer) << c.type;
    // Fetching the text also ends the capture, which must happen before the next round starts
    // another, as only one may be active.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer);
  }
}

TEST(DialogsTest, LabelledBoxHeadlessAnswersTheFirstButton) {
  testing::internal::CaptureStderr();
  // The answer is the index of the label in the list, not a button ID: 0 is "Close Now", whereas
  // IDOK is 1.
  EXPECT_EQ(MessageBoxWithButtons(nullptr, "report", "Fatal Error!", {"Close Now"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Fatal Error!: report"), std::string::npos);
}

TEST(DialogsTest, ClipboardTextIsCp1252) {
  ASSERT_TRUE(SetClipboardText("Caf\xE9 \x80 5"));
  // Reading through SDL directly shows the UTF-8 that other programs would receive: E9 has become
  // C3 A9, and 80 has become E2 82 AC. A round trip through the wrappers alone would pass even if
  // neither converted.
  char* utf8 = SDL_GetClipboardText();
  ASSERT_NE(utf8, nullptr);
  EXPECT_STREQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC 5");
  // SDL allocates the returned string, and the caller has to release it with SDL_free.
  SDL_free(utf8);
  EXPECT_EQ(GetClipboardText(), "Caf\xE9 \x80 5");
}

}  // namespace
