// A small program that stands in for the real one in the runner's tests. Through pc.h alone
// it prints its command line and environment, writes a cell through INT 10h, keeps a clock
// on row 1 while it polls the keyboard, echoes keys on row 2 and to standard output, and ends
// on a key:
//   Esc: prints "escape" and exits with 3;   Ctrl-Break: exits with 4;
//   q: exits with 0;   p: prints "partial" without a line end and exits with 0;
//   b: reads the next key with INT 16h 00h at once (no polling) and echoes it.
#pragma once

[[noreturn]] void stand_in_program(int argc, char** argv, char** envp);
