#pragma once
// The message under a validated field: a text with a wrong mark ("W") or a right mark ("R").
#include <string_view>

#include "deposit/base_cell.h"
#include "platform/ui.h"

class NoticePanel : public BaseCell {
public:
    // element holds the children "Text", "W" and "R"; a missing child is simply not shown.
    explicit NoticePanel(platform::GameObject* element);

    platform::Ref<platform::Text> text_desc;
    platform::ObjectRef gob_w;
    platform::ObjectRef gob_r;

    // Hides the panel.
    void Clear();
    // Shows the panel with the wrong mark and the text.
    void SetW(std::string_view text);
    // Shows the panel with the right mark and the text.
    void SetR(std::string_view text);

    bool Showing() const;
    bool ShowsWrong() const;
    bool ShowsRight() const;
    std::string_view Message() const;

private:
    void Set(bool wrong, std::string_view text);
};
