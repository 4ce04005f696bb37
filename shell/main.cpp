#include "shell/shell.h"

// The game takes no command line.
int main(int, char**) { return GameMain(); }
