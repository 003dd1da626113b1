#pragma once
// Empty marker components that scene data places; nothing runs in them.

#include "engine/MonoBehaviour.h"

class DramEvent : public engine::MonoBehaviour {};
class DramTimeLine : public engine::MonoBehaviour {};
