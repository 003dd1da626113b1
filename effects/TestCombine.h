#pragma once
// Combines its own object's hierarchy for static batching when it starts.

#include "engine/MonoBehaviour.h"

class TestCombine : public engine::MonoBehaviour {
protected:
    void Start() override;
};
