#pragma once
// What a grid item built by AsynPhalanx implements: it receives its data entry.

template <class T>
class IAsynPhalanxItem {
public:
    virtual ~IAsynPhalanxItem() = default;
    // The property `data`: write, then read.
    virtual void SetData(T value) = 0;
    virtual T data() const = 0;
};
