/*
 * Forwards show and hide calls to one wrapped scene object, ignoring a null one.
 */
#include "deposit/base_cell.h"

BaseCell::BaseCell(platform::GameObject* element) : rtf(element), obj(element), node(element) {
    if (element)
        element->SetActive(true);
}

void BaseCell::SetActive(bool on) const {
    if (platform::GameObject* o = obj.get())
        o->SetActive(on);
}
