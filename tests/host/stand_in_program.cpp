/*
 * Prints the arguments and environment, marks the top left cell, then loops: it redraws the clock
 * until a key waits, takes that key, and ends or echoes it. Screen, keyboard and time go through
 * pc::interrupt, and text output through pc::write_stdout. The only state carried between keys is
 * the echo column, which starts at 0.
 */
#include "stand_in_program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc.h"

namespace {

void print(const std::string& text) { pc::write_stdout(text.data(), text.size()); }

// Function 09h writes a character without moving the cursor, so function 02h has to place it
// before each one.
void put_text(int row, int col, const char* text, std::uint8_t attribute) {
    for (int i = 0; text[i] != '\0'; ++i) {
        pc::Registers regs;
        regs.set_ah(0x02);
        regs.set_bh(0);
        regs.set_dh(static_cast<std::uint8_t>(row));
        regs.set_dl(static_cast<std::uint8_t>(col + i));
        pc::interrupt(0x10, regs);
        regs = {};
        regs.set_ah(0x09);
        regs.set_al(static_cast<std::uint8_t>(text[i]));
        regs.set_bl(attribute);
        regs.set_bh(0);
        regs.set_cx(1);
        pc::interrupt(0x10, regs);
    }
}

// Function 01h only looks: the zero flag means no key, and a waiting key stays queued for
// read_key.
bool key_waiting() {
    pc::Registers regs;
    regs.set_ah(0x01);
    pc::interrupt(0x16, regs);
    return !regs.zero;
}

std::uint16_t read_key() {
    pc::Registers regs;
    regs.set_ah(0x00);
    pc::interrupt(0x16, regs);
    return regs.ax();
}

void draw_clock() {
    pc::Registers regs;
    regs.set_ah(0x2C);
    pc::interrupt(0x21, regs);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", regs.ch(), regs.cl(), regs.dh());
    put_text(1, 0, text, 0x0E);
}

// The low byte is the character; a key without one, such as F1 (3B00h), shows as a star. Each call
// moves column on by one, with no wrap at the row's end.
void echo(std::uint16_t key, int& column) {
    char line[32];
    std::snprintf(line, sizeof line, "key %04X\n", key);
    print(line);
    const char shown[2] = {static_cast<char>(key & 0xFF ? key & 0xFF : '*'), '\0'};
    put_text(2, column++, shown, 0x07);
}

}  // namespace

void stand_in_program(int argc, char** argv, char** envp) {
    std::string line = "args:";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    print(line + "\n");
    for (char** entry = envp; *entry; ++entry) print(std::string("env: ") + *entry + "\n");
    put_text(0, 0, "S", 0x1F);

    int column = 0;
    for (;;) {
        while (!key_waiting()) draw_clock();
        const std::uint16_t key = read_key();
        switch (key & 0xFF) {
            case 0x1B:
                print("escape\n");
                pc::terminate(3);
            // There is no break here because pc::terminate does not come back; were it to return,
            // control would fall into the next case.
            case 'q':
                pc::terminate(0);
            case 'p':
                print("partial");
                pc::terminate(0);
            case 'b':
                echo(key, column);
                echo(read_key(), column);
                continue;
            default:
                break;
        }
        // The whole word is compared, since function keys also have a zero low byte and must be
        // echoed.
        if (key == 0) pc::terminate(4);
        echo(key, column);
    }
}
