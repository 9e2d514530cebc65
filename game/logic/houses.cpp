// House animation states, and the effects of losing and repairing houses.
#include "game/logic/houses.h"

#include "framework/util/game_random.h"
#include "game/interface/sprites.h"
#include "game/logic/decorations.h"

namespace {

// Steps each house through numbered frame ranges and spawns the sprites for losing and repairing
// houses. Other code asks for an animation by writing a house's nextState; UpdateHouse counts
// frameTimer down, advances the frame and enters the requested state only when the running range
// has ended. Which houses stand follows from Game.HousesLeft alone, so that count must be up to
// date before these functions run.
struct FrameRange {
  int first, last;
};
// Indexed by HouseStateId, with both ends inclusive: state 3 plays frames 60 to 80. A new state
// needs its row at the matching position.
constexpr FrameRange kHouseFrames[] = {{0, 0}, {30, 40}, {0, 29}, {60, 80}, {40, 50}, {50, 60}, {80, 89}};
constexpr int kStateCount = static_cast<int>(sizeof(kHouseFrames) / sizeof(kHouseFrames[0]));

constexpr float kFrameTime = 0.08f;    // s per frame
constexpr int kPointerLoopFirst = 82;  // frames 82..85 loop while the pointer stays
constexpr int kPointerLoopEnd = 86;

constexpr int kImageFlash = 80;
constexpr int kImageCrack = 81;        // 81 or 82
constexpr int kImageGameOver = 121;

void EnterState(House& house, int state) {
  house.state = state;
  house.nextState = 0;
  house.frame = HouseFrameFirst(state);
  if (state == kHouseIdle) house.frameTimer = 0.4f + RandomFloat(0.4f);
}

}  // namespace

int HouseFrameFirst(int state) { return state >= 0 && state < kStateCount ? kHouseFrames[state].first : 0; }
int HouseFrameLast(int state) { return state >= 0 && state < kStateCount ? kHouseFrames[state].last : 0; }

// HousesLeft is the highest standing index, not a count: at 1, houses 0 and 1 stand and house 2 is
// a ruin; at -1 none stands.
bool HouseStands(int index) { return index <= Game.HousesLeft; }

void UpdateHouse(House& house, int index, float seconds) {
  if (index < 0 || index >= kHouseCount) return;
  house.frameTimer -= seconds;
  // The idle countdown runs only with no request pending, so a fidget cannot replace a requested
  // animation.
  if (house.state == kHouseIdle && house.nextState == 0) {
    house.idleTimer -= seconds;
    if (house.idleTimer <= 0.0f) {
      house.idleTimer = 10.0f + RandomFloat(10.0f);
      house.nextState = HouseStands(index) ? kHouseFidget : kHouseRuin;
    }
  }
  if (house.frameTimer > 0.0f) return;
  // The timer is set, not added to, so a long step still advances just one frame.
  house.frameTimer = kFrameTime;
  ++house.frame;
  // The request is used up at each wrap; unless the pointer asks again before frame 86, the range
  // runs out to 89 and the house goes idle.
  if (house.state == kHousePointer && house.nextState == kHousePointer && house.frame >= kPointerLoopEnd) {
    house.frame = kPointerLoopFirst;
    house.nextState = 0;
  }
  if (house.frame > HouseFrameLast(house.state)) EnterState(house, house.nextState);
}

void SetHouseStates(int state) {
  for (int i = 0; i < kHouseCount; ++i) {
    if (state == kHouseCheer && !HouseStands(i)) continue;
    Game.Houses[i].nextState = state;
  }
}

void HouseDestroyEffect(int index) {
  if (index < 0 || index >= kHouseCount) return;
  const SpriteAnimation crack = OneShotAnimation(0.5f, 0.5f);
  const SpriteAnimation flash = OneShotAnimation(0.4f);
  const float points[4][2] = {{0.0f, 0.0f}, {-40.0f, 0.0f}, {40.0f, 0.0f}, {0.0f, -40.0f}};
  for (const auto& p : points) {
    const float x = kHouseX[index] + p[0], y = kHouseY + p[1];
    SpawnSprite(&crack, kImageCrack + RandomInt(2), x, y, 0.0f, 0.0f, 255, 255, 255, 0, 0.0f);
    SpawnSprite(&flash, kImageFlash, x, y, 0.0f, 0.0f, 255, 255, 255, 0, 0.0f);
  }
}

void AllHousesLostEffect(int flag) {
  const SpriteAnimation anim = OneShotAnimation(2.5f, 1.0f, -0.4f, 1.0f);
  SpawnSprite(&anim, kImageGameOver, 400.0f, 300.0f, 0.0f, 0.0f, 255, 255, 255, 0, 0.5f);
  if (!flag) return;
  for (int i = 0; i < kHouseCount; ++i) HouseDestroyEffect(i);
  SetHouseStates(kHouseDestroyed);
}

void HouseRepairEffect() {
  // HousesLeft is read at the call, so it must already include the repaired house.
  const int index = Game.HousesLeft;
  if (index < 0 || index >= kHouseCount) return;
  const SpriteAnimation sparkle = OneShotAnimation(0.4f);
  for (int i = 0; i < 100; ++i) {
    const float x = kHouseX[index] + RandomSigned(50.0f);
    const float y = kHouseY + RandomSigned(50.0f);
    SpawnSprite(&sparkle, kImageSparkle, x, y, 0.0f, 0.0f, 255, 255, 0, 1, RandomFloat(2.5f));
  }
}
