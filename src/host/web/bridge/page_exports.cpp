// What the page may ask of a module instance at any time, also while its program waits for a
// key: the keystroke of a key's name, the screen's snapshot, a row's explanation, the screen
// drawn again in a blink phase. Texts are returned in memory the page frees.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "host/run/key_script.h"
#include "host/web/web_run.h"

namespace {

char* page_owned_copy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

extern "C" {

// The BIOS keystroke of a key named as key scripts name it ("F1", "PgDn", "q"); -1 when the
// name is not a key.
EMSCRIPTEN_KEEPALIVE int vantril_keystroke(const char* name) {
    const auto parsed = host::parse_key_script(name);
    const auto* script = std::get_if<host::KeyScript>(&parsed);
    if (script == nullptr || script->size() != 1 || script->front().kind != host::ScriptStep::Kind::key) return -1;
    return script->front().keystroke;
}

EMSCRIPTEN_KEEPALIVE char* vantril_snapshot(int number) {
    return page_owned_copy(host::web::current_snapshot(number));
}

EMSCRIPTEN_KEEPALIVE char* vantril_explain(int row) { return page_owned_copy(host::web::current_explanation(row)); }

EMSCRIPTEN_KEEPALIVE void vantril_repaint(int blink_visible) { host::web::repaint_current(blink_visible != 0); }

}
