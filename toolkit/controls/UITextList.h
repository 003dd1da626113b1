#pragma once
// A scrolling list of text paragraphs: Add appends one at the bottom, Clear empties it. Holds
// at most paragraphHistory paragraphs; past that the oldest go.

#include <cstddef>
#include <deque>
#include <string>

#include "engine/MonoBehaviour.h"

namespace toolkit {

class UITextList : public engine::MonoBehaviour {
public:
    int paragraphHistory = 100;

    void Add(std::string text);
    void Clear() { paragraphs_.clear(); }
    const std::deque<std::string>& paragraphs() const { return paragraphs_; }
    // All paragraphs joined by new lines, as the list shows them.
    std::string text() const;

private:
    std::deque<std::string> paragraphs_;
    static const bool registered_;
};

}  // namespace toolkit
