#pragma once
// The game's settings in the browser's storage: localStorage under
// "defuse-settings" holds exactly the text a settings file holds, so
// progress outlives a reload and a closed browser. The store reads, mends,
// merges and logs it by the same rules as a file (engine/settings_storage.h);
// this keeps the text and says in words why when the page refuses: storage
// that is full, disabled or refused to the page.
#include <string>
#include <utility>

#include "engine/settings_storage.h"

constexpr const char* kSettingsKey = "defuse-settings";

class LocalStorage : public eng::SettingsStorage {
public:
    explicit LocalStorage(std::string key = kSettingsKey) : key_(std::move(key)) {}

    std::string name() const override { return key_; }
    eng::StorageRead read() override;
    eng::StorageResult write(const std::string& text) override;
    eng::StorageResult keep_aside() override;

private:
    std::string key_;
};
