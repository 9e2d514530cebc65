// The real playing screen without a window, for the golden-image test and the frame benchmark: the
// game's application object loads the data set's images and fonts (the caller mounts KIVRA.DAT and
// works in a folder of its own), the headless player starts a Quest level through the menus on the
// manual clock with fixed seeds and plays its first move, and the screen is drawn as the board draws
// the playing screen. The flow's images (themes, the level background with its tinted plane
// rectangles) go to the application; its clock, pointer, sounds and loading flag stay the fakes'.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/autoplayer.h"

namespace Frost {
class AppBase;
class AppDisplay;
class Board;
class GameApp;
class Graphics;
}  // namespace Frost
class GameServiceHost;

class PlayingScreenHooks;

class PlayingScreen {
 public:
  // `newDisplay` makes the display that makes the images (the application owns it); without one
  // they are plain memory images.
  explicit PlayingScreen(const std::function<Frost::AppDisplay*(Frost::AppBase&)>& newDisplay = nullptr);
  ~PlayingScreen();
  PlayingScreen(const PlayingScreen&) = delete;
  PlayingScreen& operator=(const PlayingScreen&) = delete;

  // Loads the resource tables as the loading thread does; false (with the reason) on a failure.
  bool Load(std::string* error);
  // Starts Quest level `level` and steps `frames` frames past its intro; false when it did not start.
  bool StartQuestLevel(int level, int frames, std::string* error);
  // Starts a fresh Quest game that has reached `level` and stops on the level map.
  bool ShowQuestLevelMap(int level, std::string* error);
  // One frame of the playing screen, without the game step.
  void Draw(Frost::Graphics* g);
  // One game step, as the headless player takes it.
  void Step();
  // Opens the help screen over the started level, its tutorial playing.
  void OpenHelp();
  // One step of the tutorial, as the board takes it while the help screen is open, `ms` later.
  void StepHelp(double ms);
  // One frame of the help screen, without the step.
  void DrawHelp(Frost::Graphics* g);

  Frost::GameApp& app() { return *app_; }

 private:
  std::unique_ptr<Frost::GameApp> app_;
  GameServiceHost* appServices_ = nullptr;  // the application's own, behind the recording host
  Frost::Board* board_ = nullptr;  // owned
  std::unique_ptr<Autoplayer> player_;
  std::unique_ptr<PlayingScreenHooks> hooks_;

  // A fresh game with the flow's images going to the application.
  void PrepareGame();
};
