// vlt_op.bin itself, run headless on the generated pictures and two small pieces of music.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "midi_bytes.h"
#include "opening/images.h"
#include "opening/instance_lock.h"

namespace fs = std::filesystem;

namespace {

// Where the generated pictures are found, fixed at build time.
const std::string kData = std::string(KIVRA_DATA_DIR) + "/opening";

bool have_soundfont()
{
    const char* env = std::getenv("KIVRA_SOUNDFONT");
    // A soundfont named by KIVRA_SOUNDFONT, or one of two system paths.
    return (env && fs::exists(env)) || fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2") ||
           fs::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2");
}

// Eight rising notes of 240 ticks each at 480 a quarter and 500000 µs a quarter: 250 ms a note, 2
// s in all.
std::vector<uint8_t> small_piece(int note)
{
    MidiBytes m;
    m.tempo(0, 500000).ev(0, {0xC0, 73});
    for (int i = 0; i < 8; ++i)
        m.ev(0, {0x90, note + i, 70}).ev(240, {0x80, note + i, 0});
    return m.end().file(0, 1, 480);
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kData + "/01.dat"))
            GTEST_SKIP() << "the opening's pictures have not been generated";
        if (!have_soundfont())
            GTEST_SKIP() << "no soundfont: the opening would not be shown";
        dir = temp_dir();
        // run/ serves the child as XDG_RUNTIME_DIR, so the instance lock stays inside the test's
        // directory.
        fs::create_directory(dir + "/opening");
        fs::create_directory(dir + "/run");
        for (const auto& e : fs::directory_iterator(kData)) {
            std::string name = e.path().filename().string();
            // 30.dat and 31.dat are the music; they are replaced by short pieces so the runs stay
            // brief.
            if (name != "30.dat" && name != "31.dat")
                fs::create_symlink(e.path(), dir + "/opening/" + name);
        }
        write_temp(dir + "/opening", "30.dat", small_piece(60));
        write_temp(dir + "/opening", "31.dat", small_piece(55));
    }
    void TearDown() override
    {
        // dir stays empty when SetUp skipped before creating it.
        if (!dir.empty())
            fs::remove_all(dir);
    }
    int run(const std::string& args)
    {
        std::string cmd = "XDG_RUNTIME_DIR='" + dir + "/run' '" + VLT_OP_PATH + "' /game/kivra_vlt --headless --dir '" + dir + "' " + args;
        int status = std::system(cmd.c_str());
        // Any child that did not exit normally maps to -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Compares a screenshot with a picture file pixel by pixel over a rectangle.
    void expect_shows(const std::string& png, const Image& im, int x0, int y0)
    {
        SDL_Surface* raw = IMG_Load(png.c_str());
        ASSERT_NE(raw, nullptr) << png;
        // Conversion to ARGB8888 makes every pixel one 32-bit word, so pitch / 4 is the row stride
        // in pixels and masking with 0xFFFFFF drops alpha.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, 640);
        ASSERT_EQ(s->h, 400);
        // Mismatches are counted rather than asserted one by one, so a wrong picture yields a
        // single failure naming the file.
        int bad = 0;
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) {
                uint32_t got = static_cast<uint32_t*>(s->pixels)[(y0 + y) * (s->pitch / 4) + x0 + x] & 0xFFFFFF;
                bad += got != rgb_of(im.px[size_t(y) * im.w + x]);
            }
        EXPECT_EQ(bad, 0) << png;
        SDL_FreeSurface(s);
    }
    uint32_t pixel(const std::string& png, int x, int y)
    {
        SDL_Surface* raw = IMG_Load(png.c_str());
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(raw);
        if (!s)
            return 0xFFFFFFFFu;
        uint32_t v = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
        SDL_FreeSurface(s);
        return v;
    }
    std::string dir;
};

TEST_F(Program, PlaysTheTimelineHeadlessAndTakesScreenshots)
{
    // The later scenes are checked on pictures made for the purpose (test_timeline); here the
    // generated pictures go through the program up to the end of the prologue.
    std::string s = dir + "/s";
    // 1201 frames run frames 0 to 1200; the program must exit 0 after taking all three shots.
    ASSERT_EQ(run("--frames 1201 --shot 150:" + s + "150.png --shot 947:" + s + "947.png --shot 1200:" + s + "1200.png"), 0);
    Image logo, prologue, after;
    ASSERT_TRUE(image_read_raw(kData + "/25.dat", &logo));
    ASSERT_TRUE(image_read_raw(kData + "/27.dat", &prologue));
    ASSERT_TRUE(image_read_raw(kData + "/28.dat", &after));
    // The logo's top-left corner is at (224, 32), the point the timeline test also checks.
    expect_shows(s + "150.png", logo, 224, 32);
    EXPECT_EQ(pixel(s + "150.png", 5, 5), 0u) << "black round the logo";
    expect_shows(s + "947.png", prologue, 0, 0);  // every column revealed, black between them
    expect_shows(s + "1200.png", after, 0, 0);
}

TEST_F(Program, EndsBeforeShowingAnythingWithoutTheSecondPiece)
{
    fs::remove(dir + "/opening/31.dat");
    // Without the second piece the program still exits 0, but before frame 0's shot is written.
    EXPECT_EQ(run("--frames 10 --shot 0:" + dir + "/none.png"), 0);
    EXPECT_FALSE(fs::exists(dir + "/none.png"));
}

TEST_F(Program, EndsWhenAPictureIsMissing)
{
    fs::remove(dir + "/opening/24.dat");
    EXPECT_EQ(run("--frames 10 --shot 0:" + dir + "/none.png"), 0);
    EXPECT_FALSE(fs::exists(dir + "/none.png"));
}

TEST_F(Program, ASecondCopyExitsAtOnceWithOne)
{
    // Sets the test process to the child's runtime directory, so the lock taken here is the one
    // the child finds.
    setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    ASSERT_EQ(instance_lock_take(), 0);
    // A held lock makes the child exit 1 without drawing anything.
    EXPECT_EQ(run("--frames 10 --shot 0:" + dir + "/none.png"), 1);
    EXPECT_FALSE(fs::exists(dir + "/none.png"));
    instance_lock_release();
    EXPECT_EQ(run("--frames 2"), 0) << "once the first has gone, the opening runs";
}

}  // namespace

namespace {

TEST_F(Program, WithoutADisplayItDoesNotWaitForAClickThatCannotCome)
{
    // The game starts it without --headless; on the dummy video driver it must end at once.
    std::string cmd = "SDL_VIDEODRIVER=dummy XDG_RUNTIME_DIR='" + dir + "/run' timeout 20 '" + VLT_OP_PATH + "' /game/kivra_vlt --dir '" + dir + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
