// The HUD's sound button: pressed by the pointer it opens its panel, whose keys switch the sound
// and the music and set the volume in tenths, all on the game's mixer; the labels follow.
#include <gtest/gtest.h>

#include "engine/audio_mixer.h"
#include "engine/input.h"
#include "engine/rect_transform.h"
#include "screens/screen_prefabs.h"
#include "screens/sound_button.h"
#include "screens_fixture.h"

namespace {

class SoundButtonTest : public sctest::ScreensTest {
 protected:
  void SetUp() override {
    eng::AudioMixer::SetMain(&mixer);
    parts = screen_prefabs::BuildSoundButton();
    Step();
  }
  void TearDown() override {
    eng::AudioMixer::SetMain(nullptr);
    ScreensTest::TearDown();
  }
  void Click(eng::Button* button) {
    const glm::vec2 p = button->GetComponent<eng::RectTransform>()->screenRect().center();
    eng::Input::QueueScript({true, p});
    eng::Input::QueueScript({false, p});
    Step(2);
  }
  const std::string& Label(eng::Button* button) {
    return button->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()->text;
  }

  eng::AudioMixer mixer;
  screen_prefabs::SoundButtonParts parts;
};

TEST_F(SoundButtonTest, ThePanelSwitchesSoundAndMusicAndSetsTheVolume) {
  EXPECT_FALSE(parts.panel->activeSelf());
  Click(parts.toggle);
  ASSERT_TRUE(parts.panel->activeSelf());
  EXPECT_EQ(Label(parts.sound), "Sound: On");
  EXPECT_EQ(Label(parts.music), "Music: On");

  Click(parts.sound);
  EXPECT_TRUE(mixer.muted());
  EXPECT_EQ(Label(parts.sound), "Sound: Off");
  Click(parts.music);
  EXPECT_FALSE(mixer.musicOn());
  EXPECT_EQ(Label(parts.music), "Music: Off");

  const float start = mixer.volume();
  Click(parts.louder);
  EXPECT_NEAR(mixer.volume(), start + 0.1f, 1e-5f);
  for (int i = 0; i < 12; ++i) Click(parts.quieter);
  EXPECT_EQ(mixer.volume(), 0.0f);  // whole tenths reach silence
  EXPECT_EQ(parts.controller->volumeText->text, "0 %");

  Click(parts.toggle);
  EXPECT_FALSE(parts.panel->activeSelf());
}

}  // namespace
