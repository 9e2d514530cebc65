// Registry values under the application's key ("sub\value" names a value of a subkey), and the
// player's settings loaded and saved through them in a fixed order.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/app/app_base.h"
#include "framework/util/path_utils.h"
#include "platform/win/registry.h"

namespace Frost {

// An empty registryKey gives an empty path, not the bare SOFTWARE branch, so nothing can be
// addressed there before a key is set.
std::string AppBase::RegistryKeyPath() const {
  return registryKey.empty() ? std::string() : StripTrailingSeparator("SOFTWARE\\" + registryKey);
}

// With registryKey "Acme", the name "Window\Main\Left" gives the path SOFTWARE\Acme\Window\Main
// and the value name Left. Without a key it returns false and leaves both outputs untouched, which
// makes the callers fail before they reach the registry.
bool AppBase::SplitRegistryName(const std::string& name, std::string* keyPath, std::string* valueName) const {
  if (registryKey.empty()) return false;
  *keyPath = RegistryKeyPath();
  const size_t cut = name.rfind('\\');
  if (cut == std::string::npos) {
    *valueName = name;
  } else {
    *keyPath += "\\" + name.substr(0, cut);
    *valueName = name.substr(cut + 1);
  }
  return true;
}

bool AppBase::WriteRegistryValueLive(const std::string& name, win::DWORD type, const uint8_t* data,
                                     win::DWORD length) {
  std::string path;
  std::string value;
  if (!SplitRegistryName(name, &path, &value)) return false;
  win::HKEY key{};
  // The existing key is opened first and created only when that fails, so the first write to a new
  // subkey also makes the subkey.
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_WRITE, &key) != win::ERROR_SUCCESS &&
      win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                          win::KEY_ALL_ACCESS, nullptr, &key, nullptr) != win::ERROR_SUCCESS) {
    return false;
  }
  // A value that could not be stored is reported, not taken as written.
  const win::LONG result = win::RegSetValueEx(key, value.c_str(), 0, type, data, length);
  win::RegCloseKey(key);
  return result == win::ERROR_SUCCESS;
}

// The size passed leaves out the terminating null. ReadRegistryString goes by the returned length
// and trims trailing nulls, so it reads strings stored with or without one.
bool AppBase::WriteRegistryString(const std::string& name, const std::string& value) {
  return WriteRegistryValue(name, win::REG_SZ, reinterpret_cast<const uint8_t*>(value.data()),
                            static_cast<win::DWORD>(value.size()));
}

// Stored as the four bytes of an int32_t, so a negative number such as a window position of -8
// comes back unchanged through ReadRegistryInteger.
bool AppBase::WriteRegistryInteger(const std::string& name, int value) {
  const int32_t v = value;
  uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  return WriteRegistryValue(name, win::REG_DWORD, bytes, 4);
}

bool AppBase::WriteRegistryBool(const std::string& name, bool value) { return WriteRegistryInteger(name, value ? 1 : 0); }

bool AppBase::ReadRegistryValueLive(const std::string& name, win::DWORD* type, uint8_t* buffer, win::DWORD* length) {
  std::string path;
  std::string value;
  if (!SplitRegistryName(name, &path, &value)) return false;
  win::HKEY key{};
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_READ, &key) != win::ERROR_SUCCESS) {
    return false;
  }
  const win::LONG result = win::RegQueryValueEx(key, value.c_str(), nullptr, type, buffer, length);
  win::RegCloseKey(key);
  return result == win::ERROR_SUCCESS;
}

// On entry length is the buffer's capacity, afterwards the number of bytes delivered. Another
// value type counts as a failure, and *value is then left alone.
bool AppBase::ReadRegistryString(const std::string& name, std::string* value) {
  uint8_t buffer[1024];
  win::DWORD type = 0;
  win::DWORD length = sizeof(buffer);
  if (!ReadRegistryValue(name, &type, buffer, &length) || type != win::REG_SZ) return false;
  size_t n = std::min<size_t>(length, sizeof(buffer));
  while (n > 0 && buffer[n - 1] == 0) --n;
  value->assign(reinterpret_cast<const char*>(buffer), n);
  return true;
}

// *value is assigned only after the type and the size of four bytes have been checked.
// LoadSettings relies on this: a missing or mistyped value leaves the current setting in force.
bool AppBase::ReadRegistryInteger(const std::string& name, int* value) {
  uint8_t buffer[4];
  win::DWORD type = 0;
  win::DWORD length = sizeof(buffer);
  if (!ReadRegistryValue(name, &type, buffer, &length) || type != win::REG_DWORD || length != 4) return false;
  int32_t v;
  std::memcpy(&v, buffer, 4);
  *value = v;
  return true;
}

bool AppBase::ReadRegistryBool(const std::string& name, bool* value) {
  int v = 0;
  if (!ReadRegistryInteger(name, &v)) return false;
  *value = v != 0;
  return true;
}

// Opens the key without creating it, so deleting from a subkey that does not exist returns false
// and leaves no empty key behind.
bool AppBase::DeleteRegistryValue(const std::string& name) {
  std::string path;
  std::string value;
  if (!SplitRegistryName(name, &path, &value)) return false;
  win::HKEY key{};
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, win::KEY_WRITE, &key) != win::ERROR_SUCCESS) {
    return false;
  }
  const win::LONG result = win::RegDeleteValue(key, value.c_str());
  win::RegCloseKey(key);
  return result == win::ERROR_SUCCESS;
}

void AppBase::LoadSettings() {
  settingsLoaded = true;
  // The key must be settled before the first read below, since every registry path is built from
  // it.
  registryKey = GetStringProperty("RegistryKey", registryKey);
  int v = 0;
  if (ReadRegistryInteger("MusicVolume", &v)) {
    musicVolume = std::clamp(v * 0.01, 0.0, 1.0);
    SharedMusicVolume = musicVolume;
  }
  // Kept as stored; the volume sent to the sound manager is clamped.
  if (ReadRegistryInteger("SfxVolume", &v)) sfxVolume = v * 0.01;
  // Any nonzero value is one user mute (a count from the file could be negative or huge).
  if (ReadRegistryInteger("Muted", &v)) muteCount = v != 0 ? 1 : 0;
  // Stored the other way round from the member: 0 means windowed, 1 full screen.
  if (ReadRegistryInteger("ScreenMode", &v)) windowedRequested = v == 0;
  if (ReadRegistryInteger("PreferredX", &v)) preferredX = v;
  if (ReadRegistryInteger("PreferredY", &v)) preferredY = v;
  // Unlike the other settings, a missing value does not keep the current state but turns custom
  // cursors off.
  SetCustomCursorsEnabled(ReadRegistryInteger("CustomCursors", &v) && v != 0);
  if (ReadRegistryInteger("WaitForVSync", &v)) waitForVSync = v != 0;
  // The mark is 1 from here until SaveSettings writes 0, so finding 1 means the previous run never
  // got that far. It has to be read before the next line sets it again for this run; a screen
  // saver run leaves it as it was.
  if (ReadRegistryInteger("InProgress", &v)) previousRunEndedInOrder = v == 0;
  if (!screenSaverMode) WriteRegistryInteger("InProgress", 1);
}

void AppBase::SaveSettings() {
  // Rounded to the nearest percent, so a volume survives a save and a load unchanged.
  WriteRegistryInteger("MusicVolume", static_cast<int>(std::lround(musicVolume * 100)));
  WriteRegistryInteger("SfxVolume", static_cast<int>(std::lround(sfxVolume * 100)));
  // Only mutes beyond the automatic ones are kept: counts of 2 and 1 save 1, while 1 and 1 save 0,
  // so an automatic mute does not carry into the next run.
  WriteRegistryInteger("Muted", muteCount - autoMuteCount > 0 ? 1 : 0);
  WriteRegistryInteger("ScreenMode", windowedRequested ? 0 : 1);
  WriteRegistryInteger("PreferredX", preferredX);
  WriteRegistryInteger("PreferredY", preferredY);
  WriteRegistryInteger("CustomCursors", customCursors ? 1 : 0);
  WriteRegistryInteger("InProgress", 0);
  WriteRegistryBool("WaitForVSync", waitForVSync);
}

}  // namespace Frost
