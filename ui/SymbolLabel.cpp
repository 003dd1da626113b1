/*
 * Replaces picture tokens in a label's text with runs of placeholder characters and puts a sprite
 * over each run. UpdateLabel drives it: it releases the old sprites, finds the tokens, lets Init
 * measure when no sprite names are cached, swaps in placeholders, optionally reflows the lines,
 * places the sprites and writes the final text. The position lists are static and describe the
 * text measured last, so a changed text needs a new precise measurement before SinglePosition or
 * the line helpers are asked.
 */
#include "ui/SymbolLabel.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "toolkit/text/TextPrinter.h"
#include "toolkit/text/UILabel.h"

engine::Handle<engine::Transform> SymbolLabel::SymbolInfo::symbolPool;
std::vector<engine::Vector3> SymbolLabel::mTempVerts;
std::vector<int> SymbolLabel::mTempIndices;

const bool SymbolLabel::registered_ = (engine::DefineComponent<SymbolLabel>("SymbolLabel")
                                           .Field("label", &SymbolLabel::label)
                                           .Field("atlas", &SymbolLabel::atlas)
                                           .Field("symbolParent", &SymbolLabel::symbolParent)
                                           .Field("symbolSize", &SymbolLabel::symbolSize)
                                           .Field("offsetX", &SymbolLabel::offsetX)
                                           .Field("offsetY", &SymbolLabel::offsetY)
                                           .Field("calTraLine", &SymbolLabel::calTraLine),
                                       true);

namespace {

// The line separator the label's text uses.
constexpr char32_t kSeparator = U'\n';

// Holds handles, so an entry can outlive its sprite and then yields null; TakeSymbol skips such
// entries.
std::deque<engine::Handle<toolkit::UISprite>>& SpriteQueue() {
    static std::deque<engine::Handle<toolkit::UISprite>> queue;
    return queue;
}

std::u32string ToCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        out.push_back(toolkit::DecodeUtf8(text, i, length));
        i += length;
    }
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // The size of the value decides the byte count, one to four. U+00E9 takes two: 0xE9 >> 6 =
        // 3 gives 0xC3, and 0xE9 & 0x3F = 0x29 gives 0xA9.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

struct Token {
    int index = 0;     // code-point index of its first "#"
    std::string name;  // the two digits
};

// "#", two decimal digits, "#", left to right without overlap.
std::vector<Token> FindTokens(std::u32string_view text) {
    std::vector<Token> tokens;
    auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    // Written as i + 3 < size, the bound cannot wrap around for short texts. A match skips all
    // four characters, so "#01#02#" gives only "01": its closing mark is not reused as an opening
    // one.
    for (std::size_t i = 0; i + 3 < text.size();) {
        if (text[i] == U'#' && digit(text[i + 1]) && digit(text[i + 2]) && text[i + 3] == U'#') {
            tokens.push_back({static_cast<int>(i),
                              {static_cast<char>(text[i + 1]), static_cast<char>(text[i + 2])}});
            i += 4;
        } else {
            ++i;
        }
    }
    return tokens;
}

// The label's pivot moves the printer's points (origin top left) into its local space.
engine::Vector2 PivotShift(const toolkit::UILabel& label) {
    const float w = static_cast<float>(label.width());
    const float h = static_cast<float>(label.height());
    const engine::Vector2 p = label.pivotOffset();  // (0, 0) bottom left to (1, 1) top right
    // y grows upwards in local space, and the top edge lies h * (1 - p.y) above the pivot. A 100
    // by 40 label with its pivot at (0.5, 0.5) gives (-50, 20).
    return {-w * p.x, h * (1.0f - p.y)};
}

void MovePoints(const std::vector<engine::Vector2>& points, engine::Vector2 shift,
                std::vector<engine::Vector3>& out) {
    out.clear();
    out.reserve(points.size());
    for (const engine::Vector2& p : points)
        out.push_back({p.x + shift.x, p.y + shift.y, 0});
}

engine::Transform* EnsurePool() {
    if (auto* pool = SymbolLabel::SymbolInfo::symbolPool.get())
        return pool;
    auto* go = engine::GameObject::Create("symbolPool");
    go->SetActive(false);
    engine::Transform* t = go->transform();
    if (auto* root = toolkit::UIRoot::Find())
        t->SetParent(root->transform(), false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale({1, 1, 1});
    SymbolLabel::SymbolInfo::symbolPool = t;
    return t;
}

// The smallest n >= 1 with n * step >= size, capped; 1 when the step is not positive.
int CountCovering(float size, float step) {
    if (!(step > 0) || !(size > step))
        return 1;
    // Clamping before the cast keeps a huge quotient within int. With size 45 and step 10, 4.5
    // rounds up to 5.
    double n = std::ceil(static_cast<double>(size) / step);
    n = std::clamp(n, 1.0, static_cast<double>(SymbolLabel::kMaxPlaceholderLength));
    int count = static_cast<int>(n);
    while (count > 1 && static_cast<float>(count - 1) * step >= size)
        --count;
    while (count < SymbolLabel::kMaxPlaceholderLength && static_cast<float>(count) * step < size)
        ++count;
    return count;
}

}  // namespace

std::size_t SymbolLabel::PooledCount() {
    return SpriteQueue().size();
}

void SymbolLabel::SetLabelText(const std::u32string& text) {
    label->SetText(ToUtf8(text));
}

void SymbolLabel::_UpdateCharacterPosition(toolkit::UILabel* target, const std::string& text,
                                           std::vector<engine::Vector3>& verts,
                                           std::vector<int>& indices) {
    verts.clear();
    indices.clear();
    if (!target)
        return;
    // The label takes on the measured text as a side effect. The printer gets no label argument,
    // so the label's settings are pushed before it measures.
    target->SetText(text);
    target->PushSettings();
    std::vector<engine::Vector2> points;
    toolkit::TextPrinter::PrintExactCharacterPositions(text, points, indices);
    MovePoints(points, PivotShift(*target), verts);
}

void SymbolLabel::UpdateCharacterPosition(bool precise) {
    toolkit::UILabel* target = label.get();
    if (!target) {
        mTempVerts.clear();
        mTempIndices.clear();
        return;
    }
    if (precise) {
        const std::string text = target->text();
        _UpdateCharacterPosition(target, text, mTempVerts, mTempIndices);
        return;
    }
    target->PushSettings();
    std::vector<engine::Vector2> points;
    mTempIndices.clear();
    toolkit::TextPrinter::PrintApproximateCharacterPositions(target->text(), points, mTempIndices);
    MovePoints(points, PivotShift(*target), mTempVerts);
}

engine::Vector3 SymbolLabel::SinglePosition(int index) {
    const auto& verts = mTempVerts;
    const auto& indices = mTempIndices;
    // The binary search relies on ascending indices. Entry k owns points 2k and 2k + 1, as the
    // precise lists have them, and their midpoint is returned: with indices {0, 1, 3}, index 3 is
    // found at k = 2 and uses points 4 and 5.
    auto it = std::lower_bound(indices.begin(), indices.end(), index);
    if (it != indices.end() && *it == index) {
        const auto k = static_cast<std::size_t>(it - indices.begin());
        if (2 * k + 1 < verts.size())
            return (verts[2 * k] + verts[2 * k + 1]) * 0.5f;
    }
    // An index with no entry, such as one past the end, takes the midpoint of the last pair.
    if (verts.size() < 2)
        return {0, 0, 0};
    return (verts[verts.size() - 2] + verts[verts.size() - 1]) * 0.5f;
}

engine::Vector3 SymbolLabel::CalculateSinglePosition(int index, bool force) {
    if (force)
        UpdateCharacterPosition(true);
    return SinglePosition(index);
}

engine::Vector3 SymbolLabel::CalculateSinglePosition(toolkit::UILabel* target,
                                                     const std::string& text, int index,
                                                     bool force) {
    if (force)
        _UpdateCharacterPosition(target, text, mTempVerts, mTempIndices);
    return SinglePosition(index);
}

bool SymbolLabel::CheckIfSameLine(int first, int second) const {
    // The line test is exact equality of the midpoints' y. Two indices without an entry both
    // resolve to the last pair, so they count as the same line.
    return SinglePosition(first).y == SinglePosition(second).y;
}

int SymbolLabel::FindLineFirstIndex(int index) const {
    // Walks back until the height changes. With one line at 0 to 9 and the next at 10 to 19, index
    // 14 steps down to 10, which differs from 9, and returns 10; on the first line the loop runs
    // out and gives 0.
    for (int j = index; j >= 1; --j)
        if (!CheckIfSameLine(j, j - 1))
            return j;
    return 0;
}

void SymbolLabel::ClearCharacterPositions() {
    mTempVerts.clear();
    mTempIndices.clear();
    toolkit::TextPrinter::ClearFont();
}

void SymbolLabel::Init() {
    if (!label)
        label = GetComponent<toolkit::UILabel>();
    toolkit::UILabel* target = label.get();
    if (!target)
        return;
    depth = target->depth() + 1;
    // UpdateLabel calls Init only while this list is empty. Once it is filled, a changed font,
    // spacing or symbolSize reaches the measurements only after Clear or through a direct call of
    // Init.
    if (symbolNames.empty() && atlas)
        symbolNames = atlas->GetListOfSprites();
    if (!symbolParent)
        symbolParent = transform();

    UpdateCharacterPosition(false);
    target->PushSettings();
    placeHolderSize = toolkit::TextPrinter::CalculatePrintedSize(placeHolder);
    // -1 asks for a size of twice the placeholder's width: a width of 12 gives 24. The result
    // replaces -1, so a later Init keeps it.
    if (symbolSize == -1)
        symbolSize = static_cast<int>(placeHolderSize.x * 2);

    // The step is one character plus the spacing: a size of 45 over a step of 10 needs 5
    // characters, giving "=****".
    const int n = CountCovering(static_cast<float>(symbolSize),
                                placeHolderSize.x + static_cast<float>(target->spacingX()));
    symbolPlace = "=" + std::string(static_cast<std::size_t>(n - 1), '*');

    // One break for every b >= 1 with symbolSize > b * line step: the covering count less one.
    const float lineStep = placeHolderSize.y + static_cast<float>(target->spacingY());
    // A size of 50 over a line step of 20 is covered by 3 lines; the text's own line is one of
    // them, so 2 breaks are added.
    const int breaks =
        lineStep > 0 ? CountCovering(static_cast<float>(symbolSize), lineStep) - 1 : 0;
    symToNewLine.assign(static_cast<std::size_t>(std::max(breaks, 0)), '\n');

    target->PushSettings();
    SymTxtSizeToPlaceTxtSize = toolkit::TextPrinter::CalculatePrintedSize(symbolPlace).x -
                               toolkit::TextPrinter::CalculatePrintedSize("#00#").x;
}

SymbolLabel::SymbolInfo SymbolLabel::TakeSymbol(const std::string& name, int index) {
    SymbolInfo info;
    toolkit::UISprite* sprite = nullptr;
    auto& queue = SpriteQueue();
    while (!queue.empty() && !sprite) {
        sprite = queue.front().get();
        queue.pop_front();
    }
    if (sprite) {
        sprite->SetSpriteName(name);
    } else {
        auto* go = engine::GameObject::Create(name);
        sprite = go->AddComponent<toolkit::UISprite>();
        EnsurePool();
        sprite->SetAtlas(engine::Handle<engine::Object>(atlas.get()));
        sprite->SetSpriteName(name);
    }
    engine::Transform* t = sprite->transform();
    // A reused sprite still has the pool as its parent and the name, size and depth of its last
    // use, so these are set for old and new sprites alike.
    t->SetParent(symbolParent.get(), false);
    sprite->gameObject()->SetName(name);
    sprite->SetDimensions(symbolSize, symbolSize);
    sprite->SetDepth(depth);
    t->SetLocalScale({1, 1, 1});
    info.go = sprite->gameObject();
    info.sprite = sprite;
    info.trf = t;
    info.index = index;
    return info;
}

void SymbolLabel::ClearSymbols() {
    for (SymbolInfo& info : symbols) {
        // Only sprites that still exist are queued; moving them below the inactive pool object
        // hides them.
        if (info.sprite)
            SpriteQueue().push_back(info.sprite);
        if (auto* t = info.trf.get())
            t->SetParent(EnsurePool(), false);
    }
    symbols.clear();
}

void SymbolLabel::ProcessLines(std::u32string& text, std::vector<int>& places) {
    const int placeLength = static_cast<int>(symbolPlace.size());  // ASCII
    std::vector<int> lineStarts;
    std::set<int> broken;
    // Places are handled left to right, and the position lists must match text at each step. A
    // break inserted at p leaves the line starts gathered so far valid, since those lie before p.
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int p = places[i];
        int a = FindLineFirstIndex(p);
        // Whether the placeholder wraps: its first and its own last character on different
        // lines (the character after it may be an unprinted line break, which has no place).
        if (!CheckIfSameLine(p, p + placeLength - 1)) {
            text.insert(text.begin() + p, kSeparator);
            // The break pushes this placeholder and those after it one place on: with places 8 and
            // 20, a break at 8 makes them 9 and 21.
            for (std::size_t j = i; j < places.size(); ++j)
                places[j] += 1;
            SetLabelText(text);
            UpdateCharacterPosition(true);
            // The placeholder now begins at p + 1. Its line start goes into broken because a
            // separator already stands before it.
            a = FindLineFirstIndex(p + 1);
            broken.insert(a);
        }
        if (std::find(lineStarts.begin(), lineStarts.end(), a) == lineStarts.end())
            lineStarts.push_back(a);
    }
    lineStarts.push_back(-1);

    // Segments: [cut start, next line start), each after the first with its prefix; a
    // placeholder moves by the prefixes written up to and including its segment's.
    const std::u32string toNewLine = ToCodePoints(symToNewLine);
    std::u32string out;
    std::vector<std::pair<int, int>> shifts;  // (segment start, total shift from there on)
    int prev = 0;
    bool first = true;
    int shift = 0;
    auto segment = [&](int from, int to) {
        std::u32string prefix;
        if (!first) {
            prefix = toNewLine;
            // A start in broken has its separator at the end of the preceding segment; other
            // starts get one here.
            if (!(from == 0 || broken.count(from)))
                prefix += kSeparator;
        }
        first = false;
        shift += static_cast<int>(prefix.size());
        shifts.emplace_back(from, shift);
        out += prefix;
        out.append(text, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    };
    for (std::size_t i = 0; i < lineStarts.size(); ++i) {
        const int start = lineStarts[i];
        if (start == -1) {
            segment(prev, static_cast<int>(text.size()));
        } else if (i == 0) {
            prev = 0;
            if (start != 0) {
                segment(0, start);
                prev = start;
            }
        } else if (start > prev) {
            segment(prev, start);
            prev = start;
        }
    }
    // The last segment that starts at or before p decides. With segments at 0 and 10 and a prefix
    // of two characters, the totals are 0 and 2, so a place at 12 becomes 14.
    for (int& p : places) {
        int moved = 0;
        for (const auto& [from, total] : shifts)
            if (p >= from)
                moved = total;
        p += moved;
    }
    text = std::move(out);
    SetLabelText(text);
    UpdateCharacterPosition(true);
}

bool SymbolLabel::UpdateLabel() {
    // Runs before any return, so the sprites of the former text are released even when the new one
    // has no token.
    ClearSymbols();
    if (!label)
        label = GetComponent<toolkit::UILabel>();
    if (!label)
        return false;
    const std::u32string original = ToCodePoints(label->text());
    const std::vector<Token> tokens = FindTokens(original);
    if (tokens.empty())
        return false;
    if (symbolNames.empty())
        Init();

    // Tokens naming a sprite become placeholders; their places are remembered, so sprites go
    // only over placeholders inserted here, never over text that merely looks like one.
    const std::u32string place = ToCodePoints(symbolPlace);
    std::u32string text;
    std::vector<int> places;
    std::size_t copied = 0;
    for (const Token& token : tokens) {
        const bool known =
            std::find(symbolNames.begin(), symbolNames.end(), token.name) != symbolNames.end();
        if (!known)
            continue;
        symbols.push_back(TakeSymbol(token.name, token.index));
        text.append(original, copied, static_cast<std::size_t>(token.index) - copied);
        // For "Hi #01#!" and the placeholder "=**", the place is 3, text becomes "Hi =**" and
        // copied moves to 7, leaving "!" for the final append. symbols and places grow together,
        // so one index serves both.
        places.push_back(static_cast<int>(text.size()));
        text += place;
        copied = static_cast<std::size_t>(token.index) + 4;
    }
    text.append(original, copied);

    SetLabelText(text);
    UpdateCharacterPosition(true);
    if (calTraLine && !symbols.empty())
        ProcessLines(text, places);

    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const engine::Vector3 at = SinglePosition(places[i]);
        if (auto* t = symbols[i].trf.get())
            t->SetLocalPosition(
                {at.x + static_cast<float>(offsetX), at.y + static_cast<float>(offsetY), 0});
    }

    ClearCharacterPositions();
    // The tags are added only after measuring and placing, because places index the text without
    // them.
    symbolPlace2 = "[00000000]" + symbolPlace + "[-]";
    const std::u32string hidden = ToCodePoints(symbolPlace2);
    std::u32string shown;
    copied = 0;
    for (int p : places) {
        shown.append(text, copied, static_cast<std::size_t>(p) - copied);
        shown += hidden;
        copied = static_cast<std::size_t>(p) + place.size();
    }
    shown.append(text, copied);
    SetLabelText(shown);
    return true;
}

void SymbolLabel::Clear() {
    ClearCharacterPositions();
    ClearSymbols();
    // With no names cached, the next UpdateLabel that finds a token measures again through Init;
    // with label dropped, it looks the label up on its own object.
    symbolNames.clear();
    label = {};
    symbolParent = {};
}

void SymbolLabel::OnDestroy() {
    Clear();
}
