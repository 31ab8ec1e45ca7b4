// The game-loop floor of the latency benchmark: an SDL2 program with a 60 Hz loop
// (events, draw, present, sleep to the next 1/60 s mark) that shows the next colour
// on each key press ("keys") or on each frame ("pace"), drawn as a 640 x 400 32-bit
// picture through a streaming texture. The window is titled "latency-sdl2".
//
// With "visual" as the second argument the loop runs on the visual of the runtime's
// window (double buffer, 24-bit depth, four samples) through SDL's OpenGL renderer,
// so that the runtime is compared with SDL2 drawing into the same kind of window;
// without it SDL chooses its renderer and visual as a program would by default.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "palette.h"

int main(int argc, char** argv) {
    bool pacing = argc > 1 && strcmp(argv[1], "pace") == 0;
    bool same_visual = argc > 2 && strcmp(argv[2], "visual") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (same_visual) {
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        flags |= SDL_WINDOW_OPENGL;
    }
    SDL_Window* window = SDL_CreateWindow("latency-sdl2", 0, 0, 640, 400, flags);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return 1;
    if (same_visual) {
        // A renderer that is not OpenGL, or a window without the samples, would not
        // be the comparison asked for.
        SDL_RendererInfo info;
        int samples = 0;
        if (SDL_GetRendererInfo(renderer, &info) != 0 || strcmp(info.name, "opengl") != 0 ||
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples) != 0 || samples != 4) {
            fprintf(stderr, "latency_sdl2: no OpenGL renderer on a 4-sample visual\n");
            return 1;
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 400);
    if (!texture) return 1;
    std::vector<uint32_t> picture(640 * 400);
    uint32_t step = 0;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const double period = double(frequency) / 60.0;
    double next = double(SDL_GetPerformanceCounter());
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
            if (event.type == SDL_KEYDOWN && !event.key.repeat) step++;
        }
        if (pacing) step++;
        std::fill(picture.begin(), picture.end(), latency_colour(step));
        SDL_UpdateTexture(texture, nullptr, picture.data(), 640 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        next += period;
        double now = double(SDL_GetPerformanceCounter());
        if (next > now)
            SDL_Delay(uint32_t((next - now) * 1000.0 / double(frequency)));
        else if (now - next > period)
            next = now;
    }
}
