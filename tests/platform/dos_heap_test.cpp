/*
 * Checks the heap that lives inside the machine's conventional memory: where blocks lie, how they
 * are rounded and reused, and when an allocation fails. Most tests shrink the free heap to a few
 * paragraphs so that exact fits and exhaustion can be seen. Blocks are host pointers into the
 * memory image, and far_address_of turns them into segment and offset to compare positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

pc::MachineConfig tiny_heap(std::uint32_t bytes) {
    pc::MachineConfig config = test_machine_config();
    config.memory.free_heap_bytes = bytes;
    return config;
}

// A segment counts 16 bytes, so the linear address makes distances between blocks measurable in
// bytes.
std::uint32_t linear_of(const void* block) {
    const pc::FarAddress address = pc::far_address_of(block);
    return pc::Memory::linear(address.segment, address.offset);
}

TEST(DosHeap, BlocksAreZeroFilledParagraphsInsideConventionalMemory) {
    TestMachine tm;
    auto* block = static_cast<std::uint8_t*>(pc::heap_alloc(40));
    ASSERT_NE(block, nullptr);
    const pc::FarAddress address = pc::far_address_of(block);
    EXPECT_EQ(address.offset, 0);
    EXPECT_GT(address.segment, pc::psp_segment());
    // 0xA0000 is the 640 KB line where video memory begins.
    EXPECT_LT(pc::Memory::linear(address.segment, 0) + 40, 0xA0000u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(block[i], 0);

    block[3] = 0x77;  // the block is the machine's memory
    EXPECT_EQ(pc::read_byte(address.segment, 3), 0x77);
    pc::heap_free(block);
    auto* again = static_cast<std::uint8_t*>(pc::heap_alloc(40));
    // The freed block is handed out again at the same place, and the 0x77 written to it has been
    // cleared.
    EXPECT_EQ(again, block);
    EXPECT_EQ(again[3], 0);
}

TEST(DosHeap, RunsOutAtTheProfilesFreeBytes) {
    TestMachine tm(tiny_heap(64));
    void* a = pc::heap_alloc(32);
    void* b = pc::heap_alloc(32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pc::heap_alloc(1), nullptr);
    // Rounding this size up to a paragraph would overflow, and it still has to fail rather than
    // turn into a small request.
    EXPECT_EQ(pc::heap_alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(linear_of(b) - linear_of(a), 32u);
}

TEST(DosHeap, FreedGapsAreReusedFirstFit) {
    // 144 bytes hold exactly three blocks of 48, so nothing is left until one is freed.
    TestMachine tm(tiny_heap(144));
    void* a = pc::heap_alloc(48);
    void* b = pc::heap_alloc(48);
    void* c = pc::heap_alloc(48);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pc::heap_alloc(32), nullptr);
    pc::heap_free(b);
    EXPECT_EQ(pc::heap_alloc(64), nullptr);  // the gap holds only 48 bytes
    void* d = pc::heap_alloc(17);            // rounds up to 32: fits the gap
    EXPECT_EQ(d, b);
    void* e = pc::heap_alloc(16);            // the rest of the gap
    // The 17 bytes took 32 of the 48, leaving the last 16 of the gap.
    EXPECT_EQ(linear_of(e), linear_of(b) + 32);
    EXPECT_EQ(pc::heap_alloc(16), nullptr);
    (void)a;
}

TEST(DosHeap, FreeingNothingOrAForeignPointerIsIgnored) {
    TestMachine tm(tiny_heap(32));
    void* block = pc::heap_alloc(32);
    int local = 0;
    pc::heap_free(nullptr);
    pc::heap_free(&local);
    // A pointer inside a block does not free it, which the failing allocation after it shows.
    pc::heap_free(static_cast<std::uint8_t*>(block) + 16);  // not the start of a block
    EXPECT_EQ(pc::heap_alloc(16), nullptr);
    pc::heap_free(block);
    pc::heap_free(block);  // twice: still only one block's worth free
    // The heap holds 32 bytes in total, so this takes everything again, and the next request
    // fails.
    EXPECT_NE(pc::heap_alloc(32), nullptr);
    EXPECT_EQ(pc::heap_alloc(16), nullptr);
}

TEST(DosHeap, TheHeapNeverReachesPastConventionalMemory) {
    pc::MachineConfig config = test_machine_config();
    config.memory.conventional_kb = 256;
    config.memory.psp_segment = 0x3000;  // the program ends just below 256 KB
    // The profile asks for 1 MB of free heap, but conventional memory ends at segment 0x4000 and
    // leaves no paragraph for a block.
    config.memory.free_heap_bytes = 1u << 20;
    TestMachine tm(config);
    EXPECT_EQ(pc::heap_alloc(16), nullptr);
}

TEST(DosHeap, FarAddressOfMapsAnyPointerIntoTheImage) {
    TestMachine tm;
    const std::uint8_t* image = tm.machine->memory().data();
    // The address is split with the smallest offset: 0xB8123 becomes segment 0xB812 and offset 3.
    const pc::FarAddress video = pc::far_address_of(image + 0xB8123);
    EXPECT_EQ(video.segment, 0xB812);
    EXPECT_EQ(video.offset, 0x3);
    int local = 0;
    // A pointer outside the image gives 0:0.
    const pc::FarAddress outside = pc::far_address_of(&local);
    EXPECT_EQ(outside.segment, 0);
    EXPECT_EQ(outside.offset, 0);
}

}  // namespace
