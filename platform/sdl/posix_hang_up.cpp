// A hang-up (the terminal the game was started from closing, or the session
// ending) ends the game like a close, as SIGTERM and SIGINT do through SDL.
#include <signal.h>

#include "platform/sdl/sdl_system.h"

namespace {

volatile sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

}  // namespace

void EndOnHangUp() {
    struct sigaction was = {};
    sigaction(SIGHUP, nullptr, &was);
    // Started under nohup, the hang-up stays ignored.
    if (was.sa_handler == SIG_IGN) return;
    struct sigaction now = {};
    now.sa_handler = OnHangUp;
    sigemptyset(&now.sa_mask);
    now.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &now, nullptr);
}

bool HungUp() { return hungUp != 0; }
