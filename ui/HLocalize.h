#pragma once
// A label whose text comes from a text table by key: it fills the label (or the placeholder
// of the input field that uses it), keeps it within a maximum width, widens a background
// sprite around it, and applies a per-language layout. All of them localise again when
// Refresh is raised. The table is installed once with Init; until then labels keep the text
// the scene gave them. Main thread only.

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"
#include "host/core/PlatformData.h"

namespace Core::Manager {
class IOTManager;
}
namespace toolkit {
class UIInput;
class UILabel;
class UISprite;
}  // namespace toolkit

enum class LxAlignment { Left = 1, center = 2, right = 3 };

struct LocalizeData {
    Language language = Language::ZH_CN;
    int maxWidth = 0;  // 0 or less: no limit
    int lrInterval = 0;
    LxAlignment alignment = LxAlignment::center;
    engine::Vector3 localPosition;
    bool needSprite = false;
};

class HLocalize : public engine::MonoBehaviour {
public:
    // The parameterless handler type of the refresh event.
    using RefreshHandler = engine::Handle<HLocalize>;

    std::string key;
    engine::Handle<toolkit::UISprite> imgBackground;
    int maxWidth = 200;
    int lrInterval = 10;
    LxAlignment alignment = LxAlignment::center;
    bool needSprite = false;
    LocalizeData normal;
    std::vector<LocalizeData> special;

    static void Init(const Core::Manager::IOTManager* table);
    // Every started component localises again (those alive when it is raised).
    static void Refresh();
    static void SetDirty(engine::Object* object);

    bool reLocaltion() const { return _isReLocaltion; }
    void SetReLocaltion(bool keep) { _isReLocaltion = keep; }

    void UpdateContent() { UpdateContent(std::string()); }
    void UpdateContent(const std::string& text);

    static const Core::Manager::IOTManager* installedTable() { return _OTManager; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Localize();
    void FindComponents();
    void ApplyLayout();

    static inline const Core::Manager::IOTManager* _OTManager = nullptr;
    static std::vector<RefreshHandler>& refresh();

    bool _isReLocaltion = false;
    bool _isInited = false;
    engine::Handle<toolkit::UILabel> _lbl;
    engine::Handle<toolkit::UIInput> _input;
    bool mStarted = false;

    static const bool registered_;
};
