#pragma once
// What the player is told about each purchase as the purchase model moves it on: the diamonds
// received, a cancelled or failed payment with the back end's reason, a payment still pending, a
// purchase from an earlier visit finished now, and one given up with its order number and the
// support address. Each ending is told once. The short ones come in the warning box; one given up
// opens a panel of its own ("PurchaseNotice" under the canvas), with room for the order number and
// the support address and a button that writes to support.
#include <set>
#include <string>

#include "platform/behaviour.h"

namespace platform {
class GameObject;
class Text;
} // namespace platform
struct Purchase;

class PurchaseNotices : public platform::Behaviour {
public:
    // The texts, for a purchase as it stands; empty when there is nothing to say.
    static std::string TextFor(const Purchase& purchase, const std::string& supportAddress);
    // "1 diamond", "120 diamonds".
    static std::string Diamonds(int count);
    // What a screen says when a back end refused to make an order; for a refused time stamp it
    // also has the servers' time asked again.
    static std::string LaunchRefused(bool forItsTimestamp);

    // Shows text in the panel.
    void ShowPanel(const std::string& text);

    platform::GameObject* panel = nullptr; // the panel's root (hidden until a notice needs it)
    platform::Text* panelText = nullptr;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnChanged(const Purchase& purchase);
    std::set<std::string> told; // "key|state" already shown
};

// Builds the object "PurchaseNotices" under root, and its hidden panel under the canvas:
//   PurchaseNotice                 the dimmed layer
//   PurchaseNotice/Panel/Text      the notice
//   PurchaseNotice/Panel/Contact   writes to support (the deposit screen's support mail)
//   PurchaseNotice/Panel/OK        closes it
platform::GameObject* BuildPurchaseNotices(platform::GameObject& root, platform::GameObject& canvas);
