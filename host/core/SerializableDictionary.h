#pragma once
// A map the engine can store with scene data, by mirroring it into two lists: _keys and
// _values hold its contents while the engine stores and restores the object. Register an
// instantiation as a record with those two fields to use it in scene data:
//
//   ENGINE_RECORD(SerializableDictionary<std::string, int>, "ScoreTable")
//       .Field("_keys", &SerializableDictionary<std::string, int>::_keys)
//       .Field("_values", &SerializableDictionary<std::string, int>::_values);
//
// Restoring pairs _keys[i] with _values[i] below the shorter length. A key stored twice is
// an error logged with the key: the pairs before it stay, the rest are not restored.

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/SerializationCallbacks.h"
#include "host/core/Logger.h"
#include "host/core/ToText.h"

template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue>,
                               public engine::SerializationCallbacks {
public:
    std::vector<TKey> _keys;
    std::vector<TValue> _values;

    SerializableDictionary() = default;
    // Fills only the two lists, with the source's pairs in its order; the map stays empty
    // until the lists are restored.
    explicit SerializableDictionary(const std::map<TKey, TValue>& source) {
        for (const auto& [k, v] : source) {
            _keys.push_back(k);
            _values.push_back(v);
        }
    }

    void OnBeforeStore() override {
        _keys.clear();
        _values.clear();
        for (const auto& [k, v] : *this) {
            _keys.push_back(k);
            _values.push_back(v);
        }
    }

    void OnAfterRestore() override {
        this->clear();
        const std::size_t n = std::min(_keys.size(), _values.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (!this->emplace(_keys[i], _values[i]).second) {
                Logger::LogError("SerializableDictionary: the key {0} is stored twice",
                                 Core::ToText(_keys[i]));
                return;
            }
        }
    }
};
