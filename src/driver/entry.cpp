#include "driver/entry.h"

#include "platform/pc.h"

// Provisional: replaced by the start-up sequence.
void program_main(int, char**, char**) { pc::terminate(0); }
