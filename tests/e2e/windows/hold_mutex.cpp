// For the Windows tests under Wine: holds the game's one-copy mutex as a copy
// with more rights would (one run elevated, or as another user): made with
// a security descriptor whose empty access list lets no one else open it.
// Says "holding" once it holds it, and holds it until its input ends.
#include <windows.h>

#include <cstdio>

int main() {
    SECURITY_DESCRIPTOR descriptor;
    ACL nobody;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    InitializeAcl(&nobody, sizeof nobody, ACL_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, &nobody, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, FALSE, L"Local\\pelmora-single-copy");
    if (mutex == nullptr) {
        std::printf("not holding: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    CloseHandle(mutex);
    return 0;
}
