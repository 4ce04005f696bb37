// For the Windows tests under Wine: runs a command line exactly as written,
// as a package manager or the list of apps runs it, waits for it, and ends
// with its status; 255 when there is no such line or it cannot be run.
//   run_registered NAME         the line the uninstall entry registers
//                               (HKLM\...\Uninstall\Pelmora) under NAME:
//                               UninstallString or QuietUninstallString
//   run_registered --line LINE  LINE itself: an installer's /D= must stand
//                               last and unquoted, spaces and all, which
//                               Wine's own command line would quote
// It also prints "status N": Wine hands a Windows status to Linux in 8
// bits, and 3010 would arrive as 194.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    wchar_t command[4096];
    if (argc == 3 && std::wcscmp(argv[1], L"--line") == 0) {
        if (std::wcslen(argv[2]) >= sizeof command / sizeof command[0]) return 255;
        std::wcscpy(command, argv[2]);
    } else if (argc == 2) {
        DWORD size = sizeof command;
        if (RegGetValueW(HKEY_LOCAL_MACHINE,
                         L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora", argv[1],
                         RRF_RT_REG_SZ, nullptr, command, &size) != ERROR_SUCCESS) {
            std::fprintf(stderr, "no %ls registered\n", argv[1]);
            return 255;
        }
    } else {
        return 255;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "%ls could not be run: error %lu\n", command, GetLastError());
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    std::printf("status %lu\n", status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
