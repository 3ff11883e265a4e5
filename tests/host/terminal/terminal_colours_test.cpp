/*
 * Checks how the host turns PC text attributes into what a colour terminal can show. The path
 * under test runs from a terminal's abilities to a scheme, from a scheme and PC colour to a
 * terminal colour number, and from a whole attribute byte to a colour pair plus flags such as bold
 * or blink. The tests share no state; the table-driven ones put the failing case in the message
 * and carry on with the rest.
 */
#include "host/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using host::CellLook;
using host::ColourScheme;
using host::TerminalColourAbilities;

TEST(TerminalColours, SchemeFollowsWhatTheTerminalOffers) {
    struct Case {
        const char* name;
        TerminalColourAbilities abilities;
        ColourScheme expected;
    };
    // Each row isolates one deciding factor. Sixteen foregrounds on eight backgrounds need 128
    // pairs, so the row with 16 colours but 64 pairs drops to eight colours, where 8 x 8 = 64 is
    // enough. NO_COLOR wins over every other ability in its row.
    const Case cases[] = {
        {"no colour", {0, 0, false, false, false}, ColourScheme::monochrome},
        {"NO_COLOR on a 256-colour terminal", {256, 65536, true, false, true}, ColourScheme::monochrome},
        {"xterm: 8 colours, 64 pairs", {8, 64, false, false, false}, ColourScheme::eight_with_bold},
        {"linux console: 8 colours it can change", {8, 64, true, false, false}, ColourScheme::eight_with_bold},
        {"16 colours, fixed", {16, 256, false, false, false}, ColourScheme::sixteen},
        {"16 colours, changeable", {16, 256, true, false, false}, ColourScheme::exact_palette},
        {"16 colours, changeable, in tmux", {16, 256, true, true, false}, ColourScheme::sixteen},
        {"16 colours but only 64 pairs", {16, 64, true, false, false}, ColourScheme::eight_with_bold},
        {"xterm-256color keeps the user's palette", {256, 65536, true, false, false}, ColourScheme::nearest_of_256},
        {"tmux-256color", {256, 65536, false, true, false}, ColourScheme::nearest_of_256},
        {"too few pairs for any colour", {8, 16, false, false, false}, ColourScheme::monochrome},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::choose_colour_scheme(c.abilities), c.expected) << c.name;
    }
}

TEST(TerminalColours, NearestOf256IsWithinTenStepsOfThePcColoursAndAvoidsTheUserPalette) {
    constexpr std::uint8_t levels[] = {0, 95, 135, 175, 215, 255};
    for (int pc = 0; pc < 16; ++pc) {
        const int index = host::terminal_colour_number(ColourScheme::nearest_of_256, pc);
        // Stopping here also protects the lookup below: index 15 would give (15 - 16) % 6 = -1,
        // outside the levels table.
        ASSERT_GE(index, 16) << "pc colour " << pc;
        ASSERT_LE(index, 255);
        host::Rgb shown;
        // Indexes from 232 up are the grey ramp, so 248 gives 8 + 10 * 16 = 168 in all three
        // channels.
        if (index >= 232) {
            const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
            shown = {grey, grey, grey};
        } else {
            // The cube counts in base six with red as the highest digit: 124 - 16 = 108 gives
            // digits 3, 0, 0, which is red 175 with no green or blue.
            shown = {levels[(index - 16) / 36], levels[(index - 16) / 6 % 6], levels[(index - 16) % 6]};
        }
        const host::Rgb want = host::pc_palette[pc];
        EXPECT_LE(std::abs(shown.red - want.red), 10) << "pc colour " << pc;
        EXPECT_LE(std::abs(shown.green - want.green), 10) << "pc colour " << pc;
        EXPECT_LE(std::abs(shown.blue - want.blue), 10) << "pc colour " << pc;
    }
}

TEST(TerminalColours, SixteenColoursSwapRedAndBlueAndKeepBrightness) {
    // PC colours hold blue in bit 0 and red in bit 2, terminal colours the reverse. So 3 (binary
    // 011) becomes 6 (110), and 9 becomes 12 because the brightness bit 8 stays put.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(host::terminal_colour_number(ColourScheme::sixteen, pc), expected[pc]);
        EXPECT_EQ(host::terminal_colour_number(ColourScheme::exact_palette, pc), expected[pc]);
    }
}

// Every attribute's pair must exist with the right colours, and different colour
// combinations must not share a pair.
void expect_pairs_show_every_attribute(ColourScheme scheme, int pc_colours_per_pair) {
    std::set<int> used;
    // Stopping at 127 leaves out the blink bit 0x80, so the background stays within 0 to 7.
    for (int attribute = 0; attribute < 128; ++attribute) {
        const int fg = attribute & 0x0F, bg = attribute >> 4;
        // With eight colours per pair, a bright foreground shares the pair of its dark twin and
        // would fail the uniqueness check.
        if (fg >= pc_colours_per_pair) continue;
        const CellLook look = host::cell_look(scheme, static_cast<std::uint8_t>(attribute), false);
        EXPECT_TRUE(used.insert(look.pair).second) << "attribute " << attribute;
        const bool is_default_pair = look.pair == 0;
        // Pair 0 is permitted for 0x07 but not required: a scheme may give that attribute a
        // numbered pair instead.
        if (is_default_pair) {
            EXPECT_EQ(attribute, 0x07) << "only light grey on black uses the default colours";
            continue;
        }
        // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
        ASSERT_GE(look.pair, 1);
        ASSERT_LE(look.pair, host::colour_pair_count(scheme));
        // Pairs are listed from index 0 but numbered from 1, since curses reserves pair 0 for the
        // default colours.
        const host::ColourPair pair = host::colour_pair(scheme, look.pair - 1);
        EXPECT_EQ(pair.number, look.pair);
        EXPECT_EQ(pair.foreground, host::terminal_colour_number(scheme, fg)) << "attribute " << attribute;
        EXPECT_EQ(pair.background, host::terminal_colour_number(scheme, bg)) << "attribute " << attribute;
    }
}

TEST(TerminalColours, SixteenColourSchemesHaveAPairForEveryColourCombination) {
    expect_pairs_show_every_attribute(ColourScheme::nearest_of_256, 16);
    expect_pairs_show_every_attribute(ColourScheme::sixteen, 16);
    EXPECT_EQ(host::colour_pair_count(ColourScheme::nearest_of_256), 128);
}

TEST(TerminalColours, EightColoursFitIn64PairsWithLightGreyOnBlackAsPairZero) {
    expect_pairs_show_every_attribute(ColourScheme::eight_with_bold, 8);
    // Of the 8 x 8 = 64 combinations, light grey on black is pair 0 and needs no definition.
    EXPECT_EQ(host::colour_pair_count(ColourScheme::eight_with_bold), 63);
    // 0x1F and 0x17 differ only in the brightness bit 0x08, which must therefore come out as bold
    // and not as another pair.
    const CellLook white_on_blue = host::cell_look(ColourScheme::eight_with_bold, 0x1F, false);
    const CellLook grey_on_blue = host::cell_look(ColourScheme::eight_with_bold, 0x17, false);
    EXPECT_EQ(white_on_blue.pair, grey_on_blue.pair);
    EXPECT_TRUE(white_on_blue.bold);
    EXPECT_FALSE(grey_on_blue.bold);
}

TEST(TerminalColours, BlinkBitBlinksInEveryScheme) {
    for (ColourScheme scheme : {ColourScheme::monochrome, ColourScheme::eight_with_bold,
                                ColourScheme::sixteen, ColourScheme::nearest_of_256}) {
        EXPECT_TRUE(host::cell_look(scheme, 0x8F, false).blink);
        EXPECT_FALSE(host::cell_look(scheme, 0x0F, false).blink);
        // Blinking must not select other colours, so setting 0x80 leaves the pair unchanged.
        EXPECT_EQ(host::cell_look(scheme, 0x8F, false).pair, host::cell_look(scheme, 0x0F, false).pair);
    }
}

TEST(TerminalColours, MonochromeUsesIntensityReverseAndUnderline) {
    struct Case {
        std::uint8_t attribute;
        bool monochrome_mode;
        CellLook expected;
    };
    // Flags not named in a row keep their defaults, so the comparison also catches an unwanted
    // extra flag. The same attribute can differ by mode: 0x08 is hidden in monochrome mode but
    // bold on a colourless terminal, and 0x01 is underlined only in the former.
    const Case cases[] = {
        {0x07, true, {.pair = 8}},
        {0x0F, true, {.pair = 8, .bold = true}},
        {0x70, true, {.pair = 8, .reverse = true}},
        {0x01, true, {.pair = 8, .underline = true}},
        {0x09, true, {.pair = 8, .bold = true, .underline = true}},
        {0x00, true, {.pair = 8, .hidden = true}},
        {0x08, true, {.pair = 8, .hidden = true}},
        {0xF0, true, {.pair = 8, .blink = true, .reverse = true}},
        {0x1F, false, {.pair = 0, .bold = true, .reverse = true}},
        {0x08, false, {.pair = 0, .bold = true}},
        {0x11, false, {.pair = 0, .hidden = true}},
        {0x01, false, {.pair = 0}},
    };
    for (const Case& c : cases) {
        // Modes 2 and 7 on a colour terminal draw in light grey on black; a terminal without
        // colour uses its own default colours.
        const ColourScheme scheme =
            c.monochrome_mode ? ColourScheme::nearest_of_256 : ColourScheme::monochrome;
        EXPECT_EQ(host::cell_look(scheme, c.attribute, c.monochrome_mode), c.expected)
            << "attribute " << int{c.attribute};
    }
}

}  // namespace
