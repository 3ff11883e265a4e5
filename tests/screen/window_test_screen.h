// Shared by the window, shadow, pop-up and help tests: a machine with a recognisable report
// underneath, the screen as a comparable array of cells, keys by name, and a clean window
// layer before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screen/clock_line.h"
#include "platform/machine.h"
#include "screen/colours.h"
#include "screen/help.h"
#include "screen/keyboard.h"
#include "screen/popup.h"
#include "screen/primitives.h"
#include "screen/shadow.h"
#include "screen/window.h"
#include "support/bios_keys.h"
#include "support/test_machine.h"

namespace window_test {

// A cell as one word: character in the low byte, attribute in the high byte.
using Screen = std::vector<std::uint16_t>;

constexpr std::uint16_t video_segment = 0xB800;
constexpr int columns = 80;

inline std::uint16_t cell_word(std::uint8_t ch, std::uint8_t attr)
{
    return static_cast<std::uint16_t>(ch | (attr << 8));
}

// The colour-mode scheme of the pop-ups.
constexpr WindowColours colour_scheme{11, 15, 1, 15, 4, 14, 15, 1};

class WindowLayerTest : public ::testing::Test {
protected:
    explicit WindowLayerTest(pc::MachineConfig config = test_machine_config()) : tm(config) {}

    void SetUp() override
    {
        reset_layer();
        // The clock line draws itself on row 2 the first time a key loop waits; drawn now,
        // under the painted report, it stays quiet while the test clock stands still.
        draw_clock_line();
        paint_report();
    }

    void TearDown() override
    {
        EXPECT_EQ(top_window, nullptr) << "a test left a window open";
        EXPECT_EQ(popup_depth, 0);
        reset_layer();
    }

    static void reset_layer()
    {
        while (top_window != nullptr) window_close(top_window);
        popup_depth = 0;
        help_popup = Popup{};
        popup_colours = colour_scheme;
        screen_last_row = 24;
        shadow_configure(1, 7, 0, 219);
        for (int key = 1; key <= 10; ++key) set_hot_key_handler(key, nullptr);
    }

    int rows() const { return tm.machine->screen().rows; }

    // A different character and attribute in every cell, so that a restore that puts back
    // the wrong cell, or only characters, shows.
    void paint_report()
    {
        for (int r = 0; r < rows(); ++r) {
            for (int c = 0; c < columns; ++c) {
                const auto ch = static_cast<std::uint8_t>('!' + (r * 7 + c) % 90);
                const auto attr = static_cast<std::uint8_t>(0x01 + (r * 3 + c) % 0x7E);
                pc::write_word(video_segment, static_cast<std::uint16_t>((r * columns + c) * 2),
                               cell_word(ch, attr));
            }
        }
    }

    // Switches to 43 lines (EGA) or 50 lines (VGA) as start-up's /E does, and repaints.
    void use_rows(int count)
    {
        if (count == 43) {
            tm.config.video.adapter = pc::Adapter::ega;
            tm.rebuild();
        }
        if (count != 25) {
            RegisterBlock regs{};
            regs.ah = 0x11;
            regs.al = 0x12;
            call_interrupt(0x10, &regs, &regs);
        }
        ASSERT_EQ(rows(), count);
        screen_last_row = static_cast<std::int16_t>(count - 1);
        paint_report();
    }

    Screen screen() const
    {
        const pc::ScreenView view = tm.machine->screen();
        Screen cells;
        for (std::size_t i = 0; i + 1 < view.cells.size(); i += 2) {
            cells.push_back(cell_word(view.cells[i], view.cells[i + 1]));
        }
        return cells;
    }

    std::uint16_t cell(int row, int col) const
    {
        return screen().at(static_cast<std::size_t>(row * columns + col));
    }
    std::uint8_t char_at(int row, int col) const
    {
        return static_cast<std::uint8_t>(cell(row, col));
    }
    std::uint8_t attr_at(int row, int col) const
    {
        return static_cast<std::uint8_t>(cell(row, col) >> 8);
    }

    // The characters of a row segment as text.
    std::string text_at(int row, int col, int length) const
    {
        std::string text;
        for (int c = col; c < col + length; ++c) text.push_back(static_cast<char>(char_at(row, c)));
        return text;
    }

    // Keys typed ahead: each poll of the keyboard takes the next one.
    void push_keys(std::initializer_list<TestKey> keys)
    {
        for (const TestKey& key : keys) tm.host.keys.push_back(key);
    }

    // A key the user presses once the program is waiting for it, with a check of what the
    // user sees just before. Closing a pop-up discards keys typed ahead, so a script that
    // goes on after a close types each key only at the second empty poll in a row: the
    // discarding poll finds nothing, the key loop's next poll finds the key.
    struct Typed {
        TestKey key;
        std::function<void()> before = {};
    };

    void type_keys(std::vector<Typed> script)
    {
        typed_left = script.size();
        tm.host.on_key_wait = [this, script = std::move(script), next = std::size_t{0},
                               held = false](pc::Machine& machine) mutable {
            if (next >= script.size()) return;
            if (!held) {
                held = true;
                return;
            }
            held = false;
            if (script[next].before) script[next].before();
            machine.push_key(script[next].key.character, script[next].key.scan);
            ++next;
            typed_left = script.size() - next;
        };
    }

    std::size_t typed_left = 0;

    TestMachine tm;
};

// The cells that differ between two screens, as "row,col" texts, for readable failures.
inline std::vector<std::string> differences(const Screen& a, const Screen& b)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            found.push_back(std::to_string(i / columns) + "," + std::to_string(i % columns));
        }
    }
    if (a.size() != b.size()) found.push_back("size");
    return found;
}

}  // namespace window_test
