// INT 10h: the text-mode video services on video memory and the BIOS data area, plus the
// adapter queries (display combination, EGA information) and the 43/50-line font switches.
#pragma once

#include <cstdint>

#include "platform/config.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace pc {

class VideoBios {
public:
    VideoBios(const VideoConfig& config, Memory& memory);

    void handle(Registers& regs);
    // The power-on mode set: any mode the profile names, graphics included.
    void power_on(std::uint8_t mode);

    std::uint8_t mode() const { return mode_; }
    bool text_mode() const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int active_page() const;
    // Linear address of the first cell of `page` (B000h or B800h by the equipment word).
    std::uint32_t page_address(int page) const;
    int cursor_row(int page) const;
    int cursor_col(int page) const;
    bool cursor_visible() const;
    std::uint8_t border_colour() const { return border_; }

private:
    bool monochrome() const;
    bool has_font_functions() const;
    int page_bytes() const;
    int page_count() const;
    int clamp_page(int page) const;
    std::uint32_t cell_address(int page, int row, int col) const;
    void set_cursor(int page, int row, int col);
    void set_mode(std::uint8_t mode, bool clear);
    void apply_rows();
    void scroll(Registers& regs, bool down);
    void scroll_window(int page, int top, int left, int bottom, int right, int lines,
                       std::uint8_t attribute, bool down);
    void write_repeated(Registers& regs, bool with_attribute);
    void teletype(std::uint8_t character, int page);
    void character_generator(Registers& regs);
    void alternate_select(Registers& regs);
    void display_combination(Registers& regs);
    std::uint8_t display_code() const;

    const VideoConfig& config_;
    Memory& memory_;
    std::uint8_t mode_ = 3;
    int rows_ = 25;
    int columns_ = 80;
    int scan_lines_ = 400;
    int char_height_ = 16;
    std::uint8_t border_ = 0;
};

}  // namespace pc
