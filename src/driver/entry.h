// The program's entry point: the host calls it once with the DOS command line (argv[0] is
// the program name) and the environment array (NULL-terminated "NAME=value" texts). It never
// returns; the program ends through INT 21h 4Ch.
#pragma once

[[noreturn]] void program_main(int argc, char** argv, char** envp);
