// The overview screen: the floors' total output on top, a scrolled list of station rows, the
// activate-all button; and the button on the main screen that opens it.
#include "managers/manager_art.h"
#include "managers/overview_popup.h"
#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

constexpr float kPw = 500, kPh = 820;
// The row height is repeated as kRowHeight where the rows are stacked; change both together, or
// rows overlap or drift apart.
constexpr float kRowW = 452, kRowH = 112;

// Build function of the row prefab. The title hangs on the row itself, outside both layouts, so a
// station without a manager still has its heading.
void BuildRow(GameObject& row) {
    row.pivot = {0, 0};
    row.Place(0, 0, kRowW, kRowH);
    AddImage(row, "rounded_rect", Rgb(0xFFF6E6))->cornerRadius = 18;
    auto* item = row.AddComponent<OverviewItem>();
    item->title = Label(row, "Title", {14, 4, 260, 30}, "", {20, kInk, true, false, TextAlign::Left});

    GameObject* on = Node(row, "Assigned", 0, 0, kRowW, kRowH);
    GameObject* avatar = Node(*on, "Avatar", 12, 34, 70, 70);
    item->avatarImage = AddImage(*avatar, "");
    item->experience =
        Label(*on, "Experience", {90, 34, 120, 26}, "", {19, {1, 1, 1, 1}, true, true, TextAlign::Left});
    item->effective =
        Label(*on, "Effective", {90, 60, 240, 22}, "", {15, kInk, true, false, TextAlign::Left});
    item->effective->wrap = false;
    item->duration = Label(*on, "Duration", {90, 82, 240, 22}, "", {15, kInk, false, false, TextAlign::Left});
    // Shares the title's line but belongs to the Assigned layout, so a station's output is hidden
    // while it has no manager.
    item->performance =
        Label(*on, "Performance", {270, 4, 170, 30}, "", {20, Rgb(0x2E9E3A), true, false, TextAlign::Right});
    // The skill's badge is its activate button.
    Button* go = IconButton(*on, "Activate", {376, 40, 64, 64}, "");
    // This is the button's own image, so the skill sprite set by Initialize becomes the face of
    // the button.
    item->skillImage = go->gameObject().GetComponent<Image>();
    OnClick(go, item, [](OverviewItem& i) { i.ManagerActivate(); });

    GameObject* off = Node(row, "Unassigned", 0, 0, kRowW, kRowH);
    Label(*off, "Caption", {14, 40, kRowW - 28, 60}, "No manager", {22, Rgb(0x9C8B78), false, false});
    // Both layouts fill the row; Initialize shows one and hides the other.
    item->assignLayout = on;
    item->unassignLayout = off;
}

} // namespace

void BuildOverviewPopup(GameObject& canvas) {
    ManagerArt::Register();
    GameObject* holder = Fill(canvas, "OverviewPopup");
    GameObject* root = Backdrop(*holder, "Popup");
    GameObject* panel = Panel(*root, "Panel", kPw, kPh, "Overview");
    // Sits on the holder, not on the hidden Popup, so the main screen's button can call Show on an
    // active object.
    auto* overview = holder->AddComponent<OverviewPopup>();
    overview->overviewPopup = root;
    Button* close = IconButton(*panel, "Close", {kPw - 58, 10, 46, 46}, "close_x");
    OnClick(close, overview, [](OverviewPopup& o) { o.Close(); });

    const float x = (kPw - kRowW) / 2;
    GameObject* total = Node(*panel, "Total", x, 56, kRowW, 60);
    AddImage(*total, "rounded_rect", Rgb(0xFFF1C8))->cornerRadius = 18;
    Label(*total, "Caption", {16, 0, 220, 60}, "Kitchens make", {22, kInk, false, false, TextAlign::Left});
    overview->totalExtractionText = Label(*total, "Value", {200, 0, kRowW - 216, 60}, "0/s",
                                          {30, Rgb(0x2E9E3A), true, false, TextAlign::Right});

    GameObject* viewport = Node(*panel, "Viewport", x, 128, kRowW, 560);
    auto* scroll = viewport->AddComponent<ScrollRect>();
    // Starts with no height; Show sets it to the height of the rows it stacks. The window of 560
    // holds four whole rows (472) and part of a fifth.
    overview->overviewContent = Node(*viewport, "List", 0, 0, kRowW, 0);
    scroll->content = overview->overviewContent;
    overview->overviewItemPrefab.name = "Row";
    overview->overviewItemPrefab.build = BuildRow;

    Button* all = TextButton(*panel, "ActivateAll", {(kPw - 300) / 2, 704, 300, 92}, "button_green",
                             "Activate All", 30);
    // Show and ActiveAllManager swap this image's sprite between green and grey.
    overview->activateButton = all->gameObject().GetComponent<Image>();
    OnClick(all, overview, [](OverviewPopup& o) { o.ActiveAllManager(); });
    AddPopupAnimator(*panel, root);
    root->SetActive(false);

    // The way in, on the main screen's bottom left.
    Button* open = TextButton(canvas, "OverviewButton", {14, 872, 150, 72}, "button", "Managers", 24);
    // The button is a child of the canvas rather than of the popup, so hiding the popup leaves it
    // in place.
    OnClick(open, overview, [](OverviewPopup& o) { o.Show(); });
    // Over the building and the main screen's corners, under every screen that opens.
    GameObject* below = canvas.Find("FreeDiamond");
    // With neither object on the canvas the button keeps its place as the newest child, over what
    // was added before it.
    if (!below)
        below = canvas.Find("TopBar");
    // A higher sibling index is drawn later. If the object found is at 5, the button moves to 6
    // and what came after stays above it, this overview included. That object has to exist before
    // this builder runs.
    if (below)
        open->gameObject().SetSiblingIndex(below->GetSiblingIndex() + 1);
}
