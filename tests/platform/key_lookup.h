// The key table read the other way, for the tests that check it: the scan
// code of a key each implementation hears by its own name.
#pragma once

// The key's scan code; 0 for a key the game cannot see.
int ScanCodeOfSdlKey(int sdlScancode);
int ScanCodeOfBrowserKey(const char* code);
