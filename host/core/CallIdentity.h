#pragma once
// Who a callback is, so the same callback can be found again (a job queued once, a listener
// removed by value): a target with a tag (a member function, or a key the caller chooses), or
// an identity of its own that the copies of one callback share.

#include <memory>

namespace Core {

class CallIdentity {
public:
    CallIdentity() = default;

    template <auto Method>
    static CallIdentity OfMethod(const void* target) {
        return CallIdentity(target, &MethodTag<Method>::id);
    }
    static CallIdentity Keyed(const void* target, const void* tag) {
        return CallIdentity(target, tag);
    }
    static CallIdentity Unique() {
        CallIdentity identity;
        identity.own_ = std::make_shared<const char>('\0');
        identity.target_ = identity.own_.get();
        return identity;
    }

    const void* target() const { return target_; }
    friend bool operator==(const CallIdentity& a, const CallIdentity& b) {
        return a.target_ == b.target_ && a.tag_ == b.tag_;
    }

private:
    CallIdentity(const void* target, const void* tag) : target_(target), tag_(tag) {}
    template <auto Method>
    struct MethodTag {
        static constexpr char id = 0;
    };
    const void* target_ = nullptr;
    const void* tag_ = nullptr;
    std::shared_ptr<const char> own_;  // keeps a Unique identity's address taken
};

}  // namespace Core
