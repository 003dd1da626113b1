#pragma once
// A grid item with an untyped data entry, for host code that builds grids of any data.

#include <any>

#include "engine/MonoBehaviour.h"
#include "ui/IAsynPhalanxItem.h"

class AsynPhalanxItem : public engine::MonoBehaviour, public IAsynPhalanxItem<std::any> {
public:
    void SetData(std::any value) override { data_ = std::move(value); }
    std::any data() const override { return data_; }

private:
    static const bool registered_;
    std::any data_;
};
