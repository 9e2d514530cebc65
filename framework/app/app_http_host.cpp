/*
 * Forwards the HTTP transfer's recording questions to the application: its demo flags say whether
 * it records or plays back, and results are stored or taken by transfer id.
 */
#include "framework/app/app_http_host.h"

#include "framework/app/app_base.h"

namespace Frost {

bool AppHttpHost::IsRecording() { return app_.demoRecording; }

bool AppHttpHost::IsPlayingBack() { return app_.demoPlayback; }

bool AppHttpHost::TakeRecordedResult(int transferId, int* result, std::string* content) {
  return app_.TakeDemoHttpResult(transferId, result, content);
}

void AppHttpHost::RecordResult(int transferId, int result, const std::string& content) {
  app_.RecordDemoHttpResult(transferId, result, content);
}

}  // namespace Frost
