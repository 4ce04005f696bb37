// For the Windows tests under Wine, which never changes a monitor's scale
// while a program runs: sends the game's window the WM_DPICHANGED that
// Windows sends when the player changes the scale in Settings, with the
// window's place as the suggested one, as Windows does. The suggested
// rectangle is a pointer in the receiver's memory, so it is written there.
// Ends with 0 once the message was delivered.
//   dpi_changed.exe TITLE DPI
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "no window named %ls\n", argv[1]);
        return 1;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE game = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    RECT place{};
    GetWindowRect(window, &place);
    void* there =
        game != nullptr ? VirtualAllocEx(game, nullptr, sizeof place, MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (there == nullptr || !WriteProcessMemory(game, there, &place, sizeof place, nullptr)) {
        std::fprintf(stderr, "the game's memory could not be written: error %lu\n", GetLastError());
        return 1;
    }
    const WORD dpi = static_cast<WORD>(std::wcstol(argv[2], nullptr, 10));
    DWORD_PTR result = 0;
    const bool sent =
        SendMessageTimeoutW(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                            reinterpret_cast<LPARAM>(there), SMTO_ABORTIFHUNG, 10000, &result) != 0;
    std::printf("%s\n", sent ? "sent" : "not sent");
    return sent ? 0 : 1;
}
