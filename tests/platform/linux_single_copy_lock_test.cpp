// The one-copy lock on Linux, between two processes.
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/platform_fixture.h"

namespace {

using SingleCopyLockTest = PlatformTest;

TEST_F(SingleCopyLockTest, ASecondCopyCannotStart) {
    const pid_t child = fork();
    if (child == 0) {
        // The child shares the parent's lock socket; let go of its copy so the
        // only holder is the running "first copy".
        ReleaseSingleCopyLock();
        _exit(AcquireSingleCopyLock() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy took the lock";
    EXPECT_TRUE(AcquireSingleCopyLock()) << "the first copy keeps it";
}

}  // namespace
