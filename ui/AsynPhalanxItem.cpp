/*
 * Registers the component type with the engine during static initialisation.
 */
#include "ui/AsynPhalanxItem.h"

#include "engine/ComponentRegistry.h"

const bool AsynPhalanxItem::registered_ =
    (engine::DefineComponent<AsynPhalanxItem>("AsynPhalanxItem"), true);
