// The sound, CD and command-string functions as game code calls them.
#include "Script_Test.h"
#include "Sound_Test.h"
#include "Test_Support.h"
#include "core/Run_Hooks.h"
#include "sound/Sound_State.h"

using namespace sndtest;

namespace {

class SoundFunctions : public ScriptTest {
  protected:
    zvtest::TempDir dir;
    void SetUp() override {
        ScriptTest::SetUp();
        NullDevice();
        // Pointing TempDirectory at this test's folder puts the files written for multimedia
        // sounds where the test can check them and where the folder is removed afterwards.
        Run_Global().TempDirectory = dir.path.string();
    }
    // Shuts the sound engine down after every test.
    void TearDown() override { Sound_Shutdown(); }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    // Call prefixes "return", so Run yields the value as text, with strings in quotes.
    std::string Call(const std::string& code) { return Run("return " + code); }
    // The message of the error a call reports (without its heading), or "" when it reports none.
    std::string ErrorOf(const std::string& code) {
        // Clearing first ensures that a message left by an earlier call is not taken for this
        // one's.
        Run_Global().error_last.clear();
        Run(code);
        const std::string& e = Run_Global().error_last;
        // Only the text after the last newline is kept, which drops the heading. A message without
        // a newline is returned whole.
        size_t cut = e.rfind('\n');
        return cut == std::string::npos ? e : e.substr(cut + 1);
    }
};

TEST_F(SoundFunctions, RecordsAreReadAddedReplacedAndDeleted) {
    int s = AddSound(Wav(Tone(441, 0.25, 4410)), kSoundNormal);
    std::string file = WriteFile("beep.wav", Wav(Tone(441, 0.25, 4410)));
    EXPECT_EQ(Call("sound_exists(" + std::to_string(s) + ")"), "1");
    // AddSound names records "snd" plus the count at the time, so the first is "snd0".
    EXPECT_EQ(Call("sound_get_name(0)"), "\"snd0\"");
    EXPECT_EQ(Call("sound_name(0)"), "\"snd0\"");
    EXPECT_EQ(Call("sound_get_kind(0)"), "0");
    EXPECT_EQ(Call("sound_get_preload(0)"), "1");
    EXPECT_EQ(Call("sound_add(\"" + file + "\", 2, false)"), "1");
    // A sound added from a file is named "__newsound" followed by its index.
    EXPECT_EQ(Call("sound_get_name(1)"), "\"__newsound1\"");
    EXPECT_EQ(Call("sound_get_kind(1)"), "2");
    // A missing file makes sound_add return -1.
    EXPECT_EQ(Call("sound_add(\"" + (dir / "missing.wav").string() + "\", 0, true)"), "-1");
    // Replacing changes the kind but keeps the record's name.
    EXPECT_EQ(Call("sound_replace(0, \"" + file + "\", 1, false)"), "1");
    EXPECT_EQ(Call("sound_get_kind(0)"), "1");
    EXPECT_EQ(Call("sound_get_name(0)"), "\"snd0\"");
    Run("sound_delete(1)");
    EXPECT_EQ(Call("sound_exists(1)"), "0");
}

TEST_F(SoundFunctions, AnInvalidSoundIsReportedExceptWhenAskedWhetherItPlays) {
    AddSound(Wav(Tone(441, 0.25, 4410)), kSoundNormal);
    for (const char* code :
         {"sound_play(5)", "sound_loop(-1)", "sound_stop(5)", "sound_volume(5, 1)", "sound_fade(5, 1, 10)",
          "sound_pan(5, 0)", "sound_effect_set(5, 2)", "sound_effect_echo(5, 50, 0, 100, 100, 0)",
          "sound_3d_set_sound_position(5, 0, 0, 0)", "sound_get_name(5)", "sound_discard(5)",
          "sound_restore(5)", "sound_delete(5)"})
        EXPECT_EQ(ErrorOf(code), "Sound does not exist.") << code;
    // sound_isplaying and sound_exists accept an index that does not exist: they report no error,
    // and sound_isplaying answers 0.
    EXPECT_EQ(ErrorOf("sound_isplaying(5)"), "");
    EXPECT_EQ(Call("sound_isplaying(5)"), "0");
    EXPECT_EQ(ErrorOf("sound_exists(5)"), "");
}

TEST_F(SoundFunctions, PlayingStoppingAndRestoringOnDemand) {
    AddSound(Wav(Tone(441, 0.25, 44100)), kSoundNormal);
    EXPECT_EQ(Call("sound_isplaying(0)"), "0");
    Run("sound_loop(0)");
    EXPECT_EQ(Call("sound_isplaying(0)"), "1");
    Run("sound_stop_all()");
    EXPECT_EQ(Call("sound_isplaying(0)"), "0");
    // Discarding a sound that is playing stops it and frees its engine id (-1); sound_restore
    // gives it an id of 0 or above again.
    Run("sound_play(0); sound_discard(0)");
    EXPECT_EQ(Call("sound_isplaying(0)"), "0");
    EXPECT_EQ(Sound_Table().Get(0)->s_soundid, -1);
    Run("sound_restore(0)");
    EXPECT_GE(Sound_Table().Get(0)->s_soundid, 0);
}

TEST_F(SoundFunctions, DecibelRulesOfVolumePanAndMaster) {
    // The expected values fit these rules. Volume v maps to -9600 * (1 - v), so 0.5 gives -4800.
    // Pan p gives 10000 * p, so -0.25 gives -2500. The master volume g gives 11000 * g - 10000,
    // clamped to between -10000 and 1000, so 0.5 gives -4500 and 7 gives 1000.
    EXPECT_EQ(Sound_VolumeCentibels(0.5), -4800);
    EXPECT_EQ(Sound_VolumeCentibels(1), 0);
    EXPECT_EQ(Sound_VolumeCentibels(0), -9600);
    EXPECT_EQ(Sound_PanCentibels(-0.25), -2500);
    EXPECT_EQ(Sound_GlobalCentibels(1), 1000);
    EXPECT_EQ(Sound_GlobalCentibels(0.5), -4500);
    EXPECT_EQ(Sound_GlobalCentibels(-3), -10000);
    EXPECT_EQ(Sound_GlobalCentibels(7), 1000);
}

// The player's file is named by the runner: the record's extension (here a path out of the
// temporary folder and far beyond 127 characters) chooses nothing.
TEST_F(SoundFunctions, AMultimediaSoundPlaysFromAFileTheRunnerNames) {
    // The extension climbs out of the folder and runs to over 200 characters. The file must still
    // land in the test folder with a ".wav" extension.
    std::string hostile = "/../../../" + std::string(200, 'x') + ".exe";
    int s = AddSound(Wav(Tone(441, 0.25, 44100)), kSoundMultimedia, hostile);
    Run("sound_loop(" + std::to_string(s) + ")");
    const CSound& snd = *Sound_Table().Get(s);
    std::filesystem::path f(snd.s_fname);
    EXPECT_EQ(f.parent_path(), dir.path);
    EXPECT_EQ(f.extension(), ".wav");
    EXPECT_TRUE(std::filesystem::is_regular_file(f));
    EXPECT_EQ(Call("sound_isplaying(0)"), "1");
    // Another multimedia sound takes the player; stopping the first then does nothing to it.
    int t = AddSound(Wav(Tone(441, 0.25, 44100)), kSoundMultimedia, ".wav");
    Run("sound_play(" + std::to_string(t) + "); sound_stop(" + std::to_string(s) + ")");
    EXPECT_EQ(Call("sound_isplaying(" + std::to_string(t) + ")"), "1");
    EXPECT_EQ(Call("sound_isplaying(" + std::to_string(s) + ")"), "0");
    // Bytes the decoder does not know still get a name of the runner's choosing.
    EXPECT_EQ(std::filesystem::path(Sound_TempFileName(3, {1, 2, 3})).extension(), ".snd");
    EXPECT_EQ(std::filesystem::path(Sound_TempFileName(3, Midi())).extension(), ".mid");
}

TEST_F(SoundFunctions, CdFunctionsAnswerAsWithoutADisc) {
    for (const char* q : {"cd_present()", "cd_number()", "cd_playing()", "cd_paused()", "cd_track()",
                          "cd_length()", "cd_track_length(1)", "cd_position()", "cd_track_position()"})
        EXPECT_EQ(Call(q), "0") << q;
    // Every CD command, including play calls with arbitrary track numbers, finishes without
    // reporting an error.
    EXPECT_EQ(ErrorOf("cd_init(); cd_play(0, 99); cd_play(3, 2); cd_stop(); cd_pause(); cd_resume();"
                      "cd_set_position(1000); cd_set_track_position(1000); cd_open_door(); cd_close_door()"),
              "");
    EXPECT_EQ(Call("MCI_command(\"status cdaudio media present\")"), "\"\"");
}

TEST_F(SoundFunctions, CommandStringsPlaySoundFilesAndWriteNothing) {
    std::string file = WriteFile("music file.wav", Wav(Tone(441, 0.25, 44100)));
    // Quoting lets the open command take a path that contains a space.
    EXPECT_EQ(Call("MCI_command('open \"" + file + "\" type waveaudio alias tune')"), "\"\"");
    EXPECT_EQ(Call("MCI_command(\"status tune mode\")"), "\"stopped\"");
    // The file holds 44100 frames at 44100 Hz, so its length is 1000 ms.
    EXPECT_EQ(Call("MCI_command(\"status tune length\")"), "\"1000\"");
    Run("MCI_command(\"play tune repeat\")");
    EXPECT_EQ(Call("MCI_command(\"status tune mode\")"), "\"playing\"");
    Run("MCI_command(\"stop tune\")");
    EXPECT_EQ(Call("MCI_command(\"status tune mode\")"), "\"stopped\"");
    std::string out = (dir / "out.wav").string();
    EXPECT_EQ(Call("MCI_command(\"open new type waveaudio alias rec\")"), "\"\"");
    EXPECT_EQ(Call("MCI_command(\"record rec\")"), "\"\"");
    // Neither the recording alias nor the file alias writes anything on save, so out.wav must not
    // exist afterwards.
    EXPECT_EQ(Call("MCI_command(\"save rec " + out + "\")"), "\"\"");
    EXPECT_EQ(Call("MCI_command(\"save tune " + out + "\")"), "\"\"");
    EXPECT_FALSE(std::filesystem::exists(out));
    Run("MCI_command(\"close tune\")");
    // After close, the alias is unknown, and both a status query on it and an unknown command
    // answer an empty string.
    EXPECT_EQ(Call("MCI_command(\"status tune mode\")"), "\"\"");
    EXPECT_EQ(Call("MCI_command(\"set foo bar\")"), "\"\"");
}

} // namespace
