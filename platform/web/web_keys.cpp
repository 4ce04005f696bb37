// The keyboard in the page: the page keeps which keys are down, by scan code.
#include "platform/web/web_state.h"

void TellThePageTheKeys() { ForEachKey(pelmora_web_set_key); }

int SnapshotKeys(KeySnapshot& keys) {
    keys.fill(0);
    if (!BeginDrawing()) return -1;
    pelmora_web_copy_keys(keys.data());
    return 0;
}
