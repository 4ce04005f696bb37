/* Preloaded into the game or the floor by the performance script: notes the
 * moment of every present and every frame-rate text the game renders, and
 * writes them out at exit to the file PELMORA_PROBE_OUT names. Preloaded
 * into the game by the end-to-end tests: keeps the number of frames so far
 * that read the keys (one a frame, and none while the game waits in the
 * background; a present may also show the last frame again) in the file
 * PELMORA_FRAME_COUNT names, as eight bytes, little-endian, rewritten each
 * frame. Where PELMORA_FRAME_GRAB names a file, it also keeps there the
 * window's picture as the renderer holds it just before every tenth present
 * (a binary PPM, written aside and renamed into place): what the tests see
 * where the compositor can take no screenshot. It touches nothing else; the
 * game itself never writes a file. */
/* sdl2-compat's flags define it already. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define MAX_PRESENTS (1 << 20)
#define MAX_TEXTS 4096

static long long presents[MAX_PRESENTS];
static int presentCount;
static struct {
    long long at;
    char text[32];
} texts[MAX_TEXTS];
static int textCount;

static long long NowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// After a present the back buffer holds nothing defined, so the picture is
// read before it.
static void GrabFrame(SDL_Renderer* renderer) {
    static int presentsSeen;
    // Read once: the environment does not change under the game.
    static const char* path;
    if (presentsSeen++ == 0) path = getenv("PELMORA_FRAME_GRAB");
    if (!path || presentsSeen % 10 != 0 || SDL_GetRenderTarget(renderer) != NULL) return;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    unsigned char* pixels = (unsigned char*)malloc((size_t)width * height * 3);
    char aside[4096];
    if (pixels && SDL_RenderReadPixels(renderer, NULL, SDL_PIXELFORMAT_RGB24, pixels, width * 3) == 0 &&
        snprintf(aside, sizeof aside, "%s.new", path) < (int)sizeof aside) {
        FILE* f = fopen(aside, "wb");
        if (f) {
            fprintf(f, "P6\n%d %d\n255\n", width, height);
            size_t written = fwrite(pixels, 1, (size_t)width * height * 3, f);
            if (fclose(f) == 0 && written == (size_t)width * height * 3) rename(aside, path);
        }
    }
    free(pixels);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    GrabFrame(renderer);
    real(renderer);
    if (presentCount < MAX_PRESENTS) presents[presentCount++] = NowNs();
}

const Uint8* SDL_GetKeyboardState(int* count) {
    static const Uint8* (*real)(int*);
    if (!real) real = (const Uint8* (*)(int*))dlsym(RTLD_NEXT, "SDL_GetKeyboardState");
    static int countFile = -2;
    static uint64_t frames;
    if (countFile == -2) {
        const char* path = getenv("PELMORA_FRAME_COUNT");
        countFile = path ? open(path, O_WRONLY | O_CLOEXEC) : -1;
    }
    ++frames;
    if (countFile >= 0 && pwrite(countFile, &frames, sizeof frames, 0) != sizeof frames) countFile = -1;
    return real(count);
}

SDL_Surface* TTF_RenderUTF8_Solid(TTF_Font* font, const char* text, SDL_Color fg) {
    static SDL_Surface* (*real)(TTF_Font*, const char*, SDL_Color);
    if (!real)
        real =
            (SDL_Surface * (*)(TTF_Font*, const char*, SDL_Color)) dlsym(RTLD_NEXT, "TTF_RenderUTF8_Solid");
    if (textCount < MAX_TEXTS && strncmp(text, "FPS:", 4) == 0) {
        texts[textCount].at = NowNs();
        snprintf(texts[textCount].text, sizeof texts[textCount].text, "%s", text);
        ++textCount;
    }
    return real(font, text, fg);
}

__attribute__((destructor)) static void WriteOut(void) {
    const char* path = getenv("PELMORA_PROBE_OUT");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    for (int i = 0; i < presentCount; ++i) fprintf(f, "present %lld\n", presents[i]);
    for (int i = 0; i < textCount; ++i) fprintf(f, "text %lld %s\n", texts[i].at, texts[i].text);
    fclose(f);
}
