// Which member of the 8086 family the machine runs on, and which numeric coprocessor sits
// beside it, told apart by a fixed chain of behavioural tests.
#pragma once

#include <cstdint>

// Processor index x 16 plus coprocessor index: 0x00 .. 0xA5, high byte always 0.
std::int16_t identify_processors();

// The processor index already multiplied by 16 (the "processor code"): 0x00 .. 0xA0.
std::int16_t identify_processor();

// Instruction bytes the processor had fetched ahead of a self-modifying store: 4 on an
// 8-bit bus, 6 on a 16-bit bus.
std::int16_t prefetch_queue_length();

// 4 when a Weitek coprocessor is reported, else 0; only an 80386 or later (processor code
// 0x80 and up) is asked, because INT 11h leaves the upper half of EAX alone on older ones.
std::int16_t weitek_present(std::int16_t processor_code);

// The coprocessor index 0..5 for a machine with the given processor code.
std::int16_t identify_coprocessor(std::int16_t processor_code);
