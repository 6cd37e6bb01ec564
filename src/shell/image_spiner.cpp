#include "shell/image_spiner.h"

#include <cmath>

#include "platform/game_object.h"

void ImageSpiner::Awake() {
    rtf = &gameObject();
}

void ImageSpiner::Update(float dt) {
    if (!rtf)
        return;
    // The scene's rotation counts clockwise, the speed counter-clockwise. Kept within one turn,
    // so a spinner left running for hours turns as smoothly as in its first second.
    rtf->rotation = std::fmod(rtf->rotation - speed * dt, 360.0f);
}
