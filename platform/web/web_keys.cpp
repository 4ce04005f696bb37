// The keyboard in the page: the page keeps which keys are down, by scan code.
// KeyboardEvent.code names the physical key, as DirectInput scan codes do;
// the table beside the seam pairs them.
#include "platform/key_positions.h"
#include "platform/web/web_state.h"

void TellThePageTheKeys() {
    for (size_t i = 0; i < KEY_POSITION_COUNT; ++i) {
        const KeyPosition& key = KEY_POSITIONS[i];
        if (key.browserCode != nullptr) pelmora_web_set_key(key.browserCode, key.scanCode);
    }
}

int SnapshotKeys(KeySnapshot& keys) {
    keys.fill(0);
    if (!BeginDrawing()) return -1;
    pelmora_web_copy_keys(keys.data());
    return 0;
}
