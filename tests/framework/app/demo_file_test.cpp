// The input recording's file layout and event stream: the header byte for byte, every event kind
// through a write and a read, and the checks that refuse damaged headers and streams.
#include <gtest/gtest.h>

#include <cstring>

#include "app_test_support.h"
#include "framework/app/demo_file.h"

namespace {

using Frost::Buffer;
using Frost::DemoEvent;
using Frost::DemoEventReader;
using Frost::DemoHeader;

// Copies the buffer's content into a vector, so that it can be compared as a whole and cut up to
// build damaged files.
std::vector<uint8_t> Bytes(const Buffer& b) { return std::vector<uint8_t>(b.Data(), b.Data() + b.ByteLength()); }

// Builds an event in one expression; what is not given stays zero, false or empty. There is no
// parameter for result, so a test that needs it sets it afterwards.
DemoEvent Event(int32_t count, int command, int32_t x = 0, int32_t y = 0, bool flag = false, int32_t value = 0,
                std::vector<uint8_t> data = {}) {
  DemoEvent e;
  e.updateCount = count;
  e.command = command;
  e.x = x;
  e.y = y;
  e.flag = flag;
  e.value = value;
  e.data = std::move(data);
  return e;
}

// Compares result too, and data by content, so a field lost on the way through the stream shows. A
// field added to DemoEvent has to be added here as well.
bool SameEvent(const DemoEvent& a, const DemoEvent& b) {
  return a.updateCount == b.updateCount && a.command == b.command && a.x == b.x && a.y == b.y &&
         a.flag == b.flag && a.value == b.value && a.result == b.result && a.data == b.data;
}

TEST(DemoFile, HeaderLayoutAndRoundTrip) {
  DemoHeader header;
  // Four different bytes, so the expected 4, 3, 2, 1 proves the low byte is written first.
  header.seed = 0x01020304;
  header.versionText = "1.0";
  header.markers = {{"start", 12}};
  header.finalUpdateCount = 500;
  Buffer stream;
  stream.PutByte(0xAB);
  Buffer file;
  Frost::WriteDemoFile(header, stream, &file);
  // The block length 15 counts what follows it up to the final update count: 4 bytes of marker
  // count, 2 of name length, 5 of name and 4 of position. The final count 500 is 0x1F4, hence
  // 0xF4, 1, 0, 0.
  const std::vector<uint8_t> expected = {
      0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 4, 3, 2, 1, 3, 0, '1', '.', '0',
      15, 0, 0, 0,                                      // block length
      1, 0, 0, 0, 5, 0, 's', 't', 'a', 'r', 't', 12, 0, 0, 0,  // one named position
      0xF4, 1, 0, 0,                                    // final update count
      0xAB};
  EXPECT_EQ(Bytes(file), expected);

  DemoHeader read;
  Buffer readStream;
  std::string error;
  ASSERT_TRUE(Frost::ReadDemoFile(file.Data(), static_cast<size_t>(file.ByteLength()), "1.0", &read, &readStream,
                                  &error));
  EXPECT_EQ(read.seed, header.seed);
  ASSERT_EQ(read.markers.size(), 1u);
  EXPECT_EQ(read.markers[0].name, "start");
  EXPECT_EQ(read.markers[0].updateCount, 12);
  EXPECT_EQ(read.finalUpdateCount, 500u);
  EXPECT_EQ(Bytes(readStream), std::vector<uint8_t>{0xAB});
}

TEST(DemoFile, DamagedHeadersAreRefused) {
  DemoHeader header;
  header.versionText = "1.0";
  header.markers = {{"a", 1}, {"b", 2}};
  Buffer stream;
  stream.PutByte(0);
  Buffer file;
  Frost::WriteDemoFile(header, stream, &file);
  const std::vector<uint8_t> good = Bytes(file);
  // The block length follows 4 + 4 + 4 bytes of fixed fields, 2 of text length and the 3 of "1.0",
  // which makes 17; the block itself starts 4 bytes later. Another version text would move both
  // offsets.
  const size_t blockLength = 17, block = 21;
  // Overwrites bytes in a copy of the good file and never lengthens it, so at plus the patch must
  // stay within its size.
  auto with = [&good](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> v = good;
    std::memcpy(v.data() + at, bytes.data(), bytes.size());
    return v;
  };
  // The good file has 44 bytes: 21 before the block, 18 of block (a count and two 7-byte markers),
  // 4 of final count and 1 of stream. A block length of 44 - 21 = 23 therefore leaves no room for
  // the final count, and a marker count of 1 leaves 7 bytes of the block unexplained.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"version 3", with(4, {3})},
      {"version 0", with(4, {0})},
      {"text past the end", with(12, {0xFF, 0xFF})},
      {"block reaching the end", with(blockLength, {static_cast<uint8_t>(good.size() - block), 0, 0, 0})},
      {"block length huge", with(blockLength, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"count larger than the block", with(block, {3, 0, 0, 0})},
      {"count negative", with(block, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"name past the block", with(block + 4, {0x40, 0})},
      {"count smaller than the block", with(block, {1, 0, 0, 0})},
      {"no stream", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"final count out of range", with(good.size() - 5, {0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const auto& c : cases) {
    DemoHeader read;
    Buffer readStream;
    std::string error;
    EXPECT_FALSE(Frost::ReadDemoFile(c.bytes.data(), c.bytes.size(), "1.0", &read, &readStream, &error)) << c.name;
    EXPECT_EQ(error, "Invalid demo file.") << c.name;
  }
  // A file of the first version has no named-position block.
  std::vector<uint8_t> first(good.begin(), good.begin() + static_cast<long>(blockLength));
  // The first 17 bytes end just before the block length. With version 1 set and the last 5 bytes,
  // final count and stream, put straight after them, the file has 22 bytes.
  first[4] = 1;
  first.insert(first.end(), good.end() - 5, good.end());
  DemoHeader read;
  Buffer readStream;
  std::string error;
  EXPECT_TRUE(Frost::ReadDemoFile(first.data(), first.size(), "1.0", &read, &readStream, &error)) << error;
  // The undamaged file is refused when another version is expected, and the message names the
  // version stored in the file.
  EXPECT_FALSE(Frost::ReadDemoFile(good.data(), good.size(), "2.0", &read, &readStream, &error));
  EXPECT_EQ(error, "This demo file appears to be for '1.0'");
}

TEST(DemoFile, EveryEventKindSurvivesTheStream) {
  using namespace Frost;
  // Update counts must not fall from one event to the next. Besides the kinds, the list covers
  // both flag values, negative numbers, empty data, and several events in the same update.
  std::vector<DemoEvent> events = {
      Event(0, kDemoRegistryRead, 0, 0, true, 4, {1, 2, 3, 4}),
      Event(0, kDemoRegistryRead, 0, 0, false),
      Event(0, kDemoRegistryWrite, 0, 0, true),
      Event(0, kDemoDisplayInit, 0, 0, true, 75),
      Event(3, kDemoAbsoluteMove, 640, -5),
      Event(3, kDemoRelativeMove, -32, 31),
      Event(4, kDemoButton, 0, 0, true, -2),
      Event(4, kDemoButton, 0, 0, false, 3),
      Event(50, kDemoKeyDown, 0, 0, false, 0xDE),  // a gap of more than 15 updates
      Event(50, kDemoKeyUp, 0, 0, false, 0xDE),
      Event(51, kDemoChar, 0, 0, false, 'z'),
      Event(51, kDemoWheel, 0, 0, false, -3),
      Event(52, kDemoActivation, 0, 0, true),
      Event(52, kDemoMinimized, 0, 0, false),
      Event(52, kDemoMouseEntered),
      Event(53, kDemoMouseLeft),
      Event(53, kDemoLoadingHandedOver),
      Event(53, kDemoFileRead, 0, 0, true, 0, {9, 8}),
      Event(53, kDemoFileRead, 0, 0, false),
      Event(54, kDemoDataBlock, 0, 0, false, 0, {}),
      Event(1000, kDemoClose),
  };
  // An HTTP transfer's result: its id, result code and response body.
  DemoEvent http = Event(54, kDemoHttpResult, 0, 0, false, 0x7FFFFFF1, {'o', 'k'});
  http.result = 6;
  // Placed before the closing event to keep the counts in order: 54, 54, 1000.
  events.insert(events.end() - 1, http);
  Buffer stream;
  DemoEventWriter writer;
  for (const DemoEvent& e : events) writer.Write(&stream, e);
  DemoEventReader reader;
  std::string error;
  // One reader takes the whole stream, as one writer made it. The ASSERT stops at the first failed
  // read, because events are packed by bits and whatever follows a misread one would be
  // meaningless.
  for (const DemoEvent& expected : events) {
    DemoEvent read;
    ASSERT_EQ(reader.Next(&stream, &read, &error), DemoEventReader::kEvent) << error;
    EXPECT_TRUE(SameEvent(read, expected)) << "command " << expected.command << " at " << expected.updateCount;
  }
  DemoEvent read;
  EXPECT_EQ(reader.Next(&stream, &read, &error), DemoEventReader::kEnd);
}

TEST(DemoFile, DamagedStreamsAreReportedNotRead) {
  using namespace Frost;
  // Reads until something other than an event comes and returns that last result, so intact events
  // before the damage do not matter.
  auto readAll = [](Buffer* stream, std::string* error) {
    DemoEventReader reader;
    DemoEvent e;
    DemoEventReader::Result r;
    while ((r = reader.Next(stream, &e, error)) == DemoEventReader::kEvent) {
    }
    return r;
  };
  std::string error;
  {  // A block whose length runs past the stream.
    Buffer stream;
    // The streams here are put together by hand, bypassing the writer, which would not produce
    // them. Each event opens with 4 bits, 1 bit and a 5-bit command.
    stream.PutBits(0, 4);
    stream.PutBits(0, 1);
    stream.PutBits(kDemoDataBlock, 5);
    // Claims 1000 bytes of data where a single one follows.
    stream.PutBits(1000, 32);
    stream.PutBits(7, 8);
    EXPECT_EQ(readAll(&stream, &error), DemoEventReader::kDamaged);
    EXPECT_EQ(error, "The demo file holds an event longer than the file.");
  }
  {  // A command this format does not have.
    Buffer stream;
    stream.PutBits(0, 4);
    stream.PutBits(0, 1);
    stream.PutBits(10, 5);
    // Gives the reader bits to go on with, so the refusal comes from the command and not from the
    // stream's end.
    stream.PutBits(0, 8);
    EXPECT_EQ(readAll(&stream, &error), DemoEventReader::kDamaged);
    EXPECT_EQ(error, "The demo file holds an unknown event.");
  }
  {  // An absolute move cut short.
    Buffer stream;
    stream.PutBits(0, 4);
    stream.PutBits(0, 1);
    stream.PutBits(kDemoAbsoluteMove, 5);
    stream.PutBits(100, 12);
    EXPECT_EQ(readAll(&stream, &error), DemoEventReader::kDamaged);
  }
  {  // Padding after the last event is its end.
    Buffer stream;
    stream.PutBits(0, 4);
    stream.PutBits(0, 1);
    stream.PutBits(kDemoClose, 5);
    // Fills the 10 bits of the closing event up to 16. The 6 bits left are too few to open another
    // event, so the result is the end and not damage.
    stream.PutBits(0, 6);
    EXPECT_EQ(readAll(&stream, &error), DemoEventReader::kEnd);
  }
}

// A recorded registry value longer than the reader's buffer is refused, not copied past it.
TEST_F(AppTest, ARecordedRegistryValueNeverOverrunsTheCallersBuffer) {
  TestApp app;
  // Playback is set up by hand, without a file or Init, so that ReadRegistryString takes its
  // answers from the recorded stream.
  app.demoPlayback = true;
  app.demo.playback = Frost::DemoState::Playback::kPlaying;
  app.demo.header.finalUpdateCount = 10;
  Frost::DemoEventWriter writer;
  writer.Write(&app.demo.stream,
               Event(0, Frost::kDemoRegistryRead, 0, 0, true, win::REG_SZ, std::vector<uint8_t>(4000, 'x')));
  writer.Write(&app.demo.stream, Event(0, Frost::kDemoRegistryRead, 0, 0, true, win::REG_SZ, {'o', 'k'}));
  std::string value;
  // The refused value is still taken from the stream: the second call gets the next event, "ok",
  // and not the 4000 bytes again.
  EXPECT_FALSE(app.ReadRegistryString("Name", &value));
  EXPECT_TRUE(app.ReadRegistryString("Name", &value));
  EXPECT_EQ(value, "ok");
}

}  // namespace
