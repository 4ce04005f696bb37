// Opening pictures on POSIX systems: only regular files are read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/platform/platform_fixture.h"

namespace {

using PictureFileTest = PlatformTest;

constexpr uint32_t RED = 0xFFFF0000;

// Only regular files are pictures. A named pipe with no writer must not hold
// the game: if the load is still waiting after a while, a writer comes to
// let it go and the test fails.
TEST_F(PictureFileTest, OnlyRegularFilesAreRead) {
    const std::string fifo = ScratchPath("fifo.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::promise<void> loaded;
    std::future<void> done = loaded.get_future();
    bool rescued = false;
    std::thread rescuer([&] {
        if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return;
        rescued = true;
        close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    });
    EXPECT_EQ(LoadImageFile(fifo.c_str(), 0), NO_IMAGE);
    loaded.set_value();
    rescuer.join();
    EXPECT_FALSE(rescued) << "the load waited on the pipe";

    const std::string real =
        WritePicture("real.bmp", PictureFormat::Bmp24, 3, 3, [](int, int) { return RED; });
    const std::string toDevice = ScratchPath("zero.bmp"), toPicture = ScratchPath("linked.bmp");
    ASSERT_EQ(symlink("/dev/zero", toDevice.c_str()), 0);
    ASSERT_EQ(symlink(real.c_str(), toPicture.c_str()), 0);
    EXPECT_EQ(LoadImageFile(toDevice.c_str(), 0), NO_IMAGE) << "a device";
    EXPECT_NE(LoadImageFile(toPicture.c_str(), 0), NO_IMAGE) << "a link to a picture";
}

}  // namespace
