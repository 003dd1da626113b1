// The planar mirrors on the render record: the plane and the reflection matrix, the mirrored
// viewing camera and its oblique near plane, one reflection per camera draw, the texture's
// remaking and name, what the materials receive, disabling, and the shared inside-rendering
// flag on every way out of a reflection.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/FlatMirror.h"
#include "effects/Mirror.h"
#include "engine/MonoBehaviour.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "tests/effects/CameraEffectsFixture.h"

namespace effects_testing {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Compares component by component with an absolute tolerance. EXPECT is non-fatal, so one call can
// report x, y and z together.
void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// The tolerance is absolute here too, so large and small elements of a matrix are held to the same
// 1e-4.
void ExpectNear(const Matrix4x4& got, const Matrix4x4& want, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], eps) << "element " << i;
}

// Runs a test-set action in its object's will-render-object callback.
class RenderHook : public engine::MonoBehaviour {
public:
    // Empty until a test assigns it, and an empty std::function throws when called, hence the
    // check in the callback.
    std::function<void()> action;

protected:
    // Runs in every pass that draws the object, the reflection passes as well as Main's, so an
    // action meant for one kind of pass has to look at Camera::current() itself.
    void OnWillRenderObject() override {
        if (action)
            action();
    }
};

// Builds the scene the flat mirror tests start from and filters the render record for them. Tests
// of the plain Mirror build their own scene and leave the mirror and viewer members null.
class MirrorTest : public CameraEffectsFixture {
protected:
    // A flat mirror at the origin facing up, reflecting for a disabled viewing camera at
    // (0, 1, 0); "Main" at (0, 1, -3) draws it.
    void SetUpFlatMirror(std::vector<std::string> properties = {"_ReflectionTex", "_ProjMatrix"}) {
        viewer = MakeCamera("Viewer", {0, 1, 0});
        // Disabled, the viewer renders no pass of its own. It lends its place and projection to
        // the reflection, while Main is the camera that draws the surface and so triggers it.
        viewer->SetEnabled(false);
        main = MakeCamera("Main", {0, 1, -3});
        auto* go = GameObject::Create("Water");
        // The object stays inactive until its material and viewing camera are in place, so the
        // mirror is first activated fully configured.
        go->SetActive(false);
        material = MakeSurface(go, std::move(properties));
        mirror = go->AddComponent<FlatMirror>();
        mirror->mirrorCamera = viewer;
        go->SetActive(true);
    }
    // Selects passes by the camera name's prefix, so a change of that prefix would make every
    // count here 0. The pointers refer into the last frame's record, which is why tests call this
    // again after another Frame().
    static std::vector<const engine::CameraPassRecord*> ReflectionPasses() {
        std::vector<const engine::CameraPassRecord*> out;
        for (const auto& pass : LastFrame().passes)
            if (pass.cameraName.starts_with("Mirror Refl Camera id"))
                out.push_back(&pass);
        return out;
    }
    // Returns the first draw with that object name, or null if the pass did not draw it. Callers
    // assert on null before they read the record.
    static const engine::DrawRecord* DrawOf(const engine::CameraPassRecord& pass,
                                            const std::string& objectName) {
        for (const auto& draw : pass.draws)
            if (draw.objectName == objectName)
                return &draw;
        return nullptr;
    }

    // Plain pointers do not notice destruction. Tests that destroy the viewer or the mirror watch
    // them through an engine::Handle instead, which turns false.
    Camera* viewer = nullptr;
    Camera* main = nullptr;
    FlatMirror* mirror = nullptr;
    engine::Material* material = nullptr;
};

TEST_F(MirrorTest, TheReflectionMatrixOfTheOffsetPlaneMirrorsHeightsAbout007) {
    Matrix4x4 m = Matrix4x4::zero();
    // A plane is (normal, d) with n·p + d = 0, so d = -0.07 puts it at y = 0.07. A height y maps
    // to 2 × 0.07 - y: 3 becomes -2.86 and 1 becomes -0.86, while x and z stay.
    PlanarReflection::CalculateReflectionMatrix(m, {0, 1, 0, -0.07f});
    ExpectNear(m.MultiplyPoint(Vector3{2, 3, -4}), {2, 0.14f - 3, -4});
    ExpectNear(m.MultiplyPoint(Vector3{0, 1, 0}), {0, -0.86f, 0});
    // The input was all zero, so this shows that the function fills the bottom right element too.
    // Without the 1 there the matrix would not be affine.
    EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
    EXPECT_EQ(PlanarReflection::sgn(3.5f), 1.0f);
    EXPECT_EQ(PlanarReflection::sgn(-0.1f), -1.0f);
    // Zero has its own result and counts neither as positive nor as negative.
    EXPECT_EQ(PlanarReflection::sgn(0.0f), 0.0f);
}

TEST_F(MirrorTest, TheViewingCameraIsMirroredTo086BelowAndThePlaneBecomesTheNearPlane) {
    SetUpFlatMirror();
    // A count other than 0 lets the test tell the 0 used inside the reflection from the value put
    // back afterwards.
    engine::QualitySettings::SetPixelLightCount(4);
    Frame();

    auto reflections = ReflectionPasses();
    ASSERT_EQ(reflections.size(), 1u);
    const auto& pass = *reflections.front();
    // Both ids are in the name: the mirror's and the viewing camera's. The second is the viewer's,
    // not that of Main, which caused the draw.
    EXPECT_EQ(pass.cameraName, "Mirror Refl Camera id" + std::to_string(mirror->GetInstanceID()) +
                                   " for " + std::to_string(viewer->GetInstanceID()));
    EXPECT_TRUE(pass.handRendered);
    // Its camera's object is hidden and not saved.
    const auto* reflectionObject = engine::GameObject::Find(pass.cameraName);
    ASSERT_NE(reflectionObject, nullptr);
    EXPECT_EQ(reflectionObject->hideFlags(), engine::HideFlags::HideAndDontSave);

    // The reflection's view is the viewer's behind the reflection about (0, 1, 0, -0.07).
    Matrix4x4 reflect = Matrix4x4::zero();
    PlanarReflection::CalculateReflectionMatrix(reflect, {0, 1, 0, -0.07f});
    // The product applies from right to left: a world point is first reflected about the plane,
    // then taken into the viewer's view space.
    ExpectNear(pass.worldToCamera, viewer->worldToCameraMatrix() * reflect);
    // The inverse view matrix takes the view space origin to the camera's world position. The
    // viewer's height 1 gives 0.14 - 1 = -0.86.
    ExpectNear(pass.worldToCamera.inverse().MultiplyPoint(Vector3{0, 0, 0}), {0, -0.86f, 0});

    // Points on the clip plane (y = 0.07) land on the near plane: NDC z = -1.
    for (Vector3 onPlane : {Vector3{0, 0.07f, 5}, Vector3{1, 0.07f, 8}, Vector3{-2, 0.07f, 3}}) {
        // Three points with different x and z show that the whole plane, and not one point of it,
        // is the near plane. They lie in front of the camera, so w is not 0. With an ordinary near
        // plane, geometry between the mirrored camera and the surface would show up in the
        // reflection.
        Vector4 clip =
            pass.projection * (pass.worldToCamera * Vector4(onPlane.x, onPlane.y, onPlane.z, 1));
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f);
    }

    // A reflection reverses the winding of triangles. Without inverted culling the front faces
    // would be dropped and the back faces drawn.
    EXPECT_TRUE(pass.invertCulling);
    EXPECT_EQ(pass.pixelLightCount, 0);
    // Bit 4 is cleared and all other layer bits stay set, which is -17 as a signed int.
    EXPECT_EQ(pass.cullingMask, ~(1 << 4));
    EXPECT_EQ(pass.targetName, "__MirrorReflection" + std::to_string(mirror->GetInstanceID()));
    EXPECT_EQ(pass.targetWidth, 256);
    EXPECT_EQ(pass.targetHeight, 256);
    EXPECT_TRUE(pass.flareLayer);
    ASSERT_TRUE(mirror->m_ReflectionTexture);
    EXPECT_EQ(mirror->m_ReflectionTexture->depth(), 16);
    EXPECT_TRUE(mirror->m_ReflectionTexture->isPowerOfTwo());

    // Afterwards: inversion off, lights back, the reflection camera back at the viewer's place.
    EXPECT_FALSE(engine::GL::invertCulling());
    // The count went from 4 to 0 for the pass and is back at 4. It is a global setting, so a
    // missing restore would change how Main goes on drawing.
    EXPECT_EQ(engine::QualitySettings::pixelLightCount(), 4);
    EXPECT_FALSE(PlanarReflection::s_InsideRendering);
    // The map is keyed by the viewing camera's instance id. at() throws when there is no entry,
    // which fails the test.
    Camera* reflection = mirror->m_ReflectionCameras.at(viewer->GetInstanceID()).get();
    ASSERT_NE(reflection, nullptr);
    EXPECT_FALSE(reflection->enabled());
    // This is the viewer's own place, not the mirrored height of -0.86. The mirrored view was
    // checked above through the pass's matrix, so the transform and that matrix differ on purpose.
    ExpectNear(reflection->transform()->position(), {0, 1, 0});
}

TEST_F(MirrorTest, OneReflectionIsRenderedForEveryCameraDrawOfTheSurface) {
    SetUpFlatMirror();
    Frame();
    EXPECT_EQ(ReflectionPasses().size(), 1u);

    // Two enabled cameras now draw the surface in a frame, so two reflections are expected
    // although both show the same view.
    MakeCamera("Second", {0, 2, -4}, 1);
    Frame();
    EXPECT_EQ(ReflectionPasses().size(), 2u) << "one per camera draw, not one per frame";
    // A further frame gives 2 again, so the count depends on the draws of that frame and does not
    // grow over time.
    Frame();
    EXPECT_EQ(ReflectionPasses().size(), 2u);
    // Both draws share one reflection camera because the map's key is the viewer, not the camera
    // that draws.
    EXPECT_EQ(mirror->m_ReflectionCameras.size(), 1u) << "always for the one viewing camera";
}

TEST_F(MirrorTest, ResizingRemakesTheTextureAtTheNextRenderUnderTheSameName) {
    SetUpFlatMirror();
    Frame();
    engine::Handle<engine::RenderTexture> first = mirror->m_ReflectionTexture;
    ASSERT_TRUE(first);
    // The name is copied now because the texture is gone by the time it is compared.
    std::string name = first->name();

    // This is a plain field write. The size takes effect when the next render finds that it
    // differs from the size of the existing texture.
    mirror->m_TextureSize = 512;
    EXPECT_TRUE(first) << "nothing happens before the next render";
    Frame();
    EXPECT_FALSE(first) << "the old texture is destroyed at once";
    auto reflections = ReflectionPasses();
    ASSERT_EQ(reflections.size(), 1u);
    EXPECT_EQ(reflections[0]->targetWidth, 512);
    EXPECT_EQ(reflections[0]->targetHeight, 512);
    EXPECT_EQ(reflections[0]->targetName, name);
    EXPECT_EQ(mirror->m_OldReflectionTextureSize, 512);
}

TEST_F(MirrorTest, TheSurfaceIsDrawnWithTheReflectionAndTheProjectionMatrixOfThatDraw) {
    SetUpFlatMirror();
    // An uneven scale makes the test sensitive to it: with scale 1 the matrix would look the same
    // whether or not the scale was removed.
    mirror->transform()->SetLocalScale({2, 1, 3});
    Frame();
    const auto& frame = LastFrame();
    ASSERT_FALSE(frame.passes.empty());
    const engine::DrawRecord* draw = DrawOf(frame.passes.front(), "Water");
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->textures.size(), 1u);
    EXPECT_EQ(draw->textures[0].property, "_ReflectionTex");
    EXPECT_EQ(draw->textures[0].texture, mirror->m_ReflectionTexture->name());

    // Maps clip coordinates from -1..1 to the 0..1 of texture coordinates: -1 × 0.5 + 0.5 = 0 and
    // 1 × 0.5 + 0.5 = 1.
    Matrix4x4 bias =
        Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, engine::Quaternion::identity(), {0.5f, 0.5f, 0.5f});
    // The factors 1/2, 1 and 1/3 cancel the local scale (2, 1, 3), leaving the surface's rotation
    // and position.
    Matrix4x4 unscaled =
        mirror->transform()->localToWorldMatrix() * Matrix4x4::Scale({0.5f, 1.0f, 1.0f / 3.0f});
    // Read from right to left: object to world, world to the viewer's view, projection, then the
    // bias. The matrices are the viewer's, since the reflection was rendered for it and not for
    // Main.
    ExpectNear(material->GetMatrix("_ProjMatrix"),
               bias * viewer->projectionMatrix() * viewer->worldToCameraMatrix() * unscaled);
    ASSERT_TRUE(draw->properties.contains("_ProjMatrix"));
}

TEST_F(MirrorTest, AMaterialWithoutTheReflectionPropertyStillGetsTheProjectionMatrix) {
    SetUpFlatMirror({"_ProjMatrix"});
    Frame();
    const engine::DrawRecord* draw = DrawOf(LastFrame().passes.front(), "Water");
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->properties.contains("_ProjMatrix"));
    // The shader does not declare the texture property, so the mirror must leave it unset instead
    // of adding it to the material.
    EXPECT_FALSE(draw->properties.contains("_ReflectionTex"));
    EXPECT_TRUE(draw->textures.empty());
}

TEST_F(MirrorTest, DisablingDestroysTextureAndCamerasAndEnablingRemakesThemAtTheNextRender) {
    SetUpFlatMirror();
    Frame();
    // Handles to the texture, the camera and the camera's object show the destruction of each one
    // separately.
    engine::Handle<engine::RenderTexture> texture = mirror->m_ReflectionTexture;
    engine::Handle<Camera> reflection = mirror->m_ReflectionCameras.at(viewer->GetInstanceID());
    engine::Handle<GameObject> reflectionObject = reflection->gameObject();
    std::string name = texture->name();

    mirror->SetEnabled(false);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(reflection);
    // The hidden object must go with its camera. Otherwise every switch off and on would leave
    // another hidden object behind.
    EXPECT_FALSE(reflectionObject);
    EXPECT_TRUE(mirror->m_ReflectionCameras.empty());
    Frame();
    EXPECT_TRUE(ReflectionPasses().empty()) << "a disabled mirror renders nothing";

    mirror->SetEnabled(true);
    Frame();
    ASSERT_EQ(ReflectionPasses().size(), 1u);
    ASSERT_TRUE(mirror->m_ReflectionTexture);
    // The name comes back the same because it is built from the mirror's instance id, which
    // switching does not change.
    EXPECT_EQ(mirror->m_ReflectionTexture->name(), name);
    // The id can still be read from the handle of the destroyed camera, and the new pass has
    // another one: the camera was made anew, not revived.
    EXPECT_NE(ReflectionPasses()[0]->cameraId, reflection.id());
}

TEST_F(MirrorTest, WithoutAnEnabledRendererOrAViewingCameraTheSurfaceKeepsItsReflection) {
    SetUpFlatMirror();
    auto* renderer = mirror->GetComponent<engine::Renderer>();
    renderer->SetEnabled(false);
    Frame();
    EXPECT_TRUE(ReflectionPasses().empty());
    renderer->SetEnabled(true);
    // The renderer is back on, so the missing viewing camera is now the one reason for rendering
    // nothing.
    mirror->mirrorCamera.reset();
    Frame();
    EXPECT_TRUE(ReflectionPasses().empty());
    // Neither frame got as far as making a texture, so the early way out comes before any resource
    // is created.
    EXPECT_FALSE(mirror->m_ReflectionTexture);
}

// Two mirrors that see each other: inside either reflection the other does nothing, so each
// camera draw of each surface renders exactly one reflection.
TEST_F(MirrorTest, AMirrorSeenInsideAnotherReflectionIsNotRenderedAgain) {
    SetUpFlatMirror();
    auto* go = GameObject::Create("Puddle");
    go->SetActive(false);
    MakeSurface(go, {"_ReflectionTex", "_ProjMatrix"});
    auto* second = go->AddComponent<FlatMirror>();
    // Both mirrors share the viewer and the place, so each surface can be drawn inside the other's
    // reflection.
    second->mirrorCamera = viewer;
    go->SetActive(true);

    Frame();
    // Main draws two surfaces and each draw adds one reflection: 1 + 2 = 3. Without the shared
    // flag, a surface drawn inside a reflection would start another one and raise the count.
    EXPECT_EQ(LastFrame().passes.size(), 3u) << "Main and one reflection per mirror";
    EXPECT_EQ(ReflectionPasses().size(), 2u);
    EXPECT_FALSE(PlanarReflection::s_InsideRendering);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "nested"), 0u);
}

// The flag comes back down even when the reflection's own pass destroys the viewing camera
// or the mirror itself; the surface is left without a new reflection.
TEST_F(MirrorTest, TheInsideRenderingFlagClearsWhenTheReflectionPassDestroysItsCameraOrMirror) {
    SetUpFlatMirror();
    engine::QualitySettings::SetPixelLightCount(3);
    auto* go = GameObject::Create("Saboteur");
    MakeSurface(go, {});
    auto* hook = go->AddComponent<RenderHook>();
    // The handle turns false once the viewer is destroyed, so the action does its work once and
    // skips later draws.
    engine::Handle<Camera> viewerHandle = viewer;
    hook->action = [&] {
        // Main draws this object too, so the name check limits the destruction to the reflection
        // pass, the moment when the mirror is still in the middle of its work.
        Camera* current = Camera::current();
        if (current && current->name().starts_with("Mirror Refl") && viewerHandle)
            engine::Object::DestroyImmediate(viewerHandle->gameObject());
    };
    Frame();
    EXPECT_FALSE(viewerHandle);
    EXPECT_FALSE(PlanarReflection::s_InsideRendering);
    EXPECT_FALSE(engine::GL::invertCulling());
    EXPECT_EQ(engine::QualitySettings::pixelLightCount(), 3);
    // The mirror gives up after the pass when its viewer is gone. The matrix needs the viewer's
    // projection, so none is written.
    EXPECT_FALSE(material->properties().contains("_ProjMatrix"));
    Frame();
    // The mirror still refers to the destroyed camera and treats it like no viewing camera at all.
    EXPECT_TRUE(ReflectionPasses().empty());

    // The mirror itself destroyed inside its reflection.
    viewer = MakeCamera("Viewer2", {0, 1, 0});
    viewer->SetEnabled(false);
    mirror->mirrorCamera = viewer;
    engine::Handle<FlatMirror> mirrorHandle = mirror;
    // Replaces the first action, so the new viewer survives and the mirror is the one object
    // destroyed in the pass.
    hook->action = [&] {
        Camera* current = Camera::current();
        if (current && current->name().starts_with("Mirror Refl") && mirrorHandle)
            engine::Object::DestroyImmediate(mirrorHandle.get());
    };
    Frame();
    EXPECT_FALSE(mirrorHandle);
    EXPECT_FALSE(PlanarReflection::s_InsideRendering);
    EXPECT_FALSE(engine::GL::invertCulling());
    // The lights are restored although the mirror no longer exists, so the clean-up must not rely
    // on the mirror's own members after the pass.
    EXPECT_EQ(engine::QualitySettings::pixelLightCount(), 3);
}

// Makes the protected callback public so that a test can call it directly, outside any rendering.
class MirrorForTest : public Mirror {
public:
    using Mirror::OnWillRenderObject;
};

TEST_F(MirrorTest, MirrorReflectsForTheDrawingCameraIntoRefAndWithoutOneDoesNothing) {
    main = MakeCamera("Main", {0, 1, -3});
    auto* go = GameObject::Create("Glass");
    auto* glass = MakeSurface(go, {"_Ref"});
    auto* plain = engine::Material::Create(engine::Asset::Make<engine::Shader>("Effects/Plain"));
    auto* renderer = go->GetComponent<engine::Renderer>();
    // The second material's shader declares no _Ref, which lets the test see that the mirror
    // checks each material of the renderer.
    renderer->SetSharedMaterials({glass, plain});
    auto* m = go->AddComponent<MirrorForTest>();

    m->OnWillRenderObject();  // outside any pass: no current camera
    EXPECT_FALSE(PlanarReflection::s_InsideRendering);
    EXPECT_FALSE(m->m_ReflectionTexture);

    Frame();
    auto reflections = ReflectionPasses();
    ASSERT_EQ(reflections.size(), 1u);
    // Mirror has no viewing camera field in use here: the camera that draws the surface, Main, is
    // also the one it reflects for.
    EXPECT_TRUE(
        reflections[0]->cameraName.ends_with(" for " + std::to_string(main->GetInstanceID())));
    Matrix4x4 reflect = Matrix4x4::zero();
    PlanarReflection::CalculateReflectionMatrix(reflect, {0, 1, 0, -0.07f});
    ExpectNear(reflections[0]->worldToCamera, main->worldToCameraMatrix() * reflect);
    EXPECT_EQ(glass->GetTexture("_Ref"), m->m_ReflectionTexture.get());
    EXPECT_FALSE(glass->properties().contains("_ProjMatrix"));
    EXPECT_FALSE(plain->properties().contains("_Ref"));
    EXPECT_FALSE(PlanarReflection::s_InsideRendering);
}

TEST_F(MirrorTest, ANonFlatMirrorUsesTheDirectionFromTheViewerAsItsNormal) {
    main = MakeCamera("Main", {0, 0, -4});
    auto* go = GameObject::Create("Ball");
    MakeSurface(go, {"_Ref"});
    auto* m = go->AddComponent<Mirror>();
    // The normal is then the normalized direction from the viewer to the object: (0, 0, 0) - (0,
    // 0, -4) over its length 4 gives (0, 0, 1).
    m->m_IsFlatMirror = false;
    Frame();
    auto reflections = ReflectionPasses();
    ASSERT_EQ(reflections.size(), 1u);
    // Normal (0, 0, 1) through the origin, pushed by 0.07: the viewer mirrors to z = 4.14.
    Matrix4x4 reflect = Matrix4x4::zero();
    PlanarReflection::CalculateReflectionMatrix(reflect, {0, 0, 1, -0.07f});
    ExpectNear(reflections[0]->worldToCamera, main->worldToCameraMatrix() * reflect);
    ExpectNear(reflections[0]->worldToCamera.inverse().MultiplyPoint(Vector3{0, 0, 0}),
               {0, 0, 4.14f});
}

}  // namespace
}  // namespace effects_testing

namespace effects_testing {
namespace {

// Scene data places the mirror and names its viewing camera; the layers it reflects never
// include layer 4.
TEST_F(MirrorTest, AMirrorPlacedBySceneDataReflectsForTheCameraItNames) {
    // The viewer is disabled as in the fixture, and the field refers to it by its scene id. The
    // layer mask 49 is 32 + 16 + 1, so it includes layer 4.
    dir.Write("app/Scenes/Pool.json", R"({"objects": [
      {"name": "Viewer", "id": "viewer", "transform": {"localPosition": [0, 1, 0]},
       "components": [{"type": "engine.Camera", "enabled": false}]},
      {"name": "Main", "transform": {"localPosition": [0, 1, -3]},
       "components": [{"type": "engine.Camera"}]},
      {"name": "Water", "components": [
         {"type": "engine.MeshRenderer"},
         {"type": "FlatMirror", "fields": {"mirrorCamera": {"object": "viewer"},
                                           "m_TextureSize": 128, "m_ReflectLayers": 49,
                                           "m_DisablePixelLights": false}}]}
    ]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Pool"));
    Frame();
    auto* water = GameObject::Find("Water");
    ASSERT_NE(water, nullptr);
    auto* shader = engine::Asset::Make<engine::Shader>("Effects/Pool",
                                                       std::vector<std::string>{"_ReflectionTex"});
    // The scene data gives the renderer no material, so one is assigned here before the frame that
    // the test examines.
    water->GetComponent<engine::Renderer>()->SetSharedMaterial(engine::Material::Create(shader));
    engine::QualitySettings::SetPixelLightCount(2);
    Frame();
    auto reflections = ReflectionPasses();
    ASSERT_EQ(reflections.size(), 1u);
    auto* flat = water->GetComponent<FlatMirror>();
    EXPECT_EQ(reflections[0]->cameraName, "Mirror Refl Camera id" +
                                              std::to_string(flat->GetInstanceID()) + " for " +
                                              std::to_string(flat->mirrorCamera.id()));
    EXPECT_EQ(flat->mirrorCamera->name(), "Viewer");
    EXPECT_EQ(reflections[0]->targetWidth, 128);
    // Layer 4 is taken out of the mask from the scene data: 49 - 16 = 33.
    EXPECT_EQ(reflections[0]->cullingMask, 33);
    EXPECT_EQ(reflections[0]->pixelLightCount, 2) << "pixel lights left on";
}

}  // namespace
}  // namespace effects_testing
