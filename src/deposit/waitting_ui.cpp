/*
 * Draws and tracks the waiting overlays. BuildCell lays out one copy, and WaittingCellPrefab wraps
 * it so that the template and the real copies come from the same code. Show looks a name up in
 * usedCells, has MakeCell build a copy when there is no live one, and turns it on; Hide turns it
 * off but keeps it for the next Show. _Awake registers the component as the wait indicator and
 * OnDestroy withdraws it.
 */
#include "deposit/waitting_ui.h"

#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/image_spiner.h"
#include "shell/popup.h"
#include "shell/shell_ui.h"

namespace {

constexpr float kSpinnerSize = 72;

void BuildCell(platform::GameObject& cell) {
    const platform::GameObject* parent = cell.Parent();
    const platform::Vec2 size = parent ? ShellUi::SizeOf(*parent) : platform::Vec2{540, 960};
    cell.pivot = {0.5f, 0.5f};
    cell.Place(0, 0, size.x, size.y);

    platform::GameObject* mask = ShellUi::Fill(cell, "Mask");
    ShellUi::AddImage(*mask, "", {0.05f, 0.04f, 0.08f, 0.45f}); // also catches the taps

    // Lifts the spinner 24 above the middle to leave room for the caption. At 540 x 960, top is
    // (960 - 72) / 2 - 24 = 420, the spinner's left is 234 and the caption starts at 420 + 72 + 16
    // = 508.
    const float top = (size.y - kSpinnerSize) / 2 - 24;
    platform::GameObject* spinner =
        ShellUi::Node(cell, "Spinner", (size.x - kSpinnerSize) / 2, top, kSpinnerSize, kSpinnerSize);
    ShellUi::AddImage(*spinner, "spinner", {1, 1, 1, 0.95f});
    spinner->AddComponent<ImageSpiner>();

    platform::GameObject* content =
        ShellUi::Node(cell, "Content", 20, top + kSpinnerSize + 16, size.x - 40, 64);
    ShellUi::Label(*content, "Text", {0, 0, size.x - 40, 64}, "", {26, {1, 1, 1, 1}, false, true});
}

} // namespace

const platform::Prefab& WaittingCellPrefab() {
    static const platform::Prefab prefab{"WaittingCell", BuildCell, true};
    return prefab;
}

platform::GameObject* BuildWaittingUI(platform::GameObject& canvas) {
    platform::GameObject* root = ShellUi::Fill(canvas, "WaittingUI");
    Popup::KeepOnTop(root);
    platform::GameObject* temp = canvas.engine().Instantiate(WaittingCellPrefab(), root);
    temp->name = "CellTemp";
    temp->SetActive(false);
    root->AddComponent<WaittingUI>();
    return root;
}

void WaittingUI::_Awake() {
    NetWork::WaitIndicator::Use(this);
    cellTemp = gameObject().Find("CellTemp");
    if (!cellTemp) {
        cellTemp = engine().Instantiate(WaittingCellPrefab(), &gameObject());
        cellTemp->name = "CellTemp";
        cellTemp->SetActive(false);
    }
}

void WaittingUI::OnDestroy() {
    NetWork::WaitIndicator::Forget(this);
    InstanceMonoBase<WaittingUI>::OnDestroy();
}

WaittingUI::Cell* WaittingUI::MakeCell(platform::GameObject& parent) {
    platform::GameObject* copy = engine().Instantiate(WaittingCellPrefab(), &parent);
    copy->name = "Waitting_" + parent.name;
    auto cell = std::make_unique<Cell>();
    cell->rtf = copy;
    cell->obj = copy;
    if (platform::GameObject* label = copy->Find("Content/Text"))
        cell->text_desc = label->GetComponent<platform::Text>();
    // usedCells keeps plain pointers to these Cells. They stay valid when the vector grows,
    // because the Cells live on the heap behind unique_ptr and nothing here erases them.
    cells.push_back(std::move(cell));
    return cells.back().get();
}

void WaittingUI::Show(const std::string& name, platform::GameObject* parent, const std::string& desc) {
    if (!parent)
        parent = &gameObject();
    Cell* cell = nullptr;
    // parent counts only when a copy has to be made: a live one stays under the object it was
    // built for. Shows are not counted, so one Hide ends the wait for that name.
    if (const auto it = usedCells.find(name); it != usedCells.end() && it->second->Alive())
        cell = it->second;
    if (!cell) {
        // A name seen for the first time, or one whose copy went away with its screen.
        cell = MakeCell(*parent);
        usedCells[name] = cell;
    }
    platform::GameObject* obj = cell->obj.get();
    obj->SetActive(true);
    obj->SetAsLastSibling(); // above whatever the screen has added since
    cell->status = 1;
    if (platform::Text* label = cell->text_desc.get()) {
        platform::GameObject& labelObject = label->gameObject();
        if (desc.empty()) {
            labelObject.SetActive(false);
        } else {
            label->SetText(desc);
            labelObject.SetActive(true);
        }
    }
}

void WaittingUI::Show(platform::GameObject* parent, const std::string& desc) {
    Show(parent ? parent->name : gameObject().name, parent, desc);
}

void WaittingUI::Hide(const std::string& name) {
    const auto it = usedCells.find(name);
    if (it == usedCells.end())
        return;
    Cell* cell = it->second;
    cell->status = 0;
    // Null when the copy was destroyed with its screen; the entry stays, and the next Show
    // replaces it.
    if (platform::GameObject* obj = cell->obj.get())
        obj->SetActive(false);
}

// Goes by the objects, not by status, so a copy lost with its screen while its status was 1 does
// not count.
bool WaittingUI::HasOpenedUI() const {
    for (const auto& cell : cells)
        if (cell->Showing())
            return true;
    return false;
}
