// The blend tables, built from single- and double-precision recipes so that every
// entry is reproducible bit for bit.
#include "draw/blend.h"

#include <sys/mman.h>

#include <cmath>
#include <cstring>

// The colour table lives in pages mapped for it when first built: most programs never
// blend, and a table in the program's image or on the heap is read through by a leak
// checker at every exit.
uint8_t* cblend = nullptr;
uint8_t ablend[256 * 256];
const uint8_t* const ablend127 = ablend + 127 * 256;
const uint8_t* const ablend128 = ablend + 128 * 256;

namespace {
bool built = false;
constexpr size_t cblend_size = 256 * 256 * 256;
}  // namespace

void blend_reset_for_tests() {
    built = false;
    if (cblend) munmap(cblend, cblend_size);
    cblend = nullptr;
    memset(ablend, 0, sizeof ablend);
}

uint8_t blend_channel(uint32_t a, uint32_t n, uint32_t o) {
    float alpha = static_cast<float>(a / 255.0);
    double keep = 1.0 - static_cast<double>(alpha);
    double added = static_cast<double>(alpha * static_cast<float>(n));
    return static_cast<uint8_t>(std::lrintf(static_cast<float>(keep * o + added)));
}

uint32_t blend_pixel_computed(uint32_t old, uint32_t col) {
    uint32_t a = col >> 24;
    uint32_t b = blend_channel(a, col & 0xFF, old & 0xFF);
    uint32_t g = blend_channel(a, col >> 8 & 0xFF, old >> 8 & 0xFF);
    uint32_t r = blend_channel(a, col >> 16 & 0xFF, old >> 16 & 0xFF);
    return static_cast<uint32_t>(ablend[(old >> 24) << 8 | a]) << 24 | r << 16 | g << 8 | b;
}

void init_blend() {
    if (built) return;
    built = true;
    void* pages = mmap(nullptr, cblend_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) {
        // blend_channel's steps, each computed once for the entries that share it.
        uint8_t* out = static_cast<uint8_t*>(pages);
        for (int a = 0; a < 256; a++) {
            float alpha = static_cast<float>(a / 255.0);
            double keep = 1.0 - static_cast<double>(alpha);
            for (int n = 0; n < 256; n++) {
                double added = static_cast<double>(alpha * static_cast<float>(n));
                for (int o = 0; o < 256; o++) *out++ = static_cast<uint8_t>(std::lrintf(static_cast<float>(keep * o + added)));
            }
        }
        cblend = static_cast<uint8_t*>(pages);
    }
    for (int a = 0; a < 256; a++) {
        float rest_a = 1.0f - static_cast<float>(a) / 255.0f;
        for (int b = 0; b < 256; b++) {
            float rest_b = 1.0f - static_cast<float>(b) / 255.0f;
            float product = rest_a * rest_b;
            ablend[a * 256 + b] = static_cast<uint8_t>(std::lrintf(static_cast<float>(255.0 * (1.0 - static_cast<double>(product)))));
        }
    }
}
