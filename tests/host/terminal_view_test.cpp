/*
 * Checks how a PC screen is fitted to a terminal and which of its rows show when they do not all
 * fit. The layout and text tests call functions that depend only on the sizes passed in. The
 * ViewFollower tests need calls in order: set_sizes first, then follow for each frame, with
 * scroll_by and admit_key acting on the view that results. A refused admit_key also moves the
 * view, so asking twice can give different answers.
 */
#include "host/terminal/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::TerminalLayout;
using Kind = TerminalLayout::Kind;

struct LayoutCase {
    const char* name;
    int lines, columns;
    TerminalLayout expected;
};

TEST(TerminalLayout, EachTerminalSizeGetsTheWholeScreenPartOfItOrTheNotice) {
    const LayoutCase cases[] = {
        {"exact fit: no hint line", 25, 80, {Kind::whole, 0, 0, 25, -1}},
        {"one line more: the hint right under", 26, 80, {Kind::whole, 0, 0, 25, 25}},
        {"large: centred, hint under", 40, 120, {Kind::whole, 7, 20, 25, 32}},
        {"80x24: 23 rows and a status line", 24, 80, {Kind::part, 0, 0, 23, 23}},
        {"80x20: the smallest view", 20, 80, {Kind::part, 0, 0, 19, 19}},
        {"wide but short: centred part", 22, 100, {Kind::part, 0, 10, 21, 21}},
        {"80x19: notice", 19, 80, {}},
        {"79 columns: notice", 50, 79, {}},
        {"40x10: notice", 10, 40, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::layout_for(c.lines, c.columns, 25, 80), c.expected);
    }
}

TEST(TerminalLayout, TheNoticeFitsEveryTerminalAndNamesTheQuitKey) {
    for (const auto& [lines, columns] : std::vector<std::pair<int, int>>{{10, 40}, {24, 79}, {6, 20}, {19, 80}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(lines));
        const std::vector<std::string> notice = host::size_notice_lines(lines, columns, 25, 80);
        ASSERT_FALSE(notice.empty());
        EXPECT_LE(notice.size(), static_cast<std::size_t>(lines));
        std::string all;
        for (const std::string& line : notice) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
            // Joining with spaces lets the searches below find a phrase that was wrapped over two
            // lines.
            all += line + " ";
        }
        // The 6x20 terminal is checked only for fit, not for the full wording.
        if (lines >= 10) {
            EXPECT_NE(all.find("80 x 20"), std::string::npos) << all;
            EXPECT_NE(all.find("F12 or Ctrl-\\ quits."), std::string::npos) << all;
        }
    }
    // A terminal too small for all of it still gets its first lines, cut to fit.
    const auto tiny = host::size_notice_lines(2, 5, 25, 80);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[0], "VANTR");
}

TEST(TerminalLayout, StatusAndHintLinesFitTheScreenWidth) {
    EXPECT_EQ(host::view_status_text(2, 23, 25, 80).size(), 80u);
    // The arguments are first row (from 0), rows shown, screen rows and width, so rows below are
    // 25 - 2 - 23 = 0. An arrow marks only a side that has hidden rows.
    EXPECT_NE(host::view_status_text(2, 23, 25, 80).find("Rows 3-25 of 25: ^2 above, 0 below"), std::string::npos);
    EXPECT_NE(host::view_status_text(0, 19, 25, 80).find("0 above, v6 below"), std::string::npos);
    EXPECT_LE(host::key_hint_text(80).size(), 80u);
    EXPECT_LE(host::key_hint_text(40).size(), 40u);
}

// Both ends are inclusive, and a `last` below `first` marks nothing, which stands for a frame
// where only the cursor moved. `last` must stay below `screen_rows`, as the index is unchecked.
std::vector<bool> rows_changed(int first, int last, int screen_rows = 25) {
    std::vector<bool> changed(static_cast<std::size_t>(screen_rows), false);
    for (int row = first; row <= last; ++row) changed[static_cast<std::size_t>(row)] = true;
    return changed;
}

TEST(ViewFollower, AScreenTallerThanTheViewShowsItsEndAndTheFirstKeyShowsTheRest) {
    host::ViewFollower view;
    view.set_sizes(25, 23);
    view.follow(rows_changed(0, 24), -1, true);
    // Tops 0, 1 and 2 would each show 23 changed rows; the lowest view is expected to win.
    EXPECT_EQ(view.top(), 2) << "the prompt at the bottom is in view";
    EXPECT_FALSE(view.admit_key()) << "rows 0 and 1 have not been seen";
    EXPECT_EQ(view.top(), 0);
    EXPECT_TRUE(view.admit_key());
}

TEST(ViewFollower, AWindowThatFitsIsBroughtIntoViewAndTheNextKeyPasses) {
    host::ViewFollower view;
    view.set_sizes(25, 23);
    view.follow(rows_changed(0, 24), -1, true);
    view.scroll_by(-5);
    // Scrolling by hand counts as seeing rows: 2-24 were shown first and now 0-22. An answer
    // taller than the view never fits at once, so having shown each row is enough.
    ASSERT_TRUE(view.admit_key());
    view.follow(rows_changed(8, 24), -1, true);  // a window, and the prompt row cleared
    EXPECT_EQ(view.top(), 2);
    EXPECT_TRUE(view.admit_key());
}

TEST(ViewFollower, ATallAnswerShowsTheViewWithTheMostOfIt) {
    host::ViewFollower view;
    view.set_sizes(50, 23);
    std::vector<bool> changed = rows_changed(4, 23, 50);  // a window, and far below it
    changed[49] = true;                                   // the prompt row cleared
    view.follow(changed, -1, true);
    // Tops 1 to 4 all hold the 20 window rows and the lowest is taken; a view ending at row 49
    // would hold just one changed row.
    EXPECT_EQ(view.top(), 4) << "the window is in view";
    EXPECT_FALSE(view.admit_key()) << "row 49 has not been seen";
    EXPECT_EQ(view.top(), 27);
    EXPECT_TRUE(view.admit_key());
}

TEST(ViewFollower, AnAnswerScrolledOutOfViewTakesTheNextKeyBackToIt) {
    host::ViewFollower view;
    view.set_sizes(25, 19);
    view.follow(rows_changed(8, 20), -1, true);
    ASSERT_TRUE(view.admit_key());
    view.scroll_by(-10);
    EXPECT_EQ(view.top(), 0);
    // This answer fits the view, so it must be in view when the key comes, even though it was seen
    // before. Row 20 needs top 20 - 19 + 1 = 2.
    EXPECT_FALSE(view.admit_key()) << "row 20 is out of view";
    EXPECT_EQ(view.top(), 2);
    EXPECT_TRUE(view.admit_key());
}

TEST(ViewFollower, ATerminalThatShrinksShowsTheLastAnswerAndHoldsTheKeyForTheRest) {
    host::ViewFollower view;
    view.set_sizes(25, 25);  // the whole screen first
    view.follow(rows_changed(0, 24), -1, true);
    ASSERT_TRUE(view.admit_key());
    view.set_sizes(25, 23);
    EXPECT_EQ(view.top(), 2) << "the prompt row stays in view";
    // Rows 0 and 1 were visible before the resize, yet the smaller view has to show them again
    // before a key passes.
    EXPECT_FALSE(view.admit_key());
    EXPECT_EQ(view.top(), 0);
    EXPECT_TRUE(view.admit_key());
}

TEST(ViewFollower, ClockTicksAtRestNeitherMoveTheViewNorHoldKeys) {
    host::ViewFollower view;
    view.set_sizes(25, 19);
    view.follow(rows_changed(6, 24), -1, true);
    ASSERT_TRUE(view.admit_key());
    const int top = view.top();
    // Row 2 lies outside the view of rows 6-24, but the false last argument marks a change at
    // rest, which asks for no attention.
    view.follow(rows_changed(2, 2), -1, false);
    EXPECT_EQ(view.top(), top);
    EXPECT_TRUE(view.admit_key());
}

TEST(ViewFollower, TheCursorStaysInViewWhenItMoves) {
    host::ViewFollower view;
    view.set_sizes(25, 19);
    view.follow(rows_changed(0, 24), 3, true);
    EXPECT_LE(view.top(), 3) << "the cursor row wins over the end of a taller answer";
    // No row changed and the last argument is false, but a moved cursor still pulls the view
    // along: 24 - 19 + 1 = 6.
    view.follow(rows_changed(0, -1), 24, false);
    EXPECT_EQ(view.top(), 6);
}

TEST(ViewFollower, ScrollingStopsAtTheEndsAndAWholeScreenNeverHoldsKeys) {
    host::ViewFollower view;
    view.set_sizes(25, 23);
    view.scroll_by(-100);
    EXPECT_EQ(view.top(), 0);
    view.scroll_by(100);
    EXPECT_EQ(view.top(), 2);
    EXPECT_EQ(view.rows_below(), 0);

    host::ViewFollower whole;
    whole.set_sizes(25, 25);
    whole.follow(rows_changed(0, 24), -1, true);
    EXPECT_TRUE(whole.admit_key());
}

}  // namespace
