// Every picture of the game, drawn from code.
#pragma once

#include "canvas.h"

Canvas MakeBackground();    // 640 × 480
Canvas MakeCastle();        // 100 × 400, standing on its bottom row
Canvas MakeTitle();         // 640 × 480, see-through but for the lettering
Canvas MakeCursor();        // 16 wide, the marker on the top edge
Canvas MakeWeights();       // 192 × 32: three weights, light to heavy
Canvas MakeEnemies();       // 192 × 64: three enemies facing right
Canvas MakeGaugeLabels();   // 160 × 24: the castle label, the gauge label
Canvas MakeIcon(int size);  // the desktop icon, 16 to 256
