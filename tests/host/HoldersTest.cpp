// The inspector value holders and the engine's serialization hooks, from real scene files
// loaded by the player and copied by instantiation.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/SceneManager.h"
#include "host/core/HBehaviour.h"
#include "host/core/HReference.h"
#include "host/core/SerializableDictionary.h"
#include "tests/host/PlayerFixture.h"

namespace {

using Scores = SerializableDictionary<std::string, int>;

// A component that carries a stored dictionary and counts its own hook calls. It implements the
// serialization callbacks itself, so restored and stored count the calls on the component, while
// the dictionary has hooks of the same names for its two lists.
class ScoreBoard : public engine::MonoBehaviour, public engine::SerializationCallbacks {
public:
    Scores scores;
    // Starts at a size that no test here stores, so a value left at 99 would show that Awake never
    // ran.
    std::size_t sizeWhenWoken = 99;
    int restored = 0;
    int stored = 0;
    void OnAfterRestore() override { ++restored; }
    void OnBeforeStore() override { ++stored; }

protected:
    // Records the size at wake time, because a look at the map after Load could not tell a restore
    // before Awake from one after it.
    void Awake() override { sizeWhenWoken = scores.size(); }
};

// Only the two lists are registered as stored fields; the map contents have to pass through _keys
// and _values in both directions, which is what the restore and store hooks do.
ENGINE_RECORD(Scores, "Tests.ScoreTable")
    .Field("_keys", &Scores::_keys)
    .Field("_values", &Scores::_values);
ENGINE_COMPONENT(ScoreBoard, "Tests.ScoreBoard").Field("scores", &ScoreBoard::scores);

class HoldersTest : public PlayerFixture {
protected:
    // Steps one frame after loading, before the test looks at the objects. A failed ASSERT here
    // leaves only this helper, so the tests check their component pointer for themselves
    // afterwards.
    void Load(const std::string& name, const std::string& json) {
        dir.Write("app/Scenes/" + name + ".json", json);
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        Frame();
    }
    template <class T>
    static T* On(const char* object) {
        auto* go = engine::GameObject::Find(object);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

TEST_F(HoldersTest, HBehaviourAnswersTheFirstRecordDefaultsAndRemembersMisses) {
    Load("Behaviour", R"({"objects": [{"name": "Values", "components": [{"type": "HBehaviour",
      "fields": {"family": "ui", "key": "panel",
        "ints": [{"key": "a", "value": 1}, {"key": "a", "value": 2}, {"key": "b", "value": 3}],
        "bools": [{"key": "on", "value": true}],
        "floats": [{"key": "f", "value": 0.5}],
        "enums": [{"key": "e", "value": 4}],
        "vector2s": [{"key": "v2", "value": [1, 2]}],
        "vector3s": [{"key": "v3", "value": [1, 2, 3]}],
        "colors": [{"key": "red", "value": [1, 0, 0, 1]}],
        "strings": [{"key": "s", "value": "first"}, {"key": "s", "value": "second"}],
        "intss": [{"key": "list", "value": [5, 6]}],
        "floatss": [{"key": "fl", "value": [0.25]}],
        "enumss": [{"key": "el", "value": [1, 2, 3]}]}}]}]})");
    auto* values = On<HBehaviour>("Values");
    ASSERT_TRUE(values);
    EXPECT_EQ(values->GetInt("a"), 1) << "the first of equal keys";
    EXPECT_EQ(values->GetInt("b"), 3);
    EXPECT_TRUE(values->GetBool("on"));
    EXPECT_EQ(values->GetFloat("f"), 0.5f);
    EXPECT_EQ(values->GetEnum("e"), 4);
    EXPECT_EQ(values->GetVector2("v2"), engine::Vector2(1, 2));
    EXPECT_EQ(values->GetVector3("v3"), engine::Vector3(1, 2, 3));
    EXPECT_EQ(values->GetColor("red"), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(values->GetString("s"), "first");
    EXPECT_EQ(values->GetInts("list"), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(values->GetFloats("fl"), std::vector<float>{0.25f});
    EXPECT_EQ(values->GetEnums("el").size(), 3u);
    EXPECT_EQ(values->family, "ui");

    // Defaults: white, empty, zero.
    EXPECT_EQ(values->GetColor("missing"), engine::Color::white());
    EXPECT_EQ(values->GetString("missing"), "");
    EXPECT_EQ(values->GetInt("missing"), 0);
    EXPECT_FALSE(values->GetBool("missing"));
    EXPECT_EQ(values->GetVector3("missing"), engine::Vector3::zero());
    EXPECT_TRUE(values->GetInts("missing").empty());
    EXPECT_TRUE(values->GetFloats("missing").empty());

    // The first lookup fixes the answer: a later record is not seen, a change is not seen.
    values->ints.push_back({"missing", 9});
    // Both "a" records change here, yet 1 is still expected: "a" was asked for above and its
    // answer was kept apart from the list. "missing" was also asked for before the push, so it
    // stays 0 instead of 9.
    values->ints[1].value = 100;
    values->ints[0].value = 50;
    EXPECT_EQ(values->GetInt("missing"), 0) << "a remembered miss";
    EXPECT_EQ(values->GetInt("a"), 1);
}

TEST_F(HoldersTest, HReferenceLooksUpOnEveryCallWithTypedComponents) {
    // The reference names an object by its id and a component by index; index 1 resolves to the
    // HBehaviour on that object, as the pointer comparison below shows.
    Load("Reference", R"({"objects": [
      {"name": "Values", "id": "values", "components": [{"type": "HBehaviour"}]},
      {"name": "Refs", "components": [{"type": "HReference", "fields": {
        "components": [{"key": "beh", "value": {"object": "values", "index": 1}},
                       {"key": "none", "value": null}],
        "colors": [{"key": "c", "value": "#00FF00"}],
        "strings": [{"key": "s", "value": "one"}, {"key": "s", "value": "two"}],
        "floats": [{"key": "f", "value": 1.5}],
        "ints": [{"key": "i", "value": 7}]}}]}]})");
    auto* refs = On<HReference>("Refs");
    ASSERT_TRUE(refs);
    auto* behaviour = On<HBehaviour>("Values");
    EXPECT_EQ(refs->GetComponentByKey("beh"), behaviour);
    EXPECT_EQ(refs->GetComponentByKey<HBehaviour>("beh"), behaviour);
    // A wrong type throws, whereas a stored null and an absent key both give nullptr, so a caller
    // of the typed form has two kinds of failure to handle.
    EXPECT_THROW(refs->GetComponentByKey<HReference>("beh"), std::bad_cast)
        << "a stored component of another type";
    EXPECT_EQ(refs->GetComponentByKey<HBehaviour>("none"), nullptr);
    EXPECT_EQ(refs->GetComponentByKey<HBehaviour>("missing"), nullptr);
    EXPECT_EQ(refs->GetColorByKey("c"), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(refs->GetColorByKey("missing"), engine::Color::white());
    EXPECT_EQ(refs->GetStringByKey("s"), "one");
    EXPECT_EQ(refs->GetStringByKey("missing"), std::nullopt) << "null, not empty text";
    EXPECT_EQ(refs->GetFloatByKey("f"), 1.5f);
    EXPECT_EQ(refs->GetIntByKey("i"), 7);
    EXPECT_EQ(refs->GetIntByKey("missing"), 0);
    // Goes in at the front because the first match wins; appended at the end, it would stay hidden
    // behind "one" and prove nothing.
    refs->strings.insert(refs->strings.begin(), {"s", "zero"});
    EXPECT_EQ(refs->GetStringByKey("s"), "zero") << "looked up on every call";
    EXPECT_EQ(
        engine::ComponentRegistry::FindEnum(typeid(HReference::ReferenceType))->ValueOf("Int"), 4);
}

TEST_F(HoldersTest, StoredListsRestoreBeforeWakeUpToTheShorterList) {
    Load("Scores", R"({"objects": [
      {"name": "Board", "components": [{"type": "Tests.ScoreBoard", "fields": {
        "scores": {"_keys": ["a", "b", "c"], "_values": [1, 2]}}}]},
      {"name": "Plain", "components": [{"type": "Tests.ScoreBoard"}]}]})");
    auto* board = On<ScoreBoard>("Board");
    ASSERT_TRUE(board);
    // Pairs are made by position up to the shorter list: a with 1, b with 2, and c has no value
    // and is left out.
    EXPECT_EQ(board->scores.size(), 2u) << "3 keys with 2 values";
    EXPECT_EQ(board->scores.at("b"), 2);
    EXPECT_EQ(board->sizeWhenWoken, 2u) << "restored before wake";
    EXPECT_EQ(board->restored, 1);
    auto* plain = On<ScoreBoard>("Plain");
    EXPECT_EQ(plain->restored, 1) << "a component without fields in the data is restored too";
}

TEST_F(HoldersTest, ADuplicateStoredKeyIsLoggedAndThePairsBeforeItStay) {
    Load("Dupes", R"({"objects": [{"name": "Board", "components": [{"type": "Tests.ScoreBoard",
      "fields": {"scores": {"_keys": ["a", "b", "a", "c"], "_values": [1, 2, 3, 4]}}}]}]})");
    auto* board = On<ScoreBoard>("Board");
    ASSERT_TRUE(board);
    // The restore takes a with 1 and b with 2, then stops at the second a. The first value of a is
    // kept, and c is lost although its key is unique, because it comes after the duplicate.
    EXPECT_EQ(board->scores, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error,
                                         "SerializableDictionary: the key a is stored twice"),
              1u);
}

TEST_F(HoldersTest, CopiesStoreTheSourcesCurrentMapFirst) {
    Load("Copy", R"({"objects": [{"name": "Board", "components": [{"type": "Tests.ScoreBoard",
      "fields": {"scores": {"_keys": ["a"], "_values": [1]}}}]}]})");
    auto* board = On<ScoreBoard>("Board");
    ASSERT_TRUE(board);
    board->scores["z"] = 26;  // a change the stored lists do not have yet
    // Instantiation has the source write its map to the lists, and the copy rebuilds its own map
    // from them before it wakes. Without the first step the copy would get only the stored a and
    // miss z.
    auto* copy = engine::Instantiate(board->gameObject());
    ASSERT_TRUE(copy);
    auto* copied = copy->GetComponent<ScoreBoard>();
    EXPECT_EQ(copied->scores, (std::map<std::string, int>{{"a", 1}, {"z", 26}}));
    EXPECT_EQ(copied->sizeWhenWoken, 2u);
    EXPECT_EQ(board->stored, 1) << "the before-store hook ran on the source";
    EXPECT_EQ(copied->restored, 1);
}

TEST(SerializableDictionaryTest, MadeFromAMapIsEmptyUntilRestored) {
    // The constructor fills only the two lists, in the map's sorted key order; the map itself
    // stays empty until OnAfterRestore.
    Scores made(std::map<std::string, int>{{"b", 2}, {"a", 1}});
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(made._keys, (std::vector<std::string>{"a", "b"}));
    // Works on a copy, since storing replaces the lists with the empty map's contents and the
    // restore below needs them intact in made.
    Scores stored = made;
    stored.OnBeforeStore();
    EXPECT_TRUE(stored._keys.empty()) << "storing before a restore writes empty lists";
    EXPECT_TRUE(stored._values.empty());
    made.OnAfterRestore();
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(made.at("a"), 1);
}

}  // namespace
