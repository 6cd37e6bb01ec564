#pragma once
// The tracking hooks the screens call at interesting moments (tutorial steps, popup buttons,
// adverts, purchases, the rating invitation). The hooks take their arguments and do nothing with
// them: no event leaves the device. The one lasting effect is the first-run marker
// "first_session" in the preference store.
//
// A test can watch the calls through `observer`; the game never sets it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"

class Tracking : public platform::Behaviour {
public:
    // The live instance: the first Tracking made; a later one removes itself.
    static inline Tracking* instance = nullptr;
    // True when this run is the first on the device; known from the first frame on.
    bool first = false;

    static void Tutorial_Start(std::string_view step);
    static void Tutorial_Done(std::string_view step);
    static void UI_Interaction(std::string_view position, std::string_view action);
    static void Ads_Impress(std::string_view adsTYPE, std::string_view position);
    static void Ads_Status(std::string_view adsTYPE, std::string_view action, std::string_view position,
                           std::string_view status);
    static void IAP(std::string_view product);
    static void Rate_Show();
    static void Rate_Action(std::string_view action);

    // One hook call as a test sees it: the hook's name and its arguments.
    struct Call {
        std::string hook;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    static inline std::function<void(const Call&)> observer;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void Report(std::string_view hook, std::initializer_list<std::string_view> args);
};
