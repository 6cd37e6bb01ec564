#pragma once
// A screen that covers the game (the shop, the settings, the managers, any full-height popup)
// carries a Cover on its root. While it is shown, the window keeps what is drawn before it (the
// building, the top bar) as one still picture, taken when the cover opened: the building's work
// goes on, but nothing of it is looked at or drawn again, and its figures and decorative
// animations hold still, until the cover closes. What the cover and anything over it show is
// drawn as usual.
#include "platform/behaviour.h"

namespace platform {

class Cover final : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace platform
