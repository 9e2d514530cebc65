// What the 3D side needs of the application: whether the window is minimised, the registry
// string writer (names like "Test3D\RuntimeError" address a value of a subkey of the
// application's key), the application's registry key path for the capability test's cache, and
// the record-or-replay pass of its results. The application implements it; without a host the
// window counts as shown and nothing is written.
#pragma once

#include <string>

namespace Frost {

class D3DHost {
 public:
  virtual ~D3DHost() = default;
  virtual bool IsMinimized() const { return false; }
  virtual void WriteRegistryString(const std::string& name, const std::string& value) {
    (void)name;
    (void)value;
  }
  // "SOFTWARE\<application key>"; empty: no registry.
  virtual std::string RegistryKeyPath() const { return {}; }
  // Whether an input recording is being played back (the capability test is skipped then).
  virtual bool IsPlayingBack() const { return false; }
  // Pass values through an input recording or its playback; unchanged otherwise.
  virtual void RecordOrReplayString(std::string* value) { (void)value; }
  virtual void RecordOrReplayFlag(bool* value) { (void)value; }
};

}  // namespace Frost
