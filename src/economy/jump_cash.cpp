/*
 * Shows a paid sum as a label that rises, fades and goes back to the object pool. MakePrefab
 * builds the template, Init starts one label, Update counts its time down, and MakeRoom lifts the
 * siblings still on their way up. The running flag links them: Init sets it, Update clears it when
 * the time is out, and MakeRoom passes over siblings without it.
 */
#include "economy/jump_cash.h"

#include <algorithm>
#include <vector>

#include "economy/scene_units.h"
#include "foundation/helper_funcs_animation.h"
#include "foundation/object_pool.h"
#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"

// Sets both the countdown and the flag anew, so a label reused from the pool starts a full run.
void JumpCash::Init(double cash) {
    StationView::ShowCash(cashText, cash);
    HelperFuncs::PlayAnimatorAnimation(&gameObject(), clipName);
    remaining = HelperFuncs::GetAnimationLength(&gameObject(), clipName);
    running = true;
}

void JumpCash::MakeRoom(platform::GameObject& fresh) {
    platform::GameObject* parent = fresh.Parent();
    if (!parent)
        return;
    // The others still rising, the lowest on the screen first.
    std::vector<platform::GameObject*> rising;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        platform::GameObject* o = parent->Child(i);
        if (o == &fresh || !o->ActiveSelf())
            continue;
        if (const JumpCash* j = o->GetComponent<JumpCash>(); j && j->Running())
            rising.push_back(o);
    }
    // World y grows downwards, so the larger y is the lower label. The order matters because each
    // push is handed on to the next label above through top.
    std::sort(rising.begin(), rising.end(), [](platform::GameObject* a, platform::GameObject* b) {
        return a->WorldRect().y > b->WorldRect().y;
    });
    float top = fresh.WorldRect().y;
    for (platform::GameObject* o : rising) {
        const platform::Rect r = o->WorldRect();
        // With top at 100, a 40-high label at y 90 overlaps by 30 and moves to 60, which becomes
        // the new top. The next one at 55 then overlaps by 35 and moves to 20.
        const float overlap = r.y + r.h - top;
        if (overlap > 0) {
            // World pixels to the parent's own units (the building may be scaled).
            const float scale = r.h > 0 && o->size.y > 0 ? r.h / o->size.y : 1.0f;
            // A 40-unit label drawn 20 pixels high has scale 0.5, so an overlap of 15 pixels is a
            // shift of 30 local units.
            if (auto* animator = o->GetComponent<platform::Animator>())
                animator->ShiftBase({0, -overlap / scale, 0});
            else
                o->localPosition.y -= overlap / scale;
            top = r.y - overlap;
        } else {
            top = r.y;
        }
    }
}

void JumpCash::Update(float dt) {
    if (!running)
        return;
    remaining -= dt;
    if (remaining <= 0) {
        running = false;
        ObjectPool::Despawn(&gameObject());
    }
}

platform::Prefab JumpCash::MakePrefab() {
    using namespace platform;
    Prefab prefab;
    prefab.name = "JumpCash";
    prefab.build = [](GameObject& root) {
        root.size = {140, 40};
        GameObject* icon = root.CreateChild("Coin");
        icon->Place(0, 4, 32, 32);
        auto* coin = icon->AddComponent<Image>();
        coin->sprite = "coin";
        coin->raycastTarget = false;
        GameObject* value = root.CreateChild("Value");
        value->Place(36, 0, 104, 40);
        auto* label = value->AddComponent<Text>();
        label->fontSize = 28;
        label->bold = true;
        label->outline = true;
        label->align = TextAlign::Left;
        label->color = Rgb(0xFFF27A);
        auto* jump = root.AddComponent<JumpCash>();
        jump->cashText = label;
        auto* animator = root.AddComponent<Animator>();
        AnimationClip clip;
        clip.name = clipName;
        // Init takes the label's lifetime from this length, so it has to agree with the last keys
        // of both tracks below.
        clip.length = 1.2f;
        // A steady rise: amounts that start one above the other stay apart all the way up.
        clip.offset = {{0, {0, 0, 0}, Ease::Linear}, {1.2f, {0, -90, 0}, Ease::Linear}};
        clip.alpha = {{0, 1, Ease::Linear}, {0.7f, 1, Ease::InQuad}, {1.2f, 0, Ease::Linear}};
        animator->AddState(std::move(clip));
    };
    return prefab;
}
