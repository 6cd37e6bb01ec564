// The checkout screen's scene: the web view's container with its toolbar, and the developer
// panel that takes the web view's place when the developer switch is on.
#include "deposit/web_view_canvas.h"

#include "foundation/helper_funcs_scene.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"

namespace {

// Where the page begins: both frames and the view's template start at this height and are shorter
// by it, so the toolbar and the page never share space.
constexpr float kToolbar = 96;

// The white image gives the field its visible box; the field component sits on the same node. The
// rectangle is relative to the parent, as are the label rectangles beside it.
platform::InputField* Input(platform::GameObject& parent, std::string name, platform::Rect r,
                            std::string placeholder) {
    platform::GameObject* o = ShellUi::Node(parent, std::move(name), r.x, r.y, r.w, r.h);
    ShellUi::AddImage(*o, "", {1, 1, 1, 1})->cornerRadius = 6;
    auto* field = o->AddComponent<platform::InputField>();
    field->placeholder = std::move(placeholder);
    field->fontSize = 20;
    return field;
}

// The size comes from the parent at build time, so the object has to be created under the
// container whose area it should fill. Without a parent it falls back to 540 by 960, which leaves
// a page of 540 by 864 under the toolbar.
void BuildWebViewPlace(platform::GameObject& o) {
    const platform::GameObject* parent = o.Parent();
    const platform::Vec2 size = parent ? ShellUi::SizeOf(*parent) : platform::Vec2{540, 960};
    o.pivot = {0, 0};
    o.Place(0, kToolbar, size.x, size.y - kToolbar);
    ShellUi::AddImage(o, "", {1, 1, 1, 1});
    ShellUi::Label(o, "Text", {20, 40, size.x - 40, 150}, "Opening the secure checkout…",
                   {24, ShellUi::kInk, false, false});
}

} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const platform::Prefab& WebViewTemplatePrefab() {
    static const platform::Prefab prefab{"WebView", BuildWebViewPlace, true};
    return prefab;
}

// The order matters here: the parts are built first, then handed to the screen component, then
// Setup runs, and the click handlers come last. The developer switch is static, so it holds for
// the class and not just for the canvas being built.
platform::GameObject* BuildWebViewCanvas(platform::GameObject& canvas, bool developerPanel) {
    using namespace ShellUi;
    WebViewCanvas::developerPanel = developerPanel;
    const platform::Vec2 size = SizeOf(canvas);
    platform::GameObject* root = Backdrop(canvas, "WebViewCanvas", 0.7f);

    // The web view's container: the toolbar over the page.
    platform::GameObject* mobile = Fill(*root, "MobilePlatform");
    // The two frames cover the same area; on a 540 by 960 canvas both are 540 by 864, starting at
    // y 96.
    platform::GameObject* webRect = Node(*mobile, "WebRect", 0, kToolbar, size.x, size.y - kToolbar);
    platform::GameObject* devpRect = Node(*mobile, "DevpWebRect", 0, kToolbar, size.x, size.y - kToolbar);
    // Created under MobilePlatform because the builder reads its parent's size.
    platform::GameObject* temp = canvas.engine().Instantiate(WebViewTemplatePrefab(), mobile);
    // The prefab's own name is WebView. Renaming this copy leaves the path MobilePlatform/WebView
    // free for the live view.
    temp->name = "WebViewTemp";
    temp->SetActive(false);

    platform::GameObject* toolbar = Node(*mobile, "Toolbar", 0, 0, size.x, kToolbar);
    AddImage(*toolbar, "", kRibbon);
    // The width stops the title short of the close button: at 540 wide it runs from 20 to 440 and
    // the button starts at 464.
    Label(*toolbar, "Title", {20, 0, size.x - 120, kToolbar}, "Secure checkout",
          {30, {1, 1, 1, 1}, true, true, platform::TextAlign::Left});
    // The address, Go and Back form one row over the title's area, from x 10 to 454, and the page
    // event line fits below it, from y 52 to 92 of the toolbar's 96.
    platform::InputField* address = Input(*toolbar, "InputField", {10, 8, 300, 40}, "address");
    platform::Button* go = TextButton(*toolbar, "Go", {316, 8, 62, 40}, "button_green", "Go", 20);
    platform::Button* back = TextButton(*toolbar, "Back", {384, 8, 70, 40}, "button_grey", "Back", 20);
    platform::GameObject* desc = Node(*toolbar, "DescScrollView", 10, 52, 444, 40);
    platform::GameObject* viewport = Fill(*desc, "Viewport");
    platform::Text* descText = Label(*viewport, "Content", {0, 0, 444, 40}, "",
                                     {16, {1, 1, 1, 1}, false, false, platform::TextAlign::Left});
    auto* scroll = desc->AddComponent<platform::ScrollRect>();
    // The text object is itself what scrolls, inside the viewport.
    scroll->content = &descText->gameObject();
    // Placed from the right edge, so it keeps a 16 pixel margin at any canvas width; 18 above and
    // below its 60 centre it in the toolbar.
    platform::Button* close = IconButton(*toolbar, "Close", {size.x - 76, 18, 60, 60}, "close_x");

    // The developer panel.
    platform::GameObject* editor = Panel(*root, "Editor", 500, 760, "Checkout");
    // Margins of 30 on both sides of the 500 wide panel. The one-line inputs repeat every 84
    // pixels: a label of 30, a field of 44 and a gap of 10.
    const float x = 30, w = 440;
    Label(*editor, "OrderIdLabel", {x, 60, w, 30}, "order_id",
          {20, kInk, true, false, platform::TextAlign::Left});
    platform::InputField* orderId = Input(*editor, "order_id", {x, 90, w, 44}, "order id");
    Label(*editor, "EndUrlLabel", {x, 144, w, 30}, "end_url",
          {20, kInk, true, false, platform::TextAlign::Left});
    platform::InputField* endUrl =
        Input(*editor, "end_url", {x, 174, w, 44}, "the page address that ended it");
    Label(*editor, "UrlParamsLabel", {x, 228, w, 30}, "url_params",
          {20, kInk, true, false, platform::TextAlign::Left});
    platform::InputField* urlParams = Input(*editor, "url_params", {x, 258, w, 44}, "its query");
    Label(*editor, "JsLabel", {x, 312, w, 30}, "js", {20, kInk, true, false, platform::TextAlign::Left});
    platform::InputField* js = Input(*editor, "js", {x, 342, w, 180}, "page scripts");
    // Its right edge lines up with the inputs': it runs from 350 to 470.
    platform::Button* copy =
        TextButton(*editor, "Copy", {x + w - 120, 530, 120, 50}, "button_grey", "Copy", 22);
    platform::Button* commit =
        TextButton(*editor, "Commit", {(500 - 300) / 2.0f, 600, 300, 80}, "button_green", "Commit", 32);
    platform::Button* editorClose = IconButton(*editor, "Close", {500 - 58, 50, 46, 46}, "close_x");
    editor->SetActive(false);

    // The component keeps plain pointers to parts in its own object's tree. A new part has to be
    // assigned here, before Setup, or Setup would still find it null.
    auto* screen = root->AddComponent<WebViewCanvas>();
    screen->mobilePlatform = mobile;
    screen->webRect = webRect;
    screen->devpWebRect = devpRect;
    screen->webViewTemp = temp;
    screen->inputField = address;
    screen->descText = descText;
    screen->descScrollView = desc;
    screen->goBtn = go;
    screen->backBtn = back;
    screen->closeBtn = close;
    screen->editor = editor;
    screen->editorOrderId = orderId;
    screen->editorEndUrl = endUrl;
    screen->editorUrlParams = urlParams;
    screen->editorJs = js;
    // Set-up runs once the parts are known.
    screen->Setup();

    OnClick(go, screen, [](WebViewCanvas& s) { s.OnGo(); });
    OnClick(back, screen, [](WebViewCanvas& s) { s.OnBack(); });
    // The panel's Close below makes the same call with the same argument, so both buttons leave
    // the checkout the same way.
    OnClick(close, screen, [](WebViewCanvas& s) { s.OnClose(true); });
    OnClick(commit, screen, [](WebViewCanvas& s) { s.OnCommit(); });
    OnClick(editorClose, screen, [](WebViewCanvas& s) { s.OnClose(true); });
    // The parameters are read at the click, not when the screen is built, so the script is that of
    // the order held then. Only the first script is copied, and the check keeps front() from being
    // called on an empty list.
    OnClick(copy, screen, [](WebViewCanvas& s) {
        if (!s.webViewParams.javascripts.empty())
            HelperFuncs::CopyToClipboard(s.webViewParams.javascripts.front().script);
    });
    return root;
}
