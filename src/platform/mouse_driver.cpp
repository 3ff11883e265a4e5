/*
 * Gives INT 33h one working function, the reset call with AX = 0, by placing a handler at an entry
 * address and pointing the vector at it.
 */
#include "platform/mouse_driver.h"

#include "platform/layout.h"
#include "platform/machine.h"

namespace pc {

void install_mouse_driver(const MouseConfig& config, Machine& machine) {
    if (!config.present) {
        machine.set_vector(0x33, FarAddress{0, 0});
        return;
    }
    const FarAddress entry{layout::mouse_segment, config.vector_low_byte_zero
                                                      ? layout::mouse_offset_low_byte_zero
                                                      : layout::mouse_offset};
    // Copied out of `config` because the installed handler runs long after this call returns.
    const std::uint16_t answer = config.reset_answer.value_or(0xFFFF);
    const std::uint16_t buttons = config.buttons;
    machine.install_handler(entry, [answer, buttons](Registers& regs) {
        if (regs.ax() == 0x0000) {
            regs.set_ax(answer);
            regs.set_bx(buttons);
        }
    });
    machine.set_vector(0x33, entry);
}

}  // namespace pc
