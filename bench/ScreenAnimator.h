// The changing screen the cast benchmarks capture: a page of text-like rows
// and pictures, twice the screen's height, scrolled a few rows per frame,
// with a coloured box moving across: content an encoder has to work on, like
// scrolling a document. On request a time code across the top rows shows
// the monotonic clock, redrawn every millisecond, so that a receiver that
// decodes a frame knows when the screen it shows was on the display.
#pragma once

#include <xcb/xcb.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace bench {

// The screen's size: 1920 x 1080, or what BENCH_SCREEN says ("1280x720"),
// which scripts/bench.sh gives the X server too.
struct ScreenSize
{
    int width = 1920;
    int height = 1080;
};

inline ScreenSize screenSize()
{
    ScreenSize size;
    if (const char *wanted = std::getenv("BENCH_SCREEN")) {
        int w = 0;
        int h = 0;
        char rest = 0;
        if (std::sscanf(wanted, "%dx%d%c", &w, &h, &rest) == 2 && w >= 640 && h >= 480 && w <= 7680 && h <= 4320)
            size = ScreenSize{w, h};
    }
    return size;
}

inline const int kWidth = screenSize().width;
inline const int kHeight = screenSize().height;

inline double nowMs(clockid_t clock = CLOCK_MONOTONIC)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The time code: the low 32 bits of CLOCK_MONOTONIC in whole milliseconds,
// then their complement, one 16 x 16 block a bit (black for 1), least
// significant first, from the top-left corner. Blocks on the encoder's
// macroblock grid stay readable at any quantiser, and the complement tells
// a code the display showed whole from one caught between its two drawing
// requests.
struct TimeCode
{
    static constexpr int kBits = 32;
    static constexpr int kBlockPx = 16;
    static constexpr int kWidthPx = 2 * kBits * kBlockPx;
    static constexpr int kHeightPx = kBlockPx;
    static constexpr double kRedrawMs = 1.0;

    // The code in a decoded picture's luma plane (limited range: black 16,
    // white 235); none when the blocks do not hold a whole code.
    static std::optional<uint32_t> read(const uint8_t *luma, int stride, int width, int height)
    {
        if (width < kWidthPx || height < kHeightPx)
            return std::nullopt;
        uint64_t bits = 0;
        for (int block = 0; block < 2 * kBits; ++block) {
            // The inner 8 x 8 of the block, away from edges the encoder blurs.
            int sum = 0;
            for (int y = 4; y < 12; ++y)
                for (int x = 4; x < 12; ++x)
                    sum += luma[y * stride + block * kBlockPx + x];
            if (sum / 64 < 126)
                bits |= uint64_t(1) << block;
        }
        const auto value = uint32_t(bits);
        if (uint32_t(bits >> kBits) != ~value)
            return std::nullopt;
        return value;
    }

    // Milliseconds from the code to a later time on the same clock.
    static double msSince(uint32_t code, double laterMs)
    {
        return double(int32_t(uint32_t(uint64_t(laterMs)) - code)) + (laterMs - double(uint64_t(laterMs)));
    }
};

enum class TimeCodeDrawing { Off = 1, On };

// Runs in a child process until the display goes away or the process is
// killed: scrolls the page fps times a second, keeps its window above any
// other (the client's own windows open on the same display) and, with the
// time code on, redraws the code in between. With fps 0 the screen is
// still: the page is drawn once, without a time code, and only kept above.
[[noreturn]] inline void animate(int fps, TimeCodeDrawing timeCode)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        _exit(1);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);

    const int pageHeight = kHeight * 2;
    const xcb_pixmap_t page = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, page, window, kWidth, pageHeight);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    const xcb_gcontext_t black = xcb_generate_id(c);
    xcb_create_gc(c, black, window, XCB_GC_FOREGROUND, &screen->black_pixel);
    const xcb_gcontext_t white = xcb_generate_id(c);
    xcb_create_gc(c, white, window, XCB_GC_FOREGROUND, &screen->white_pixel);

    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * pageHeight, 0xffffffu);
    uint32_t seed = 2024;
    auto rnd = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int line = 0; line * 24 + 20 < pageHeight; ++line) {
        int x = 40 + static_cast<int>(rnd() % 40);
        while (x < kWidth - 80) {
            const int word = 12 + static_cast<int>(rnd() % 90);
            const uint32_t ink = (rnd() % 8 == 0) ? 0x1a4fb0u : 0x202020u;
            for (int y = line * 24 + 6; y < line * 24 + 20; ++y)
                for (int i = 0; i < word && x + i < kWidth; ++i)
                    if ((rnd() & 3) != 0)
                        pixels[static_cast<size_t>(y) * kWidth + x + i] = ink;
            x += word + 8;
        }
    }
    for (int p = 0; p < 6; ++p) {  // pictures: smooth gradients
        const int px = static_cast<int>(rnd() % (kWidth - 400));
        const int py = static_cast<int>(rnd() % (pageHeight - 300));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                pixels[static_cast<size_t>(py + y) * kWidth + px + x] =
                    (static_cast<uint32_t>(x * 255 / 400) << 16)
                    | (static_cast<uint32_t>(y * 255 / 300) << 8) | static_cast<uint32_t>(p * 40);
    }
    const int strip = 32;
    for (int y = 0; y < pageHeight; y += strip) {
        const int rows = std::min(strip, pageHeight - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, page, gc, kWidth, static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(y), 0, screen->root_depth,
                      static_cast<uint32_t>(kWidth * rows * 4),
                      reinterpret_cast<const uint8_t *>(&pixels[static_cast<size_t>(y) * kWidth]));
    }
    xcb_flush(c);

    if (fps <= 0) {
        for (;;) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_copy_area(c, page, window, gc, 0, 0, 0, 0, kWidth, kHeight);
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            if (xcb_connection_has_error(c))
                _exit(0);
            // The first draw, then only when another window came above.
            for (;;) {
                sleep(1);
                xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
                if (!tree)
                    _exit(0);
                const int count = xcb_query_tree_children_length(tree);
                const bool top = count > 0 && xcb_query_tree_children(tree)[count - 1] == window;
                free(tree);
                if (!top)
                    break;
            }
        }
    }

    // The page scrolls below the code's rows, so a scroll never covers it.
    const int top = timeCode == TimeCodeDrawing::On ? TimeCode::kHeightPx : 0;
    const auto drawTimeCode = [&] {
        const auto code = static_cast<uint32_t>(static_cast<uint64_t>(nowMs()));
        xcb_rectangle_t ones[2 * TimeCode::kBits];
        xcb_rectangle_t zeros[2 * TimeCode::kBits];
        uint32_t oneCount = 0, zeroCount = 0;
        for (int block = 0; block < 2 * TimeCode::kBits; ++block) {
            const bool one = ((block < TimeCode::kBits ? code : ~code) >> (block % TimeCode::kBits)) & 1;
            const xcb_rectangle_t r = {static_cast<int16_t>(block * TimeCode::kBlockPx), 0, TimeCode::kBlockPx,
                                       TimeCode::kBlockPx};
            (one ? ones[oneCount++] : zeros[zeroCount++]) = r;
        }
        xcb_poly_fill_rectangle(c, window, white, zeroCount, zeros);
        xcb_poly_fill_rectangle(c, window, black, oneCount, ones);
    };

    const double periodMs = 1000.0 / fps;
    double next = nowMs();
    for (long frame = 0;; ++frame) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        const int offset = static_cast<int>((frame * 4) % kHeight);
        xcb_copy_area(c, page, window, gc, 0, static_cast<int16_t>(offset + top), 0, static_cast<int16_t>(top),
                      kWidth, static_cast<uint16_t>(kHeight - top));
        const uint32_t colour = 0xff0000u >> ((frame / 30) % 3 * 8);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t box = {static_cast<int16_t>((frame * 9) % (kWidth - 300)),
                                     static_cast<int16_t>(kHeight * 700 / 1080), 300, 200};
        xcb_poly_fill_rectangle(c, window, gc, 1, &box);
        if (timeCode == TimeCodeDrawing::On)
            drawTimeCode();
        // Wait for the server, so frames are drawn, not queued.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (xcb_connection_has_error(c))
            _exit(0);
        next += periodMs;
        for (;;) {
            const double wait = next - nowMs();
            if (wait <= 0)
                break;
            if (timeCode == TimeCodeDrawing::On && wait > TimeCode::kRedrawMs) {
                usleep(static_cast<useconds_t>(TimeCode::kRedrawMs * 1000));
                drawTimeCode();
                xcb_flush(c);
                continue;
            }
            usleep(static_cast<useconds_t>(wait * 1000));
        }
    }
}

} // namespace bench
