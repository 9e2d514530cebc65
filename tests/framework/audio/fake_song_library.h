// An in-process song library for the back-end tests: named entry points, a log of the calls made
// through them, and an opener that serves it (or nothing) to the holders.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/audio/song_library.h"
#include "platform/win/dialogs.h"

// Every call the fakes receive, as "Name(arg,arg)".
inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}

template <typename... Args>
void LogCall(const std::string& name, Args... args) {
  std::string text = name + "(";
  bool first = true;
  ((text += (first ? "" : ",") + std::to_string(args), first = false), ...);
  CallLog().push_back(text + ")");
}

inline bool Logged(const std::string& call) {
  for (const std::string& c : CallLog()) {
    if (c == call) return true;
  }
  return false;
}

// The message boxes shown while it lives, as "caption: text", answered with their default button.
class RecordBoxes {
 public:
  RecordBoxes() {
    win::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, win::UINT type) {
      boxes.push_back(caption + ": " + text);
      EXPECT_EQ(type, win::MB_OK | win::MB_ICONERROR);
      return win::DefaultMessageBoxAnswer(type);
    });
  }
  ~RecordBoxes() { win::SetMessageBoxHandler(nullptr); }
  RecordBoxes(const RecordBoxes&) = delete;
  RecordBoxes& operator=(const RecordBoxes&) = delete;

  std::vector<std::string> boxes;
};

class FakeSongLibrary : public Frost::SongLibrary {
 public:
  explicit FakeSongLibrary(std::map<std::string, void*> symbols, int* liveCount)
      : symbols_(std::move(symbols)), liveCount_(liveCount) {
    ++*liveCount_;
  }
  ~FakeSongLibrary() override { --*liveCount_; }
  void* Symbol(const char* name) override {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, void*> symbols_;
  int* liveCount_;
};

template <typename F>
void* Entry(F function) {
  return reinterpret_cast<void*>(function);
}

// Serves `symbols` under `fileName` (minus the names in `missing`) while it lives; other names and
// a null table do not load.
class ServeFakeLibrary {
 public:
  ServeFakeLibrary(std::string fileName, const std::map<std::string, void*>* symbols,
                   std::set<std::string> missing = {}) {
    CallLog().clear();
    Frost::SetSongLibraryOpener([this, fileName, symbols, missing](const std::string& name)
                                    -> std::unique_ptr<Frost::SongLibrary> {
      opened.push_back(name);
      if (name != fileName || symbols == nullptr) return nullptr;
      std::map<std::string, void*> served;
      for (const auto& [symbol, address] : *symbols) {
        if (missing.count(symbol) == 0) served[symbol] = address;
      }
      return std::make_unique<FakeSongLibrary>(served, &live);
    });
  }
  ~ServeFakeLibrary() { Frost::SetSongLibraryOpener(nullptr); }
  ServeFakeLibrary(const ServeFakeLibrary&) = delete;
  ServeFakeLibrary& operator=(const ServeFakeLibrary&) = delete;

  std::vector<std::string> opened;
  int live = 0;  // libraries loaded and not yet freed
};
