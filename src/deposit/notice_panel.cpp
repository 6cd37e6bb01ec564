/*
 * Switches the panel, its two marks and its text through Set, and answers the queries from the
 * live objects, so no separate flag has to be kept in step.
 */
#include "deposit/notice_panel.h"

namespace {

void Show(const platform::ObjectRef& ref, bool on) {
    if (platform::GameObject* o = ref.get())
        o->SetActive(on);
}

bool Shown(const platform::ObjectRef& ref) {
    const platform::GameObject* o = ref.get();
    return o && o->ActiveSelf();
}

} // namespace

NoticePanel::NoticePanel(platform::GameObject* element) : BaseCell(element) {
    if (!element)
        return;
    if (platform::GameObject* t = element->Find("Text"))
        text_desc = t->GetComponent<platform::Text>();
    gob_w = element->Find("W");
    gob_r = element->Find("R");
}

void NoticePanel::Clear() {
    SetActive(false);
}

void NoticePanel::SetW(std::string_view text) {
    Set(true, text);
}

void NoticePanel::SetR(std::string_view text) {
    Set(false, text);
}

void NoticePanel::Set(bool wrong, std::string_view text) {
    SetActive(true);
    Show(gob_w, wrong);
    Show(gob_r, !wrong);
    if (platform::Text* t = text_desc.get())
        t->SetText(text);
}

bool NoticePanel::Showing() const {
    return Shown(obj);
}

// Clear hides the panel but leaves the marks as they were, so a mark counts as showing only while
// the panel is active too.
bool NoticePanel::ShowsWrong() const {
    return Showing() && Shown(gob_w);
}

bool NoticePanel::ShowsRight() const {
    return Showing() && Shown(gob_r);
}

// The view points into the text component, so copy it before the text changes. After Clear it
// still gives the last message.
std::string_view NoticePanel::Message() const {
    const platform::Text* t = text_desc.get();
    return t ? std::string_view(t->text) : std::string_view();
}
