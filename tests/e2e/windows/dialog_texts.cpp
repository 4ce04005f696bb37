// For the Windows tests under Wine: prints what every dialog box on the
// desktop says, so that a test can read a message box that X shows only as
// pixels. One line "caption: ..." a box, then "foreground" if it is the
// window keys go to, then one "text: ..." a control that has text (its
// message, its buttons), in UTF-8, with its line breaks and backslashes
// written \r, \n and \\ so that each stays on its line.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

std::string TextOf(HWND window) {
    // Asked of the window itself: GetWindowText reads only what the system
    // keeps of another program's window, never what an edit field holds.
    wchar_t text[4096] = L"";
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                             &copied)) {
        text[0] = L'\0';
    }
    std::string escaped;
    for (char c : Utf8(text)) {
        if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\\') {
            escaped += "\\\\";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    const std::string text = TextOf(control);
    if (!text.empty()) std::printf("text: %s\n", text.c_str());
    return TRUE;
}

BOOL CALLBACK PrintDialog(HWND window, LPARAM) {
    wchar_t kind[64] = L"";
    GetClassNameW(window, kind, 64);
    if (std::wstring(kind) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    std::printf("caption: %s\n", TextOf(window).c_str());
    if (GetForegroundWindow() == window) std::printf("foreground\n");
    EnumChildWindows(window, PrintControl, 0);
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(PrintDialog, 0);
    return 0;
}
