#pragma once
// Holds the engine's global maximum shader level of detail at `lodlevel`, set again every
// frame over whatever set it in between.

#include "engine/MonoBehaviour.h"

class LOD_controll : public engine::MonoBehaviour {
public:
    int lodlevel = 400;

protected:
    void Update() override;
};
