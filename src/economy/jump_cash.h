#pragma once
// The floating amount over the counter: shows a paid sum, rises and fades, and goes back to the
// object pool when its clip has played.
#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace platform {
class Text;
}

class JumpCash : public platform::Behaviour {
public:
    static constexpr const char* clipName = "JumpCash";

    platform::Text* cashText = nullptr;

    void Init(double cash);
    // Pushes the amounts still rising beside fresh (its siblings) up until none overlaps the one
    // below it, so quick deliveries read as a stack rather than a smudge.
    static void MakeRoom(platform::GameObject& fresh);
    bool Running() const { return running; }
    void Update(float dt) override;

    // The template: a label with a coin, an animator playing clipName once.
    static platform::Prefab MakePrefab();

private:
    float remaining = 0;
    bool running = false;
};
