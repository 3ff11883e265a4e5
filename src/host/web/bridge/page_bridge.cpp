/*
 * Carries calls from the run to the page object, each through a small JavaScript stub with a C++
 * function in front of it. page_wait is the one asynchronous stub: it suspends the run until the
 * page's promise settles, while the others return at once. Booleans cross as 0 or 1.
 */
#include "host/web/page_bridge.h"

#include <emscripten.h>

namespace host::web {
namespace {

// The page object's methods are the whole interface: web/page.js defines them.
EM_ASYNC_JS(void, page_wait, (int milliseconds), { await Module.vantrilPage.wait(milliseconds); });
EM_JS(int, page_peek_key, (), { return Module.vantrilPage.peekKey(); });
EM_JS(void, page_drop_key, (), { Module.vantrilPage.dropKey(); });
EM_JS(double, page_now, (), { return Module.vantrilPage.now(); });
// The pointer is an index into HEAPU8, and subarray makes a view, not a copy, so the pixels must
// be used or copied before the caller frees its buffer.
EM_JS(void, page_present, (const std::uint8_t* rgba, int width, int height, int blinks), {
    Module.vantrilPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, blinks !== 0);
});
EM_JS(void, page_speaker, (int on, int divisor), { Module.vantrilPage.speaker(on !== 0, divisor); });
// UTF8ToString builds JavaScript strings during the call, so the page keeps no pointer into the
// module's memory.
EM_JS(void, page_end, (int code, const char* output, const char* snapshot), {
    Module.vantrilPage.ended(code, UTF8ToString(output), UTF8ToString(snapshot));
});

}  // namespace

void wait_for_page(int milliseconds) { page_wait(milliseconds); }
int peek_page_key() { return page_peek_key(); }
void drop_page_key() { page_drop_key(); }
double page_clock_milliseconds() { return page_now(); }

void present_screen(const std::uint8_t* rgba, int width, int height, bool blinks) {
    page_present(rgba, width, height, blinks ? 1 : 0);
}

void sound_speaker(bool on, std::uint16_t divisor) { page_speaker(on ? 1 : 0, divisor); }

void announce_end(int code, const std::string& output, const std::string& last_snapshot) {
    page_end(code, output.c_str(), last_snapshot.c_str());
}

}  // namespace host::web
