// The floor: the least a program can do to show this game's screen. It opens
// the same window on the same drawing path as the game, and each frame
// clears, copies the background picture, presents, and keeps frames 16 ms
// apart. The performance script runs it beside the game.
//   floor [IMAGE_FOLDER]   (SDL_RENDER_DRIVER picks the path, as for the game)
#include <SDL.h>
#include <SDL_image.h>
#include <time.h>

#include <string>

namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "image";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Pelmora floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = asked == nullptr || SDL_strcasecmp(asked, "software") == 0;
    SDL_Renderer* renderer = software ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)
                                      : SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    // As the game does where the window has no surface of its own (Wayland).
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (window == nullptr || renderer == nullptr) return 1;
    SDL_Surface* picture = IMG_Load((folder + "/back.bmp").c_str());
    if (picture == nullptr) return 1;
    SDL_Surface* screenFormat = SDL_ConvertSurfaceFormat(picture, SDL_GetWindowPixelFormat(window), 0);
    SDL_Texture* back = SDL_CreateTextureFromSurface(renderer, screenFormat);
    SDL_FreeSurface(screenFormat);
    SDL_FreeSurface(picture);

    long long mark = NowNs();
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, back, nullptr, nullptr);
        const long long left = 16000000LL - (NowNs() - mark);
        if (left > 0) {
            timespec wait{0, static_cast<long>(left)};
            nanosleep(&wait, nullptr);
        }
        mark = NowNs();
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(back);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
