// The program's own command line: /E, /S, /? and a drive letter.
#pragma once

// Upper-cases the arguments in place and acts on each in order; /? prints the usage text
// and ends the program.
void parse_options(int argc, char** argv, char** envp);
