// The floor the window's power is measured against: a blank 540x960 SDL window drawn by SDL's
// software renderer straight into the window's surface (as the game shows its frame), cleared
// and presented whole 60 times a second, sleeping between frames. It is the least any window
// that keeps showing 60 frames a second can cost here;
// scripts/measure-idle.sh runs it beside the game and gives the game's figures as ratios to it.
//
//   kt-floor-window [SECONDS]    0 or none: until the window is closed
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "kt-floor-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "kt-floor-window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    Uint64 next = start;
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            quit = quit || e.type == SDL_QUIT;
        SDL_SetRenderDrawColor(renderer, 28, 26, 33, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        next += freq / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now)
            SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
        else
            next = now;
        if (seconds > 0 && static_cast<double>(now - start) / static_cast<double>(freq) >= seconds)
            quit = true;
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
