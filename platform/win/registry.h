// The settings store with the registry's calls and results. Keys are paths under
// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER; values keep their type and their bytes exactly; key and
// value names are compared without case and keep the case they were made with.
//
// The store is one text file (registry_file.h): $KIVRA_REGISTRY when set, else
// $XDG_CONFIG_HOME/kivra/registry, else ~/.config/kivra/registry. Its folder is made 0700 and the
// file 0600; every change rewrites it atomically (a crash or a full disk leaves the previous file
// whole). The file is read again whenever its path changes.
#pragma once

#include <string>

#include "platform/win/win_defs.h"

namespace win {

// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG RegOpenKeyEx(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* result);
// Opens the key, creating it and the keys above it when missing; *disposition (when given) tells
// which. ERROR_WRITE_FAULT when the store could not be saved.
LONG RegCreateKeyEx(HKEY root, const char* subKey, DWORD reserved, char* keyClass, DWORD options, DWORD access,
                    void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// Reads a value. *type and *dataSize are set when given. With data null only the size is told; a
// buffer smaller than the value gives ERROR_MORE_DATA with the needed size in *dataSize (and the
// buffer untouched). ERROR_FILE_NOT_FOUND for a missing value.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Stores size bytes of any type under the name (the empty name is the key's default value).
// ERROR_INVALID_PARAMETER for data beyond the store's bound or null data with a size;
// ERROR_WRITE_FAULT when the store could not be saved (the previous value stays).
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, const char* valueName);

// Type filters of RegGetValue.
constexpr DWORD RRF_RT_REG_SZ = 0x00000002;
constexpr DWORD RRF_RT_REG_BINARY = 0x00000008;
constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
constexpr DWORD RRF_RT_ANY = 0x0000FFFF;
constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;

// Reads the value of subKey (null: key itself) only when its type passes the filter: a value of
// another type answers ERROR_UNSUPPORTED_TYPE and counts as absent. Sizes as RegQueryValueEx.
LONG RegGetValue(HKEY key, const char* subKey, const char* valueName, DWORD typeFilter, DWORD* type, void* data,
                 DWORD* dataSize);

// The file the store reads and writes now: $KIVRA_REGISTRY, else "registry" in the settings
// folder; empty when there is no settings folder (the store then starts empty and is never saved).
std::string RegistryFilePath();

}  // namespace win
