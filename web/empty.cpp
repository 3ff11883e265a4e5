// The web benchmark's floor: a module built as the program's is that starts and ends at once.
int main() { return 0; }
