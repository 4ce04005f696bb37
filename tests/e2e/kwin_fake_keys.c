/* For the Wayland tests in KWin: real key events through KWin's fake-input
   protocol (org_kde_kwin_fake_input), which KWin hands to the window that
   has the keyboard's focus as its seat's own keys. It reads one command a
   line from standard input, "down CODE" or "up CODE" with a Linux (evdev)
   key code (Z is 44), and answers "ok" once KWin has had it, so that the
   test knows a key is down before it counts frames. KWin lets it in with
   KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. */
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake = NULL;

static void Global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    }
}

static void GlobalGone(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener LISTENER = {Global, GlobalGone};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "kwin_fake_keys: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &LISTENER, NULL);
    wl_display_roundtrip(display);
    if (fake == NULL) {
        fprintf(stderr, "kwin_fake_keys: the compositor offers no fake input of version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "Pelmora's tests", "real key events for the game");
    char line[64];
    while (fgets(line, sizeof line, stdin) != NULL) {
        char what[8];
        unsigned code = 0;
        if (sscanf(line, "%7s %u", what, &code) != 2 ||
            (strcmp(what, "down") != 0 && strcmp(what, "up") != 0)) {
            fprintf(stderr, "kwin_fake_keys: not a command: %s", line);
            return 1;
        }
        org_kde_kwin_fake_input_keyboard_key(fake, code, strcmp(what, "down") == 0 ? 1 : 0);
        if (wl_display_roundtrip(display) < 0) return 1;
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
