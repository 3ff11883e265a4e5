// Windows on a machine whose DOS heap runs short: a window that cannot be had is not
// opened and leaves nothing behind; one that was opened can always be hidden, shown, moved
// and closed again.
#include <vector>

#include "window_test_screen.h"

namespace {

using namespace window_test;

pc::MachineConfig small_heap(std::uint32_t bytes)
{
    pc::MachineConfig config = test_machine_config();
    config.memory.free_heap_bytes = bytes;
    return config;
}

// Takes every block the heap still has, so that nothing more can be allocated.
class HeapHog {
public:
    HeapHog()
    {
        for (std::size_t size : {4096u, 256u, 16u, 1u}) {
            while (void* block = pc::heap_alloc(size)) blocks_.push_back(block);
        }
    }
    ~HeapHog()
    {
        for (void* block : blocks_) pc::heap_free(block);
    }
    HeapHog(const HeapHog&) = delete;
    HeapHog& operator=(const HeapHog&) = delete;
    std::size_t blocks() const { return blocks_.size(); }

private:
    std::vector<void*> blocks_;
};

// How much the heap holds now, measured as the blocks a hog can take.
std::size_t heap_room()
{
    const HeapHog hog;
    return hog.blocks();
}

Window* open_help_sized()
{
    return window_open(4, 10, 17, 58, 11, 1, 2, 15, 1, " title ", 15, 4, " footer ", 15, 1);
}

class WindowMemoryTest : public WindowLayerTest {
protected:
    WindowMemoryTest() : WindowLayerTest(small_heap(16384)) {}

    void rebuild_with_heap(std::uint32_t bytes)
    {
        tm.config.memory.free_heap_bytes = bytes;
        tm.rebuild();
        paint_report();
    }
};

TEST_F(WindowMemoryTest, WithNoFreeMemoryNoWindowOpensAndNothingChanges)
{
    rebuild_with_heap(0);
    cursor_set(7, 9);
    const Screen before = screen();
    EXPECT_EQ(open_help_sized(), nullptr);
    EXPECT_EQ(top_window, nullptr);
    EXPECT_EQ(screen(), before);
    std::int16_t row = 0, col = 0;
    cursor_get(row, col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 9);
}

// Every heap size from nothing up to enough for window and shadow: each allocation of the
// open fails in turn. The window either does not open and leaves screen and heap as they
// were, or opens (perhaps without its shadow) and closes back to the same screen and heap.
TEST_F(WindowMemoryTest, EveryShortageOnOpeningLeavesNothingBehind)
{
    bool seen_refused = false, seen_without_shadow = false, seen_with_shadow = false;
    for (std::uint32_t bytes = 0; bytes <= 8192 && !seen_with_shadow; bytes += 16) {
        SCOPED_TRACE("heap bytes " + std::to_string(bytes));
        rebuild_with_heap(bytes);
        const Screen before = screen();
        const std::size_t room = heap_room();
        Window* w = open_help_sized();
        if (w == nullptr) {
            seen_refused = true;
            EXPECT_EQ(screen(), before);
        } else {
            const bool shadowed = w->shadow != nullptr && w->shadow->state == shadow_drawn;
            (shadowed ? seen_with_shadow : seen_without_shadow) = true;
            EXPECT_EQ(char_at(23, 12) == 219, shadowed);
            EXPECT_EQ(window_close(w), 0);
            EXPECT_EQ(screen(), before);
        }
        EXPECT_EQ(heap_room(), room);
    }
    EXPECT_TRUE(seen_refused);
    EXPECT_TRUE(seen_without_shadow);
    EXPECT_TRUE(seen_with_shadow);
}

TEST_F(WindowMemoryTest, WindowsStillRaiseMoveAndCloseWhenNoSwapBufferCanBeHad)
{
    const Screen report = screen();
    Window* low = window_open(3, 5, 10, 30, 11, 1, 1, 15, 1, " low ", 15, 4, "", 15, 1);
    window_goto(0, 0);
    window_puts(low, "low window");
    Window* high = window_open(6, 15, 10, 30, 14, 1, 2, 15, 1, " high ", 15, 4, "", 15, 1);
    window_goto(0, 0);
    window_puts(high, "high window");
    ASSERT_NE(high, nullptr);

    // The same stack, raised and moved with memory to spare.
    ASSERT_EQ(window_raise(low), 0);
    ASSERT_EQ(window_move_to(high, 8, 20), 0);
    const Screen expected = screen();
    ASSERT_EQ(window_move_to(high, 6, 15), 0);
    ASSERT_EQ(window_raise(low), 0);

    {
        const HeapHog hog;
        ASSERT_EQ(pc::heap_alloc(16), nullptr);
        EXPECT_EQ(window_raise(low), 0);
        EXPECT_EQ(window_move_to(high, 8, 20), 0);
        EXPECT_EQ(differences(screen(), expected), std::vector<std::string>{});
        EXPECT_EQ(window_printf(high, "%d", 1), -1);  // its line buffer cannot be had
        EXPECT_EQ(window_close(low), 0);
        EXPECT_EQ(window_close(high), 0);
        EXPECT_EQ(screen(), report);
    }
}

}  // namespace
