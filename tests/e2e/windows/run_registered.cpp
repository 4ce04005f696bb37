// For the Windows tests under Wine: runs a command line the uninstall entry
// registers (HKLM\...\Uninstall\Pelmora, the value named by the argument:
// UninstallString or QuietUninstallString) exactly as written, as a package
// manager or the list of apps runs it, waits for it, and ends with its
// status; 255 when there is no such string or it cannot be run. It also
// prints "status N": Wine hands a Windows status to Linux in 8 bits, and
// 3010 would arrive as 194.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 255;
    wchar_t command[4096];
    DWORD size = sizeof command;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora",
                     argv[1], RRF_RT_REG_SZ, nullptr, command, &size) != ERROR_SUCCESS) {
        std::fprintf(stderr, "no %ls registered\n", argv[1]);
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
