// The save writer on its own: what it is handed reaches the disk whole, in order and counted,
// whoever waits for it and whenever the writer goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "save/save_writer.h"
#include "save_fixture.h"

namespace {

namespace fs = std::filesystem;
using savetest::ListDir;
using savetest::ReadFile;
using savetest::SaveTest;

class SaveWriterTest : public SaveTest {
 protected:
  fs::path File(const char* name) const { return dataDir / name; }
};

TEST_F(SaveWriterTest, WritesLandInTheirOrderAndEachIsCounted) {
  SaveWriter writer;
  for (int i = 0; i < 20; ++i) writer.Write(File("a.json").string(), "a" + std::to_string(i));
  writer.Write(File("b.json").string(), "b");
  // A folder that is not there: that write fails, the ones around it do not.
  writer.Write((dataDir / "missing" / "c.json").string(), "c");
  writer.Write(File("a.json").string(), "last");
  writer.Finish();
  EXPECT_EQ(writer.Ended().written, 22);
  EXPECT_EQ(writer.Ended().failed, 1);
  EXPECT_EQ(ReadFile(File("a.json")), "last");
  EXPECT_EQ(ReadFile(File("b.json")), "b");
  EXPECT_EQ(ListDir(dataDir), (std::vector<std::string>{"a.json", "b.json"}));  // no temporary file left
  EXPECT_EQ(log.Lines(eng::LogLevel::Warning).size(), 1u);

  writer.ResetFigures();
  EXPECT_EQ(writer.Ended().written, 0);
  EXPECT_EQ(writer.Ended().failed, 0);
}

// Handed over and not waited for: the writer writes it before it goes (the process's writer goes
// at exit), rather than dropping the player's last save.
TEST_F(SaveWriterTest, AWriterThatGoesWritesWhatItWasHandedFirst) {
  {
    SaveWriter writer;
    for (int i = 0; i < 50; ++i) writer.Write(File("a.json").string(), std::string(4096, 'x') + std::to_string(i));
  }
  EXPECT_EQ(ReadFile(File("a.json")), std::string(4096, 'x') + "49");
}

}  // namespace
