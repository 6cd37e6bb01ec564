#pragma once
// The waiting overlay both server clients show while a request is in flight (it is their wait
// indicator from the moment it is made). Each wait name has
// its own copy of the overlay template (a dimmed layer, a spinner and an optional caption) under
// the screen object the request names; several can be up at once. Copies are kept for reuse
// once made.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/instance_mono_base.h"
#include "net/wait_indicator.h"
#include "platform/game_object.h"

namespace platform {
class Text;
}

class WaittingUI : public InstanceMonoBase<WaittingUI>, public NetWork::WaitIndicator {
public:
    struct Cell {
        platform::ObjectRef rtf;                 // the copy's rectangle
        platform::ObjectRef obj;                 // the copy
        platform::Ref<platform::Text> text_desc; // "Content/Text"
        int status = 0;                          // 1 while shown, 0 once hidden

        bool Alive() const { return static_cast<bool>(obj); }
        bool Showing() const { return obj && obj->ActiveSelf(); }
    };

    std::vector<std::unique_ptr<Cell>> cells;
    std::map<std::string, Cell*> usedCells;
    platform::GameObject* cellTemp = nullptr; // the hidden template child "CellTemp"

    // Shows the copy for name under parent (under the overlay itself when parent is null) with
    // desc as its caption; an empty desc hides the caption.
    void Show(const std::string& name, platform::GameObject* parent, const std::string& desc);
    // Keyed by the parent's name.
    void Show(platform::GameObject* parent, const std::string& desc);
    // Hides the copy of name; a name never shown does nothing.
    void Hide(const std::string& name);
    bool HasOpenedUI() const;

    // The dispatchers' wait indicator.
    void ShowWait(const std::string& name, platform::GameObject* parent, const std::string& desc) override {
        Show(name, parent, desc);
    }
    void HideWait(const std::string& name) override { Hide(name); }

    void OnDestroy() override;

protected:
    void _Awake() override;

private:
    Cell* MakeCell(platform::GameObject& parent);
};

// The overlay template: one copy covering its parent.
//   Waitting_<parent>              the copy (the template itself is named "CellTemp")
//   Waitting_<parent>/Mask         the dimmed layer that keeps taps off the screen below
//   Waitting_<parent>/Spinner      the turning spinner
//   Waitting_<parent>/Content/Text the caption
const platform::Prefab& WaittingCellPrefab();

// Builds the overlay under the canvas with its hidden template and a WaittingUI on it:
//   WaittingUI            the overlay service (its own copies go here when a request names no screen)
//   WaittingUI/CellTemp   the hidden template
platform::GameObject* BuildWaittingUI(platform::GameObject& canvas);
