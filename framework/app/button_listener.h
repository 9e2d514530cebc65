// The button-event listener that the application object and the board inherit. Nothing calls
// these operations; they keep their places at the head of both classes' virtual tables.
#pragma once

namespace Frost {

// Four of the operations share one empty body; each keeps a name of its own here.
class ButtonListener {
 public:
  virtual ~ButtonListener() = default;

  virtual void IgnoreButtonEvent(int id) { (void)id; }
  virtual void IgnoreButtonEventSecond(int id) { (void)id; }
  virtual void IgnoreButtonEventTriple(int id, int x, int y) { (void)id, (void)x, (void)y; }
  // Hands the first argument on to IgnoreButtonEventFifth.
  virtual void ForwardButtonEventPair(int id, int value) {
    (void)value;
    IgnoreButtonEventFifth(id);
  }
  virtual void IgnoreButtonEventFifth(int id) { (void)id; }
  virtual void IgnoreButtonEventSixth(int id) { (void)id; }
  virtual void IgnoreLastButtonEvent(int id) { (void)id; }
};

}  // namespace Frost
