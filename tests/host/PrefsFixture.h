#pragma once
// Host-core tests on the engine's preference store: the store opened on the temporary
// persistent folder, and reopened from its file to stand for a new run of the host.

#include "HostFixture.h"
#include "engine/PlayerPrefs.h"

class PrefsFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        engine::PlayerPrefs::Open();
    }

    void TearDown() override {
        HostFixture::TearDown();
        engine::PlayerPrefs::Open();  // memory only: nothing points into the removed folder
        engine::Log::Reset();
    }

    // What a new run of the host finds in the file.
    static engine::PrefsStore Reloaded() {
        engine::PrefsStore store(engine::PlayerPrefs::Store().filePath());
        store.Load();
        return store;
    }
};
