// The settings store: keys and values in memory, loaded from and saved to one text file.
#include "platform/win/registry.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/atomic_file.h"
#include "platform/win/module.h"
#include "platform/win/registry_file.h"
#include "platform/win/user_folders.h"

namespace win {
namespace {

std::mutex storeLock;
std::string loadedPath;
bool loaded = false;
std::vector<RegistryKeyRecord> store;
std::map<uintptr_t, std::string> openKeys;  // handle to key path
uintptr_t nextHandle = 1;

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string ReadFileBounded(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char chunk[8192];
  while (bytes.size() < kRegistryMaxFile) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

// Loads the store when its file changed since the last call.
void Sync() {
  const std::string path = RegistryFilePath();
  if (loaded && path == loadedPath) return;
  store = ParseRegistryFile(ReadFileBounded(path), nullptr);
  loadedPath = path;
  loaded = true;
}

bool Save(const std::vector<RegistryKeyRecord>& keys) {
  if (loadedPath.empty() || !MakeFoldersFor(loadedPath, 0700)) return false;
  const std::string text = FormatRegistryFile(keys);
  if (!WriteFileAtomically(loadedPath.c_str(), text.data(), text.size())) return false;
  // The folder is the user's alone already; the file is made private too.
  chmod(loadedPath.c_str(), 0600);
  return true;
}

// "HKLM\A\B" of a root and a sub path; false for a bad handle or a name beyond the bounds.
bool ResolvePath(HKEY key, const char* subKey, std::string* out) {
  std::string base;
  if (key == HKEY_LOCAL_MACHINE) {
    base = "HKLM";
  } else if (key == HKEY_CURRENT_USER) {
    base = "HKCU";
  } else {
    auto it = openKeys.find(static_cast<uintptr_t>(key));
    if (it == openKeys.end()) return false;
    base = it->second;
  }
  if (subKey != nullptr) {
    std::string component;
    for (const char* p = subKey;; ++p) {
      if (*p == '\\' || *p == 0) {
        if (!component.empty()) {
          if (component.size() > kRegistryMaxName) return false;
          base += '\\';
          base += component;
          component.clear();
        }
        if (*p == 0) break;
      } else {
        component += *p;
      }
    }
  }
  if (base.size() > kRegistryMaxPath) return false;
  *out = base;
  return true;
}

RegistryKeyRecord* FindKey(const std::string& path) {
  for (auto& k : store) {
    if (SameText(k.path, path)) return &k;
  }
  return nullptr;
}

// A key exists when it has a section or lies above one; the roots always exist.
bool KeyExists(const std::string& path) {
  if (path == "HKLM" || path == "HKCU") return true;
  const std::string prefix = path + "\\";
  for (const auto& k : store) {
    if (SameText(k.path, path) || strncasecmp(k.path.c_str(), prefix.c_str(), prefix.size()) == 0) return true;
  }
  return false;
}

HKEY NewHandle(const std::string& path) {
  const uintptr_t handle = nextHandle++;
  openKeys[handle] = path;
  return HKEY{handle};
}

// The value `valueName` (null: the default value) of the key at `path`, or null.
const RegistryValue* FindValue(const std::string& path, const char* valueName) {
  RegistryKeyRecord* record = FindKey(path);
  if (record == nullptr) return nullptr;
  const std::string name = valueName == nullptr ? "" : valueName;
  for (const auto& v : record->values) {
    if (SameText(v.name, name)) return &v;
  }
  return nullptr;
}

LONG CopyOut(const RegistryValue& value, DWORD* type, void* data, DWORD* dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (type != nullptr) *type = value.type;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  if (data != nullptr) {
    if (*dataSize < needed) {
      *dataSize = needed;
      return ERROR_MORE_DATA;
    }
    if (needed > 0) std::memcpy(data, value.data.data(), needed);
  }
  if (dataSize != nullptr) *dataSize = needed;
  return ERROR_SUCCESS;
}

// What an installer leaves on the machine: the install folder under the product's version key.
// The program is installed wherever it stands, so the folder is the program's own (symbolic links
// resolved); a value stored in the settings file comes first.
constexpr const char* kInstallerKey = "HKLM\\Software\\Orvane\\Kivra\\1.0";
constexpr const char* kInstallPathValue = "Install Path";

bool IsInstallerKey(const std::string& path) { return SameText(path, kInstallerKey); }

// The install folder as a string value with its terminator; false when the program's path is
// unknown.
bool InstallerValue(const std::string& path, const char* valueName, RegistryValue* value) {
  if (!IsInstallerKey(path) || valueName == nullptr || strcasecmp(valueName, kInstallPathValue) != 0) return false;
  char program[4096];
  const DWORD length = GetModuleFileName(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return false;
  // The program's path is absolute, so its folder always has a '/'.
  const std::string folder = FolderOf(std::string(program, length));
  if (folder == ".") return false;
  *value = RegistryValue{kInstallPathValue, REG_SZ, std::vector<uint8_t>(folder.begin(), folder.end())};
  value->data.push_back(0);
  return true;
}

// The stored value, else the installer's (filled into `installed`), else null.
const RegistryValue* FindStoredOrInstalled(const std::string& path, const char* valueName, RegistryValue* installed) {
  if (const RegistryValue* value = FindValue(path, valueName)) return value;
  return InstallerValue(path, valueName, installed) ? installed : nullptr;
}

// Applies `change` to a copy of the store, saves the copy, and keeps it only when saved.
template <typename Change>
LONG Commit(Change&& change) {
  std::vector<RegistryKeyRecord> next = store;
  change(next);
  if (!Save(next)) return ERROR_WRITE_FAULT;
  store = std::move(next);
  return ERROR_SUCCESS;
}

}  // namespace

std::string RegistryFilePath() {
  if (const char* overridden = std::getenv("KIVRA_REGISTRY"); overridden != nullptr && overridden[0] != 0) {
    return overridden;
  }
  // Without a settings folder there is no file: nothing is read, and nothing can be saved.
  const std::string folder = SettingsFolder();
  return folder.empty() ? std::string() : folder + "/registry";
}

LONG RegOpenKeyEx(HKEY root, const char* subKey, DWORD, DWORD, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(storeLock);
  Sync();
  std::string path;
  if (!ResolvePath(root, subKey, &path)) return ERROR_INVALID_HANDLE;
  if (!KeyExists(path) && !IsInstallerKey(path)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY root, const char* subKey, DWORD, char*, DWORD, DWORD, void*, HKEY* result,
                    DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(storeLock);
  Sync();
  std::string path;
  if (!ResolvePath(root, subKey, &path)) return ERROR_INVALID_HANDLE;
  const bool existed = KeyExists(path);
  if (!existed) {
    LONG saved = Commit([&](std::vector<RegistryKeyRecord>& keys) { keys.push_back(RegistryKeyRecord{path, {}}); });
    if (saved != ERROR_SUCCESS) return saved;
  }
  if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> guard(storeLock);
  return openKeys.erase(static_cast<uintptr_t>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  std::lock_guard<std::mutex> guard(storeLock);
  Sync();
  std::string path;
  if (!ResolvePath(key, nullptr, &path)) return ERROR_INVALID_HANDLE;
  RegistryValue installed;
  const RegistryValue* value = FindStoredOrInstalled(path, valueName, &installed);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  return CopyOut(*value, type, data, dataSize);
}

LONG RegGetValue(HKEY key, const char* subKey, const char* valueName, DWORD typeFilter, DWORD* type, void* data,
                 DWORD* dataSize) {
  std::lock_guard<std::mutex> guard(storeLock);
  Sync();
  std::string path;
  if (!ResolvePath(key, subKey, &path)) return ERROR_INVALID_HANDLE;
  RegistryValue installed;
  const RegistryValue* value = FindStoredOrInstalled(path, valueName, &installed);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  DWORD passes = 0;
  switch (value->type) {
    case REG_SZ: passes = RRF_RT_REG_SZ; break;
    case REG_BINARY: passes = RRF_RT_REG_BINARY; break;
    case REG_DWORD: passes = value->data.size() == 4 ? RRF_RT_REG_DWORD : 0; break;
    default: passes = 0; break;
  }
  if (typeFilter != RRF_RT_ANY && (typeFilter & passes) == 0) return ERROR_UNSUPPORTED_TYPE;
  return CopyOut(*value, type, data, dataSize);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if ((data == nullptr && size > 0) || size > kRegistryMaxData) return ERROR_INVALID_PARAMETER;
  const std::string name = valueName == nullptr ? "" : valueName;
  if (name.size() > kRegistryMaxName) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(storeLock);
  Sync();
  std::string path;
  if (!ResolvePath(key, nullptr, &path)) return ERROR_INVALID_HANDLE;
  RegistryValue value{name, type, std::vector<uint8_t>(data, data + size)};
  return Commit([&](std::vector<RegistryKeyRecord>& keys) {
    RegistryKeyRecord* record = nullptr;
    for (auto& k : keys) {
      if (SameText(k.path, path)) record = &k;
    }
    if (record == nullptr) {
      keys.push_back(RegistryKeyRecord{path, {}});
      record = &keys.back();
    }
    for (auto& v : record->values) {
      if (SameText(v.name, name)) {
        v.type = value.type;
        v.data = value.data;
        return;
      }
    }
    record->values.push_back(value);
  });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  std::lock_guard<std::mutex> guard(storeLock);
  Sync();
  std::string path;
  if (!ResolvePath(key, nullptr, &path)) return ERROR_INVALID_HANDLE;
  if (FindValue(path, valueName) == nullptr) return ERROR_FILE_NOT_FOUND;
  const std::string name = valueName == nullptr ? "" : valueName;
  return Commit([&](std::vector<RegistryKeyRecord>& keys) {
    for (auto& k : keys) {
      if (!SameText(k.path, path)) continue;
      for (auto it = k.values.begin(); it != k.values.end(); ++it) {
        if (SameText(it->name, name)) {
          k.values.erase(it);
          return;
        }
      }
    }
  });
}

}  // namespace win
