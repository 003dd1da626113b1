/*
 * Keeps the newest paragraphs in a queue and joins them on request.
 */
#include "toolkit/controls/UITextList.h"

#include "engine/ComponentRegistry.h"

namespace toolkit {

const bool UITextList::registered_ =
    (engine::DefineComponent<UITextList>("toolkit.UITextList")
         .Field("paragraphHistory", &UITextList::paragraphHistory, 100),
     true);

void UITextList::Add(std::string text) {
    paragraphs_.push_back(std::move(text));
    // A history of 0 or less still keeps the newest paragraph.
    const std::size_t limit = paragraphHistory > 0 ? std::size_t(paragraphHistory) : 1;
    // A loop, because paragraphHistory may have been lowered: going from 100 to 10 drops many at
    // the next Add.
    while (paragraphs_.size() > limit)
        paragraphs_.pop_front();
}

std::string UITextList::text() const {
    std::string out;
    for (const std::string& p : paragraphs_) {
        if (!out.empty())
            out += '\n';
        out += p;
    }
    return out;
}

}  // namespace toolkit
