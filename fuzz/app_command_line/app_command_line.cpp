// Fuzz harness of the application's command-line cutter: any text cuts into tokens without a
// fault, and the tokens hold every character of the text except quotes, "=" and the blanks that
// separate them, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/app_base.h"

namespace {

class TokenApp : public Frost::AppBase {
 public:
  void HandleCommandLineOption(const std::string& name, const std::string& value) override {
    kept += name;
    kept += value;
    ++tokens;
    Frost::AppBase::HandleCommandLineOption(name, value);
  }
  std::string kept;
  size_t tokens = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TokenApp* app = new TokenApp();
  const std::string text(reinterpret_cast<const char*>(data), size);
  app->kept.clear();
  app->tokens = 0;
  app->dataSetNumber = -1;
  app->ParseCommandLineText(text);

  std::string expected;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c != '=' && !(c == ' ' && !quoted)) {
      expected += c;
    }
  }
  if (app->kept != expected) std::abort();
  if (app->tokens > text.size()) std::abort();
  if (app->dataSetNumber < -1 || app->dataSetNumber > 3) std::abort();
  return 0;
}
