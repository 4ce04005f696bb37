/* Preloaded into the real game by the end-to-end tests: a little after the
   game starts, one X request about a window that does not exist is made on
   the game's own connection, so that its X error handler meets an error
   that is not about the game's window. The file PELMORA_X_ERROR_MADE
   names is made once it has been. */
/* sdl2-compat's flags define it already. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static int presents = 0;
    static void (*present)(SDL_Renderer*) = NULL;
    if (present == NULL) present = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (++presents == 30) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(SDL_RenderGetWindow(renderer), &info) && info.subsystem == SDL_SYSWM_X11) {
            XWindowAttributes attributes;
            XGetWindowAttributes(info.info.x11.display, 0x3FFFFFF, &attributes);
            XSync(info.info.x11.display, False);
            /* Tells the test that the error has been made and met. */
            const char* made = getenv("PELMORA_X_ERROR_MADE");
            FILE* file = made != NULL ? fopen(made, "w") : NULL;
            if (file != NULL) fclose(file);
        }
    }
    present(renderer);
}
