// toml++'s own code, compiled once here for the whole program (see CMakeLists.txt for why it
// is not loaded as Debian's shared library).
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
