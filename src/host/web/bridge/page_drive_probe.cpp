// A drive's own run for the JSON report, in a page: another module instance of the same
// command line, started by the page, since a page cannot fork.
#include <emscripten.h>

#include <cstdlib>

#include "host/run/drive_probe.h"
#include "host/web/page_services.h"

namespace host::web {
namespace {

// The probe run's answer in memory this side frees, or null when that run failed.
EM_ASYNC_JS(char*, page_measure_drive, (int letter), {
    const answer = await Module.vantrilPage.measureDrive(letter);
    if (answer === null) return 0;
    const size = lengthBytesUTF8(answer) + 1;
    const text = _malloc(size);
    stringToUTF8(answer, text, size);
    return text;
});

}  // namespace

std::optional<report::DriveFacts> measure_drive_in_page(const HostOptions&, const pc::MachineConfig&, ProgramEntry,
                                                        RecordReader, char letter) {
    char* answer = page_measure_drive(letter);
    if (answer == nullptr) return std::nullopt;
    const std::string text(answer);
    std::free(answer);
    return parse_drive_probe_answer(letter, text);
}

}  // namespace host::web
