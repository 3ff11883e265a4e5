// The capture program as built: small enough for any floppy and DOS, and the same bytes
// from every assembly of the same source.
#include <gtest/gtest.h>

#include "capture/capture_run.h"

namespace {

namespace fs = std::filesystem;

TEST(CaptureProgram, AssemblesToTheSameBytesEveryTimeAndStaysUnder8KB) {
    const fs::path folder = make_temporary_folder("nasm");
    const std::string source = std::string(VANTRIL_SOURCE_DIR) + "/capture/VCAPTURE.ASM";
    for (const char* name : {"first.com", "second.com"}) {
        const CommandResult assembled =
            run_command({VANTRIL_NASM, "-f", "bin", "-Werror", "-o", (folder / name).string(), source});
        ASSERT_EQ(assembled.exit_code, 0) << assembled.err;
    }
    const std::string first = read_file(folder / "first.com");
    EXPECT_EQ(first, read_file(folder / "second.com"));
    EXPECT_EQ(first, read_file(VANTRIL_VCAPTURE)) << "the build's VCAPTURE.COM differs from a fresh assembly";
    EXPECT_GT(first.size(), 0u);
    EXPECT_LT(first.size(), 8192u);
    fs::remove_all(folder);
}

// The program only reads: no instruction in it writes a port other than the CMOS index the
// report itself writes (OUT 70h), so no hardware is changed by a capture.
TEST(CaptureProgram, WritesNoPortButTheCmosIndex) {
    const std::string source = read_file(std::string(VANTRIL_SOURCE_DIR) + "/capture/VCAPTURE.ASM");
    std::size_t outs = 0;
    for (std::size_t at = source.find("\n        out "); at != std::string::npos;
         at = source.find("\n        out ", at + 1)) {
        ++outs;
        EXPECT_EQ(source.substr(at, 24), "\n        out     70h, al") << source.substr(at, 40);
    }
    EXPECT_EQ(outs, 2u);
}

}  // namespace
