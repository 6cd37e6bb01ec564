/*
 * Keeps one live instance, uses it to tell whether this is the first run, and passes hook calls to
 * an optional observer. Awake claims the instance, Start checks it and OnDestroy releases it; the
 * static hooks work without one, each handing its own name and arguments to Report.
 */
#include "shell/tracking.h"

#include "foundation/debug_log.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"

namespace {
constexpr const char* kFirstSessionKey = "first_session";
} // namespace

void Tracking::Awake() {
    if (instance && instance != this) {
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
}

void Tracking::Start() {
    // A duplicate that has given way in Awake must not touch the marker.
    if (instance != this)
        return;
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs) {
        DebugLog::LogWarning("Tracking: no preference store; the first run cannot be known");
        return;
    }
    // Read before the write below, which would otherwise make every run look like a later one.
    first = !prefs->HasKey(kFirstSessionKey);
    if (first)
        prefs->SetInt(kFirstSessionKey, 1);
}

void Tracking::OnDestroy() {
    // A duplicate being destroyed leaves the first one's pointer alone.
    if (instance == this)
        instance = nullptr;
}

void Tracking::Report(std::string_view hook, std::initializer_list<std::string_view> args) {
    if (!observer)
        return;
    // Copies the views, so the call owns its text.
    Call call{std::string(hook), {}};
    for (std::string_view a : args)
        call.args.emplace_back(a);
    observer(call);
}

void Tracking::Tutorial_Start(std::string_view step) {
    Report("Tutorial_Start", {step});
}
void Tracking::Tutorial_Done(std::string_view step) {
    Report("Tutorial_Done", {step});
}
void Tracking::UI_Interaction(std::string_view position, std::string_view action) {
    Report("UI_Interaction", {position, action});
}
void Tracking::Ads_Impress(std::string_view adsTYPE, std::string_view position) {
    Report("Ads_Impress", {adsTYPE, position});
}
void Tracking::Ads_Status(std::string_view adsTYPE, std::string_view action, std::string_view position,
                          std::string_view status) {
    Report("Ads_Status", {adsTYPE, action, position, status});
}
void Tracking::IAP(std::string_view product) {
    Report("IAP", {product});
}
void Tracking::Rate_Show() {
    Report("Rate_Show", {});
}
void Tracking::Rate_Action(std::string_view action) {
    Report("Rate_Action", {action});
}
