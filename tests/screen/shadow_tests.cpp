// Window shadows: where each placement's strips fall, the minimum window sizes, drawing and
// giving back the cells beneath, and the off-screen states as windows move.
#include <array>
#include <set>
#include <utility>

#include "window_test_screen.h"

namespace {

using namespace window_test;

constexpr std::uint8_t block = 219;
// Matches the colours 7 and 0 that most of the tests pass to shadow_configure. Together with the
// block character it is what a drawn shadow cell must hold.
const std::uint8_t shadow_attr = colour_attribute(7, 0);

// Expected strips in screen coordinates, with both ends inclusive. The horizontal strip is one row
// high and the vertical one two columns wide, so the first column is enough for the latter. A
// strip that a placement lacks has zeros.
struct Strips {
    std::int16_t position;
    bool horizontal;
    std::int16_t h_row, h_first_col, h_last_col;
    bool vertical;
    std::int16_t v_first_col, v_first_row, v_last_row;
    std::int16_t min_height, min_width;
};

// An unframed window at outer (10, 20), 6 rows by 12 columns: R = 10, L = 20, H = 6, W = 12.
constexpr std::int16_t R = 10, L = 20, H = 6, W = 12;
// Placement 1 shows the offsets: the horizontal strip lies in row R + H = 16 from column L + 2 =
// 22 to L + W + 1 = 33, and the vertical one in columns 32 and 33 from row R + 1 = 11 to R + H - 1
// = 15. The strips don't overlap, so the corner cells belong to the horizontal one.
constexpr std::array<Strips, 8> placements{{
    {1, true, 16, 22, 33, true, 32, 11, 15, 2, 2},
    {2, true, 16, 22, 29, false, 0, 0, 0, 1, 5},
    {3, true, 16, 18, 29, true, 18, 11, 15, 2, 2},
    {4, false, 0, 0, 0, true, 18, 11, 14, 3, 1},
    {5, true, 9, 18, 29, true, 18, 10, 14, 2, 2},
    {6, true, 9, 22, 29, false, 0, 0, 0, 1, 5},
    {7, true, 9, 22, 33, true, 32, 10, 14, 2, 2},
    {8, false, 0, 0, 0, true, 32, 11, 14, 3, 1},
}};

// Gives the cells in the same form as changed_outside, so the two sets compare directly. Placement
// 1 yields 12 + 2 * 5 = 22 cells.
std::set<std::pair<int, int>> strip_cells(const Strips& p)
{
    std::set<std::pair<int, int>> cells;
    if (p.horizontal) {
        for (int c = p.h_first_col; c <= p.h_last_col; ++c) cells.insert({p.h_row, c});
    }
    if (p.vertical) {
        for (int r = p.v_first_row; r <= p.v_last_row; ++r) {
            cells.insert({r, p.v_first_col});
            cells.insert({r, p.v_first_col + 1});
        }
    }
    return cells;
}

class ShadowTest : public WindowLayerTest {
protected:
    // The cells outside `window` that differ from `before`.
    std::set<std::pair<int, int>> changed_outside(const Screen& before, int top, int left,
                                                  int bottom, int right) const
    {
        std::set<std::pair<int, int>> changed;
        const Screen now = screen();
        for (int r = 0; r < rows(); ++r) {
            for (int c = 0; c < columns; ++c) {
                // The window's own cells change when it opens, so they are left out and the
                // remaining differences come from the shadow or from a stray write.
                if (r >= top && r <= bottom && c >= left && c <= right) continue;
                const auto i = static_cast<std::size_t>(r * columns + c);
                // Compares contents, so a cell overwritten with the same word doesn't count as
                // changed.
                if (now[i] != before[i]) changed.insert({r, c});
            }
        }
        return changed;
    }
};

class ShadowPlacementTest : public ShadowTest, public ::testing::WithParamInterface<Strips> {};

TEST_P(ShadowPlacementTest, StripsFallWhereThePlacementSaysAndComeBackOnClose)
{
    const Strips& p = GetParam();
    // The configuration has to come before the window opens, because a window already on the
    // screen keeps the shadow it got.
    shadow_configure(p.position, 7, 0, block);
    const Screen before = screen();
    Window* w = window_open(R, L, H, W, 11, 1, 0, 0, 0, "", 0, 0, "", 0, 0);
    ASSERT_NE(w, nullptr);
    const Shadow* s = w->shadow;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->state, shadow_drawn);
    EXPECT_EQ(s->position, p.position);
    if (p.horizontal) {
        EXPECT_EQ(s->h_row, p.h_row);
        EXPECT_EQ(s->h_first_col, p.h_first_col);
        EXPECT_EQ(s->h_last_col, p.h_last_col);
        EXPECT_NE(s->h_save, nullptr);
    } else {
        // A strip that the placement doesn't use has no save buffer, so a null pointer here tells
        // which strips there are to give back.
        EXPECT_EQ(s->h_save, nullptr);
    }
    if (p.vertical) {
        EXPECT_EQ(s->v_first_col, p.v_first_col);
        EXPECT_EQ(s->v_last_col, p.v_first_col + 1);
        EXPECT_EQ(s->v_first_row, p.v_first_row);
        EXPECT_EQ(s->v_last_row, p.v_last_row);
        EXPECT_NE(s->v_save, nullptr);
    } else {
        EXPECT_EQ(s->v_save, nullptr);
    }

    const auto expected = strip_cells(p);
    // Equality of the sets catches both a missing shadow cell and one too many. The window covers
    // rows 10 to 15 and columns 20 to 31.
    EXPECT_EQ(changed_outside(before, R, L, R + H - 1, L + W - 1), expected);
    for (const auto& [r, c] : expected) EXPECT_EQ(cell(r, c), cell_word(block, shadow_attr));

    ASSERT_EQ(window_close(w), 0);
    EXPECT_EQ(screen(), before);
}

TEST_P(ShadowPlacementTest, WindowsBelowTheMinimumSizeGetNoShadow)
{
    const Strips& p = GetParam();
    shadow_configure(p.position, 7, 0, block);
    const Screen before = screen();
    struct Size {
        std::int16_t height, width, result;
    };
    // Tries the minimum size, then one row less, then one column less, so each limit is tested
    // alone. For placement 4 that means 3x1 accepted, and 2x1 and 3x0 refused with -4. The casts
    // are needed because the subtraction yields an int, which braces won't narrow.
    for (const Size& size : {Size{p.min_height, p.min_width, 0},
                             Size{static_cast<std::int16_t>(p.min_height - 1), p.min_width, -4},
                             Size{p.min_height, static_cast<std::int16_t>(p.min_width - 1), -4}}) {
        SCOPED_TRACE(std::to_string(size.height) + "x" + std::to_string(size.width));
        // The shadow is used without a window: just its position and size are set, and the
        // placement comes from shadow_configure. What changes on the screen is therefore the
        // shadow alone.
        Shadow s{};
        s.row = R;
        s.col = L;
        s.height = size.height;
        s.width = size.width;
        EXPECT_EQ(shadow_create(&s), size.result);
        EXPECT_EQ(s.state, size.result == 0 ? shadow_drawn : shadow_inert);
        if (size.result == 0) {
            // The smallest shadow still has at least one cell in each of its strips.
            const int bottom = R + size.height - 1, right = L + size.width - 1;
            EXPECT_FALSE(changed_outside(before, R, L, bottom, right).empty());
            // Toggling a drawn shadow gives the cells back and leaves it ready to be drawn again,
            // which the screen comparison below relies on.
            EXPECT_EQ(shadow_toggle(&s), 0);
            EXPECT_EQ(s.state, shadow_ready);
        }
        EXPECT_EQ(screen(), before);
        // Release has to work for a refused shadow as well as for one that was drawn and hidden,
        // and leaves both inert without buffers.
        shadow_release(&s);
        EXPECT_EQ(s.state, shadow_inert);
        EXPECT_EQ(s.h_save, nullptr);
        EXPECT_EQ(s.v_save, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlacements, ShadowPlacementTest, ::testing::ValuesIn(placements),
                         [](const auto& info) {
                             return "placement_" + std::to_string(info.param.position);
                         });

TEST_F(ShadowTest, TheHelpWindowCastsItsShadowBelowAndRight)
{
    const Screen before = screen();
    // The inner size of 17 by 58 grows by the frame to 19 by 60, so the outer window covers rows 4
    // to 22 and columns 10 to 69. No placement is configured here, and the strips expected are
    // those of placement 1.
    Window* w = window_open(4, 10, 17, 58, 11, 1, 2, 15, 1, "", 15, 4, "", 15, 1);
    std::set<std::pair<int, int>> expected;
    for (int c = 12; c <= 71; ++c) expected.insert({23, c});
    for (int r = 5; r <= 22; ++r) {
        expected.insert({r, 70});
        expected.insert({r, 71});
    }
    // Row 23 gives 60 cells, and rows 5 to 22 give 18 * 2 = 36 more. The total also proves that
    // the two strips share no cell.
    EXPECT_EQ(expected.size(), 60u + 36u);
    EXPECT_EQ(changed_outside(before, 4, 10, 22, 69), expected);
    for (const auto& [r, c] : expected) EXPECT_EQ(cell(r, c), cell_word(block, shadow_attr));
    window_close(w);
    EXPECT_EQ(screen(), before);
}

TEST_F(ShadowTest, AShadowOffTheRightEdgeReturnsWhenTheWindowMovesLeft)
{
    const Screen before = screen();
    // Outer columns 59..78: the shadow would need column 80.
    Window* w = window_open(5, 59, 6, 18, 11, 1, 1, 15, 1, "", 15, 4, "", 15, 1);
    ASSERT_NE(w->shadow, nullptr);
    EXPECT_EQ(w->shadow->state, shadow_off_shown);
    EXPECT_TRUE(changed_outside(before, 5, 59, 12, 78).empty());

    // One column to the left the strip needs columns 78 and 79, which just fits.
    ASSERT_EQ(window_move_to(w, 5, 58), 0);
    EXPECT_EQ(w->shadow->state, shadow_drawn);
    EXPECT_EQ(cell(13, 60), cell_word(block, shadow_attr));
    EXPECT_EQ(cell(12, 79), cell_word(block, shadow_attr));
    // The horizontal strip has 20 cells in row 13, and the vertical one has two columns over rows
    // 6 to 12, which makes 14.
    EXPECT_EQ(changed_outside(before, 5, 58, 12, 77).size(), 20u + 14u);

    // Moving back must also give back the cells the shadow covered at its visible place, not just
    // change the state.
    ASSERT_EQ(window_move_to(w, 5, 59), 0);
    EXPECT_EQ(w->shadow->state, shadow_off_shown);
    EXPECT_TRUE(changed_outside(before, 5, 59, 12, 78).empty());

    // Hidden and shown while off the screen: the two off-screen states alternate.
    ASSERT_EQ(window_swap(w), 0);
    EXPECT_EQ(w->shadow->state, shadow_off_hidden);
    EXPECT_EQ(screen(), before);
    ASSERT_EQ(window_swap(w), 0);
    EXPECT_EQ(w->shadow->state, shadow_off_shown);
    window_close(w);
    EXPECT_EQ(screen(), before);
}

TEST_F(ShadowTest, ASmallWindowOpensWithoutAShadow)
{
    shadow_configure(4, 7, 0, block);
    const Screen before = screen();
    Window* w = window_open(10, 20, 2, 10, 11, 1, 0, 0, 0, "", 0, 0, "", 0, 0);
    ASSERT_NE(w, nullptr);
    // A window too small for its shadow still has a Shadow object, in the inert state. The pointer
    // is null when shadows were switched off with placement 0.
    ASSERT_NE(w->shadow, nullptr);
    EXPECT_EQ(w->shadow->state, shadow_inert);
    EXPECT_TRUE(changed_outside(before, 10, 20, 11, 29).empty());
    // An inert shadow ignores moves and swaps.
    ASSERT_EQ(window_move_to(w, 12, 30), 0);
    EXPECT_EQ(w->shadow->state, shadow_inert);
    EXPECT_TRUE(changed_outside(before, 12, 30, 13, 39).empty());
    window_close(w);
    EXPECT_EQ(screen(), before);
}

TEST_F(ShadowTest, PlacementBelowOnAWindowFiveColumnsWideShadowsOneCell)
{
    shadow_configure(2, 7, 0, block);
    const Screen before = screen();
    // The strip runs from L + 2 to L + W - 3, both of which are column 22 at width 5. It lies in
    // row 13, right below the three rows of the window.
    Window* w = window_open(10, 20, 3, 5, 11, 1, 0, 0, 0, "", 0, 0, "", 0, 0);
    const std::set<std::pair<int, int>> one{{13, 22}};
    EXPECT_EQ(changed_outside(before, 10, 20, 12, 24), one);
    window_close(w);
    EXPECT_EQ(screen(), before);
}

TEST_F(ShadowTest, CharacterZeroRecoloursTheCellsBeneath)
{
    // Character 0 means that no character is drawn: the cells keep theirs and just take the
    // colours, here 0 on 7, which is 0x70.
    shadow_configure(1, 0, 7, 0);
    const Screen before = screen();
    Window* w = window_open(R, L, H, W, 11, 1, 0, 0, 0, "", 0, 0, "", 0, 0);
    for (const auto& [r, c] : strip_cells(placements[0])) {
        const auto i = static_cast<std::size_t>(r * columns + c);
        // The low byte of a screen word is the character, so the cast drops the attribute.
        const auto ch = static_cast<std::uint8_t>(before[i]);
        EXPECT_EQ(cell(r, c), cell_word(ch, 0x70)) << r << "," << c;
    }
    window_close(w);
    EXPECT_EQ(screen(), before);
}

TEST_F(ShadowTest, ConfiguringNoShadowsAffectsOnlyLaterWindows)
{
    // Taken before either window opens, so later comparisons count the first window as well as its
    // shadow.
    const Screen before = screen();
    Window* first = window_open(3, 3, 5, 20, 11, 1, 1, 15, 1, "", 15, 4, "", 15, 1);
    shadow_configure(0, 7, 0, block);
    Window* second = window_open(12, 40, 5, 20, 11, 1, 1, 15, 1, "", 15, 4, "", 15, 1);
    EXPECT_EQ(second->shadow, nullptr);
    EXPECT_EQ(first->shadow->state, shadow_drawn);
    EXPECT_TRUE(changed_outside(before, 12, 40, 18, 61).size() > 0);  // the first one's shadow
    // The first window has a frame and covers rows 3 to 9 from column 3, which puts the start of
    // its horizontal strip at row 10, column 5.
    EXPECT_EQ(cell(10, 5), cell_word(block, shadow_attr));
    // Placement 1 would have put a shadow for the second window here, below its last row 18 and
    // two columns in from column 40.
    EXPECT_EQ(cell(19, 42), before[19 * columns + 42]);
    // Raising the first over the second hides and redraws its shadow in order.
    ASSERT_EQ(window_raise(first), 0);
    EXPECT_EQ(cell(10, 5), cell_word(block, shadow_attr));
    window_close(second);
    window_close(first);
    EXPECT_EQ(screen(), before);
}

TEST_F(ShadowTest, AnUnknownPlacementLeavesWindowsWithoutAShadow)
{
    shadow_configure(9, 7, 0, block);
    const Screen before = screen();
    Window* w = window_open(R, L, H, W, 11, 1, 0, 0, 0, "", 0, 0, "", 0, 0);
    ASSERT_NE(w, nullptr);
    // An unknown placement is no reason to refuse the window. It opens with an inert shadow,
    // unlike placement 0, which gives it no Shadow object at all.
    EXPECT_EQ(w->shadow->state, shadow_inert);
    EXPECT_TRUE(changed_outside(before, R, L, R + H - 1, L + W - 1).empty());
    window_close(w);
    EXPECT_EQ(screen(), before);
}

}  // namespace
