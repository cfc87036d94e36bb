// Sound over the mixer on SDL's dummy device, and silence when no device opens.
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/Audio.h"
#include "tests/support/TestEnv.h"

namespace {

using engine::Audio;

// A 440 Hz, 16-bit mono PCM WAV file of `seconds` (0.2 s by default), at `rate` samples a second.
std::string writeTone(const std::string& dir, double seconds = 0.2, int rate = 22050) {
    const int samples = static_cast<int>(rate * seconds);
    // The name carries only the length, so two tones of equal length in one folder share a file
    // whatever their rates; `dir` must end with a separator.
    std::string path = dir + "tone-" + std::to_string(seconds) + ".wav";
    std::ofstream f(path, std::ios::binary);
    // Integers go out in the machine's byte order, which is what WAV expects on a little-endian
    // host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 0.2 s at 22050 gives 4410 samples, 8820 bytes of
    // sound and 8856 here.
    u32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(samples * 2);
    // The step of 0.125 radians a sample is fixed, so the pitch follows the rate: about 439 Hz at
    // 22050 but about 40 Hz at 2000. The cast through int16_t keeps the negative half of the wave,
    // which a double cannot carry straight into an unsigned type.
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.125))));
    return path;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the driver's name when audio starts, so it must be set before a back end opens
        // the device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Audio::getInstance()->setBackend(nullptr);  // the default choice: the mixer
    }
    void TearDown() override {
        Audio::getInstance()->stopBackgroundMusic(true);
        Audio::getInstance()->setBackend(nullptr);
        // Undoes the driver name that the test without a device puts in the environment, which
        // outlives the fixture.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    testenv::TestEnv env;
};

// An effect is decoded whole: one longer than any click is refused from its length before
// that (an hour of sound as a click took 1.27 GB at start-up), said so once; as music, the same
// file streams and plays.
TEST_F(AudioTest, AnEffectLongerThanItsBoundIsRefusedBeforeDecodingButPlaysAsMusic) {
    // The low rate keeps a minute of sound down to 120000 samples, about 240 kB.
    const std::string longTone = writeTone(env.dataDir(), 60, 2000);
    Audio* audio = Audio::getInstance();
    {
        testenv::LogCapture log;
        EXPECT_EQ(audio->playEffect(longTone), 0u);
        // The second refusal must add no line to the log.
        EXPECT_EQ(audio->playEffect(longTone), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("it lasts 60 s, more than the 30 s an effect may"));
    }
    EXPECT_NE(audio->playEffect(writeTone(env.dataDir(), 20, 2000)), 0u) << "a long effect within the bound";
    audio->playBackgroundMusic(longTone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EffectsAndMusicPlayOnTheDummyDevice) {
    std::string tone = writeTone(env.dataDir());
    Audio* audio = Audio::getInstance();
    EXPECT_NE(audio->playEffect(tone), 0u);
    EXPECT_NE(audio->playEffect(tone, false, 1.f, -0.5f, 0.5f), 0u) << "the cached effect plays again";
    EXPECT_EQ(audio->playEffect(env.dataDir() + "missing.mp3"), 0u);
    EXPECT_EQ(audio->playEffect(""), 0u);

    audio->playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // The music was stopped just above, so a false here shows that the missing file started
    // nothing.
    audio->playBackgroundMusic(env.dataDir() + "missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, VolumesAreClampedAndKeptAcrossBackEnds) {
    Audio* audio = Audio::getInstance();
    audio->setBackgroundMusicVolume(1.7f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.f);
    audio->setEffectsVolume(-3.f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.f);
    audio->setEffectsVolume(0.25f);
    audio->setBackend(nullptr);
    EXPECT_EQ(audio->getEffectsVolume(), 0.25f);
    // The volumes outlast a change of back end and TearDown leaves them alone, so they are put
    // back to 1 for later tests.
    audio->setBackgroundMusicVolume(1.f);
    audio->setEffectsVolume(1.f);
}

TEST_F(AudioTest, MixerDecodesMp3) {
    Audio::getInstance()->getBackend();  // opens the mixer
    EXPECT_TRUE(Mix_HasMusicDecoder("MP3")) << "the game's sounds are mp3 files";
}

TEST_F(AudioTest, NoDeviceMeansSilenceAndOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testenv::LogCapture logs;
    Audio* audio = Audio::getInstance();
    audio->setBackend(nullptr);
    // The file itself is playable, so the 0 below comes from the missing device.
    std::string tone = writeTone(env.dataDir());
    EXPECT_EQ(audio->playEffect(tone), 0u);
    audio->playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the silent back end keeps the music state";
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    int lines = 0;
    for (const std::string& l : logs.lines()) lines += l.find("no audio device") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
