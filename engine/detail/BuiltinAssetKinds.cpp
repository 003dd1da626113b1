/*
 * Registers the engine's asset classes with AssetKinds, one call per class. Each call ties
 * together a class, a kind name and that class's own Decode function, so the three have to agree
 * within a line. The calls don't use each other's results.
 */
#include "engine/detail/BuiltinAssetKinds.h"

#include "engine/ObjectTemplate.h"
#include "engine/RecordAsset.h"
#include "engine/SceneAsset.h"
#include "engine/TextAsset.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::detail {

// The names are plain string keys: renaming one here breaks whatever still asks for the old name.
void DefineBuiltinAssetKinds() {
    AssetKinds::Define<TextAsset>("text", &TextAsset::Decode);
    AssetKinds::Define<ObjectTemplate>("template", &ObjectTemplate::Decode);
    AssetKinds::Define<Texture2D>("texture", &Texture2D::Decode);
    AssetKinds::Define<Material>("material", &Material::Decode);
    AssetKinds::Define<Shader>("shader", &Shader::Decode);
    AssetKinds::Define<AudioClip>("audioClip", &AudioClip::Decode);
    AssetKinds::Define<AnimationClip>("animationClip", &AnimationClip::Decode);
    AssetKinds::Define<AnimatorController>("animatorController", &AnimatorController::Decode);
    AssetKinds::Define<Mesh>("mesh", &Mesh::Decode);
    AssetKinds::Define<RecordAsset>("record", &RecordAsset::Decode);
    AssetKinds::Define<SceneAsset>("scene", &SceneAsset::Decode);
}

}  // namespace engine::detail
